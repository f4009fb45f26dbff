// Message boxes on Windows: MessageBoxW, our UTF-8 texts turned to UTF-16.
// Where the system's message font lacks the letters of the text (a Windows
// that links no Japanese font to it), the box is given a font that has them
// and made to fit it; so is its caption.
#include "win32/win32_api.h"

#include <algorithm>

#include "platform/message_box.h"
#include "win32/ui_font.h"

namespace nupe {

namespace {

using platform_detail::FormFontFamily;

// The box being shown on this thread: its texts, and the font made for it.
struct BoxFont {
  std::wstring Text;
  std::wstring Caption;
  ::HHOOK Hook = nullptr;
  ::HFONT Font = nullptr;
};
thread_local BoxFont* g_box = nullptr;

// The box's text in `font`, with the box grown (or shrunk) to fit it: the
// text control to the text's size, the box by as much, its buttons moved
// along with the box's bottom and centre.
void Refit(::HWND box, ::HFONT font, const std::wstring& text) {
  constexpr int kTextId = 0xFFFF;  // the static control that holds the text
  const ::HWND label = ::GetDlgItem(box, kTextId);
  if (!label) return;
  ::RECT shown{};
  ::GetWindowRect(label, &shown);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<::POINT*>(&shown), 2);
  const ::HDC dc = ::GetDC(label);
  const ::HGDIOBJ old = ::SelectObject(dc, font);
  // As wide as the text wants, up to two thirds of the screen.
  ::RECT needed{0, 0, ::GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  const int dw = std::max<int>(0, needed.right - (shown.right - shown.left));
  const int dh = std::max<int>(0, needed.bottom - (shown.bottom - shown.top));
  for (::HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<::WPARAM>(font), TRUE);
    if (child == label || (dw == 0 && dh == 0)) continue;
    ::RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, box, reinterpret_cast<::POINT*>(&place), 2);
    // The buttons lie below the text; the icon beside it stays.
    if (place.top >= shown.bottom)
      ::SetWindowPos(child, nullptr, place.left + dw / 2, place.top + dh, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  if (dw == 0 && dh == 0) return;
  ::SetWindowPos(label, nullptr, 0, 0, (shown.right - shown.left) + dw, (shown.bottom - shown.top) + dh,
                 SWP_NOMOVE | SWP_NOZORDER);
  ::RECT outer{};
  ::GetWindowRect(box, &outer);
  ::SetWindowPos(box, nullptr, outer.left - dw / 2, outer.top - dh / 2, (outer.right - outer.left) + dw,
                 (outer.bottom - outer.top) + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

::LRESULT CALLBACK WatchBox(int code, ::WPARAM wParam, ::LPARAM lParam) {
  BoxFont* box = g_box;
  if (code == HCBT_ACTIVATE && box && box->Hook) {
    const auto window = reinterpret_cast<::HWND>(wParam);
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring_view(name) == L"#32770") {
      const ::HHOOK hook = box->Hook;
      box->Hook = nullptr;  // this box only
      ::NONCLIENTMETRICSW metrics{};
      metrics.cbSize = sizeof metrics;
      ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
      if (platform_detail::SystemFontLacks(metrics.lfMessageFont, box->Text)) {
        ::LOGFONTW font = metrics.lfMessageFont;
        const platform_detail::UiFamily family = FormFontFamily(L"", box->Text);
        font.lfFaceName[family.Name.copy(font.lfFaceName, LF_FACESIZE - 1)] = L'\0';
        font.lfCharSet = family.CharSet;
        box->Font = ::CreateFontIndirectW(&font);
        if (box->Font) Refit(window, box->Font, box->Text);
      }
      platform_detail::KeepCaptionLegible(window);
      const ::LRESULT result = ::CallNextHookEx(hook, code, wParam, lParam);
      ::UnhookWindowsHookEx(hook);
      return result;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void ShowMessage(WindowId owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  const unsigned type = MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0u);
  BoxFont box;
  box.Text = platform_detail::Utf16(text);
  box.Caption = platform_detail::Utf16(caption);
  // A box with no owner of ours still comes up in front of the full-screen
  // window and the desktop.
  const unsigned flags = owner != 0 ? type : (type | MB_SETFOREGROUND | MB_TOPMOST);
  // A quit waiting in the thread's queue (a main window that went as the
  // error arose) would end the box's own loop before anyone saw it: it is
  // taken out while the box is up and put back afterwards.
  ::MSG quit{};
  const bool quitting = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  BoxFont* outer = g_box;
  g_box = &box;
  box.Hook = ::SetWindowsHookExW(WH_CBT, &WatchBox, nullptr, ::GetCurrentThreadId());
  ::MessageBoxW(reinterpret_cast<::HWND>(owner), box.Text.c_str(), box.Caption.c_str(), flags);
  if (box.Hook) ::UnhookWindowsHookEx(box.Hook);
  g_box = outer;
  if (box.Font) ::DeleteObject(box.Font);
  if (quitting) ::PostQuitMessage(static_cast<int>(quit.wParam));
}

void ShowExceptionMessage(const std::string& text) { ShowMessage(0, text, ApplicationTitle(), MessageIcon::Error); }

}  // namespace nupe
