#include "win32/win32_api.h"

#include <commctrl.h>

#include "win32/ui_font.h"

#include <vector>

namespace nupe::platform_detail {

namespace {

// Families the forms fall back to, in this order, where the layout's own
// is missing: the Japanese interface fonts of later Windows.
constexpr const wchar_t* kJapaneseFamilies[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic"};

int CALLBACK CountFamily(const ::LOGFONTW*, const ::TEXTMETRICW*, ::DWORD, ::LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

struct Family {
  std::wstring Name;
  bool Proportional;
};

int CALLBACK ListFamily(const ::LOGFONTW* font, const ::TEXTMETRICW*, ::DWORD, ::LPARAM list) {
  // "@..." are the same families turned for vertical writing.
  if (font->lfFaceName[0] != L'@')
    reinterpret_cast<std::vector<Family>*>(list)->push_back(
        Family{font->lfFaceName, (font->lfPitchAndFamily & 3) == VARIABLE_PITCH});
  return 1;
}

::NONCLIENTMETRICSW SystemMetrics() {
  ::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics;
}

bool FamilyHasGlyphs(const UiFamily& family, std::wstring_view text) {
  const ::HFONT font = CreateUiFont(family, 12);
  if (!font) return false;
  const bool has = FontHasGlyphs(font, text);
  ::DeleteObject(font);
  return has;
}

// Whether the registry links other fonts to `face` for the letters it lacks
// (FontLink\SystemLink), as a Japanese or East Asian Windows does for its
// interface fonts; a face the system replaces (FontSubstitutes) by another
// counts with that one's links.
bool SystemLinksFontsTo(const wchar_t* face) {
  auto has = [](const wchar_t* key, const wchar_t* name, std::wstring* data) {
    ::HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    wchar_t buffer[LF_FACESIZE * 2] = {};
    ::DWORD size = sizeof buffer - sizeof(wchar_t);
    ::DWORD type = 0;
    const bool found = ::RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<::BYTE*>(buffer), &size) ==
                       ERROR_SUCCESS;
    ::RegCloseKey(opened);
    if (found && data && type == REG_SZ) *data = buffer;
    return found;
  };
  constexpr const wchar_t* kLinks = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  constexpr const wchar_t* kSubstitutes = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
  if (has(kLinks, face, nullptr)) return true;
  std::wstring substitute;
  return has(kSubstitutes, face, &substitute) && !substitute.empty() && has(kLinks, substitute.c_str(), nullptr);
}

std::wstring WindowText(::HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

constexpr const wchar_t* kCaptionProperty = L"NupeCaptionActive";

::LRESULT CALLBACK CaptionSubclass(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam, ::UINT_PTR,
                                   ::DWORD_PTR) {
  const ::LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCACTIVATE:
      ::SetPropW(window, kCaptionProperty, reinterpret_cast<::HANDLE>(static_cast<::INT_PTR>(wParam ? 2 : 1)));
      RedrawCaptionText(window, wParam != 0);
      break;
    case WM_NCPAINT:
    case WM_SETTEXT: {
      const ::INT_PTR state = reinterpret_cast<::INT_PTR>(::GetPropW(window, kCaptionProperty));
      RedrawCaptionText(window, state == 0 ? ::GetActiveWindow() == window : state == 2);
      break;
    }
    case WM_NCDESTROY: ::RemovePropW(window, kCaptionProperty); break;
    default: break;
  }
  return result;
}

}  // namespace

int DpiOf(::HWND window) {
  using Call = ::UINT(WINAPI*)(::HWND);
  // Windows 10 (1607) and later; looked up, as Vista has no such call.
  static const auto forWindow = reinterpret_cast<Call>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && forWindow) {
    const ::UINT dpi = forWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  const ::HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kLayoutDpi;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

bool FontFamilyExists(std::wstring_view family) {
  if (family.empty() || family.size() >= LF_FACESIZE) return false;
  ::LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  const ::HDC screen = ::GetDC(nullptr);
  bool found = false;
  ::EnumFontFamiliesExW(screen, &wanted, &CountFamily, reinterpret_cast<::LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

bool FontHasGlyphs(::HFONT font, std::wstring_view text) {
  std::wstring letters;
  for (const wchar_t c : text)
    if (c >= L' ') letters += c;
  if (letters.empty()) return true;
  const ::HDC screen = ::GetDC(nullptr);
  const ::HGDIOBJ old = ::SelectObject(screen, font);
  std::vector<::WORD> glyphs(letters.size());
  const ::DWORD done = ::GetGlyphIndicesW(screen, letters.c_str(), static_cast<int>(letters.size()), glyphs.data(),
                                          GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  if (done == GDI_ERROR) return false;
  for (const ::WORD glyph : glyphs)
    if (glyph == 0xFFFF) return false;
  return true;
}

UiFamily FormFontFamily(std::wstring_view preferred, std::wstring_view text) {
  // The Japanese families are asked for with their character set, which
  // also finds the font a system puts in their place.
  auto japanese = [&text](std::wstring_view name, UiFamily& found) {
    found = UiFamily{std::wstring(name), SHIFTJIS_CHARSET};
    return FontFamilyExists(name) && FamilyHasGlyphs(found, text);
  };
  UiFamily found;
  if (japanese(preferred, found)) return found;
  for (const wchar_t* family : kJapaneseFamilies)
    if (japanese(family, found)) return found;
  const UiFamily dialog{SystemMetrics().lfMessageFont.lfFaceName, DEFAULT_CHARSET};
  if (!dialog.Name.empty() && FamilyHasGlyphs(dialog, text)) return dialog;
  // No Japanese interface font and a dialog font without the letters: any
  // Japanese family that has them, proportional letters first.
  std::vector<Family> families;
  ::LOGFONTW sjis{};
  sjis.lfCharSet = SHIFTJIS_CHARSET;
  const ::HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &sjis, &ListFamily, reinterpret_cast<::LPARAM>(&families), 0);
  ::ReleaseDC(nullptr, screen);
  for (const bool proportional : {true, false})
    for (const Family& family : families)
      if (family.Proportional == proportional && japanese(family.Name, found)) return found;
  return dialog;
}

::HFONT CreateUiFont(const UiFamily& family, int pixels) {
  ::LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = family.CharSet;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::wstring_view(family.Name).substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
  return ::CreateFontIndirectW(&font);
}

bool SystemFontLacks(const ::LOGFONTW& font, std::wstring_view text) {
  const ::HFONT made = ::CreateFontIndirectW(&font);
  if (!made) return false;
  const bool has = FontHasGlyphs(made, text);
  ::DeleteObject(made);
  return !has && !SystemLinksFontsTo(font.lfFaceName);
}

void RedrawCaptionText(::HWND window, bool active) {
  const auto style = static_cast<::DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const auto exStyle = static_cast<::DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  if ((style & WS_CAPTION) != WS_CAPTION || ::IsIconic(window)) return;
  const std::wstring text = WindowText(window);
  const ::NONCLIENTMETRICSW metrics = SystemMetrics();
  const bool small = (exStyle & WS_EX_TOOLWINDOW) != 0;
  const ::LOGFONTW& captionFont = small ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
  if (text.empty() || !SystemFontLacks(captionFont, text)) return;

  // The caption bar, from the frame around an empty client area.
  ::RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  ::RECT outer{};
  ::GetWindowRect(window, &outer);
  const int captionHeight = -frame.top - frame.bottom;
  ::RECT caption{frame.right, frame.bottom, (outer.right - outer.left) - frame.right, frame.bottom + captionHeight};
  // Its text keeps clear of the buttons on its right.
  int buttons = 0;
  if (style & WS_SYSMENU) {
    buttons = captionHeight;
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) buttons += 2 * captionHeight;
  }
  ::RECT area{caption.left, caption.top, caption.right - buttons, caption.bottom};
  if (area.right <= area.left) return;

  const ::HDC dc = ::GetWindowDC(window);
  if (!dc) return;
  BOOL gradient = FALSE;
  ::SystemParametersInfoW(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  // The bar's own background, without its text.
  ::DrawCaption(window, dc, &area,
                (active ? DC_ACTIVE : 0u) | (small ? DC_SMALLCAP : 0u) | (gradient ? DC_GRADIENT : 0u));
  ::LOGFONTW legible = captionFont;
  const UiFamily family = FormFontFamily(L"", text);
  legible.lfFaceName[family.Name.copy(legible.lfFaceName, LF_FACESIZE - 1)] = L'\0';
  legible.lfCharSet = family.CharSet;
  const ::HFONT font = ::CreateFontIndirectW(&legible);
  const ::HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  ::RECT textArea{area.left + 2, area.top, area.right - 2, area.bottom};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::ReleaseDC(window, dc);
}

void KeepCaptionLegible(::HWND window) { ::SetWindowSubclass(window, &CaptionSubclass, 1, 0); }

}  // namespace nupe::platform_detail
