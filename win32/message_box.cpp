// Message boxes on Windows: MessageBoxW, our UTF-8 texts turned to UTF-16.
#include "win32/win32_api.h"

#include "platform/message_box.h"

namespace nupe {

void ShowMessage(WindowId owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  const unsigned type = MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0u);
  const std::wstring wideText = platform_detail::Utf16(text);
  const std::wstring wideCaption = platform_detail::Utf16(caption);
  // A box with no owner of ours still comes up in front of the full-screen
  // window and the desktop.
  const unsigned flags = owner != 0 ? type : (type | MB_SETFOREGROUND | MB_TOPMOST);
  // A quit waiting in the thread's queue (a main window that went as the
  // error arose) would end the box's own loop before anyone saw it: it is
  // taken out while the box is up and put back afterwards.
  ::MSG quit{};
  const bool quitting = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  ::MessageBoxW(reinterpret_cast<::HWND>(owner), wideText.c_str(), wideCaption.c_str(), flags);
  if (quitting) ::PostQuitMessage(static_cast<int>(quit.wParam));
}

void ShowExceptionMessage(const std::string& text) { ShowMessage(0, text, kApplicationTitle, MessageIcon::Error); }

}  // namespace nupe
