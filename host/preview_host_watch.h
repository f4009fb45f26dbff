#pragma once
// Keeps the preview card on its host window: the card takes the host's new
// size as soon as the change reaches the program (the host's events are
// watched, not polled), and the run ends when the host or the card goes.
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "platform/window_handle.h"

namespace nupe {

class PreviewCard;

class PreviewHostWatch {
 public:
  PreviewHostWatch(PreviewCard& card, WindowId host);
  PreviewHostWatch(const PreviewHostWatch&) = delete;
  PreviewHostWatch& operator=(const PreviewHostWatch&) = delete;

  // Takes what has come about the host: a new size is the card's at once;
  // a host or card gone ends the application's loop.
  void Follow();

 private:
  PreviewCard& card_;
  WindowId host_;
  WindowId own_;
  std::unique_ptr<QSocketNotifier> changes_;
  // Looks now and then too: a host's id may soon name some other window,
  // and an event read in with another reply waits for no descriptor.
  QTimer check_;
};

}  // namespace nupe
