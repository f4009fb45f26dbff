#include "host/preview_mode.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdint>
#include <memory>

#include "host/preview_card.h"
#include "host/preview_host_watch.h"
#include "platform/geometry.h"
#include "platform/window_system.h"
#include "settings/integer_text.h"

namespace nupe {

namespace {

bool HostSize(QSize* size) {
  Rect host{};
  if (!WindowRectangle(ParentHandle, host)) return false;
  *size = QSize(host.right - host.left, host.bottom - host.top);
  return true;
}

}  // namespace

void RunPreviewMode(const std::vector<std::string>& parameters) {
  // One preview window at a time.
  if (FindTopLevelWindow(kPreviewWindowClass, nullptr) != 0) return;

  // The preview never gets a taskbar entry: its one window is a child of the
  // host, and there is no other.

  // X window ids have 29 bits, so every real one fits; a negative number
  // becomes an id that names nothing.
  const std::string text = parameters.size() > 1 ? parameters[1] : std::string();
  ParentHandle = static_cast<std::uint32_t>(StrToInt(text));

  QSize host_size;
  bool have_host = false;
  if (ParentHandle != 0) {
    SetWindowShown(ParentHandle, true);
    have_host = HostSize(&host_size);
  }

  PreviewCard form;
  if (have_host) form.setGeometry(0, 0, host_size.width(), host_size.height());
  if (ParentHandle != 0) {
    form.move(0, 0);
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // No host: a card of its own, centred on the primary monitor.
    const QRect desktop = screen->geometry();
    form.move(desktop.x() + (desktop.width() - form.width()) / 2, desktop.y() + (desktop.height() - form.height()) / 2);
  }
  form.show();

  // The card follows its host's size and ends with it.
  std::unique_ptr<PreviewHostWatch> watch;
  if (ParentHandle != 0) watch = std::make_unique<PreviewHostWatch>(form, ParentHandle);
  QApplication::exec();
}

}  // namespace nupe
