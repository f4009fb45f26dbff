#include "dialog/win32/form_window.h"

#include <cstdint>

#include "host/preview_mode.h"
#include "host/win32/preview_card.h"
#include "settings/integer_text.h"

namespace nupe {

void RunPreviewMode(const std::vector<std::string>& parameters) {
  // One preview window at a time.
  if (::FindWindowW(L"TForm3", nullptr)) return;

  // The preview has no taskbar entry: its one window is the host's child
  // (or a tool window), and there is no other.

  // The settings page passes the handle as a signed 32-bit number, which is
  // all of a window handle that counts.
  const std::string text = parameters.size() > 1 ? parameters[1] : std::string();
  forms::ParentHandle = reinterpret_cast<::HWND>(static_cast<std::intptr_t>(StrToInt(text)));

  ::RECT host{};
  bool haveHost = false;
  if (forms::ParentHandle) {
    ::ShowWindow(forms::ParentHandle, SW_SHOW);
    haveHost = ::GetWindowRect(forms::ParentHandle, &host) != 0;
  }

  forms::PreviewCard form;
  if (haveHost) {
    ::SetWindowPos(form.Handle(), nullptr, 0, 0, host.right - host.left, host.bottom - host.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  forms::RunMessageLoop(nullptr);
}

}  // namespace nupe
