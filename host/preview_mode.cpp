#include "host/preview_mode.h"

#include <QApplication>
#include <QTimer>
#include <cstdint>

#include "host/form3.h"
#include "platform/gdi.h"
#include "platform/x11_window.h"
#include "settings/integer_text.h"

namespace nupe {

namespace {

// A host that goes away takes the preview's window with it; the run ends
// then too rather than linger invisibly, holding the one-instance marker.
constexpr int kHostWatchInterval = 1000;  // ms

}  // namespace

void RunPreviewMode(const std::vector<std::string>& parameters) {
  // One preview window at a time.
  if (FindWindowA("TForm3", nullptr) != 0) return;

  // The preview never gets a taskbar entry: its one window is a child of the
  // host, and there is no other.

  // X window ids have 29 bits, so every real one fits; a negative number
  // becomes an id that names nothing.
  const std::string text = parameters.size() > 1 ? parameters[1] : std::string();
  ParentHandle = static_cast<std::uint32_t>(StrToInt(text));

  RECT host{};
  bool have_host = false;
  if (ParentHandle != 0) {
    ShowWindow(ParentHandle, SW_SHOW);
    have_host = GetWindowRect(ParentHandle, &host);
  }

  TForm3 form;
  if (have_host) form.setGeometry(0, 0, host.right - host.left, host.bottom - host.top);
  form.move(0, 0);
  form.show();

  QTimer watch;
  if (ParentHandle != 0) {
    // The host's id may soon name some other window; ours dies with the host.
    const auto own = static_cast<HWND>(form.winId());
    QObject::connect(&watch, &QTimer::timeout, [own] {
      if (!IsWindow(ParentHandle) || !IsWindow(own)) QCoreApplication::exit(0);
    });
    watch.start(kHostWatchInterval);
  }
  QApplication::exec();
}

}  // namespace nupe
