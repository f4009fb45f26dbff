#include "host/preview_host_watch.h"

#include <QCoreApplication>

#include "host/preview_card.h"
#include "platform/geometry.h"
#include "platform/window_system.h"

namespace nupe {

namespace {

constexpr int kCheckInterval = 250;  // ms

}  // namespace

PreviewHostWatch::PreviewHostWatch(PreviewCard& card, WindowId host)
    : card_(card), host_(host), own_(static_cast<WindowId>(card.winId())) {
  WatchWindowChanges(host_);
  const int handle = WindowChangesHandle();
  if (handle >= 0) {
    changes_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    QObject::connect(changes_.get(), &QSocketNotifier::activated, [this] { Follow(); });
  }
  QObject::connect(&check_, &QTimer::timeout, [this] { Follow(); });
  check_.start(kCheckInterval);
  Follow();  // whatever came before the watch began
}

void PreviewHostWatch::Follow() {
  TakeWindowChanges(host_);  // what has come is read; the host itself is asked below
  Rect host{};
  if (!WindowExists(host_) || !WindowExists(own_) || !WindowRectangle(host_, host)) {
    QCoreApplication::exit(0);
    return;
  }
  const QSize size(host.right - host.left, host.bottom - host.top);
  if (size != card_.size()) card_.resize(size);  // the card centres its picture as it is resized
  // The questions above may have read in more of the host's events.
  TakeWindowChanges(host_);
}

}  // namespace nupe
