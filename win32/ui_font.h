#pragma once
// Internal to platform/win32 and the Windows views: the fonts the program's
// windows and boxes write their Japanese texts in, the displays' pixels per
// inch, and captions drawn in a font that has their letters. Include after
// win32/win32_api.h.
#include <string>
#include <string_view>

namespace nupe::platform_detail {

// The layouts' places are pixels at this many pixels per inch.
inline constexpr int kLayoutDpi = 96;

// The pixels per inch of the monitor `window` is on (the system's, where the
// system keeps one for all: before Windows 10, or with no window).
int DpiOf(::HWND window);

// Whether a font family of that name is installed (a name the system
// replaces by another font counts, as the system then draws with that one).
bool FontFamilyExists(std::wstring_view family);

// Whether the font `font` draws every character of `text` itself.
bool FontHasGlyphs(::HFONT font, std::wstring_view text);

// A font family and the character set it is asked for in.
struct UiFamily {
  std::wstring Name;
  ::BYTE CharSet = DEFAULT_CHARSET;
};

// The family the forms write in: `preferred` ("ＭＳ Ｐゴシック") where it is
// installed, else the first of Yu Gothic UI, Meiryo UI and MS UI Gothic
// that is, else the system's dialog font; each only when it has the letters
// of `text`. Else the first installed Japanese family that has them (one of
// proportional letters first), else the system's dialog font all the same.
UiFamily FormFontFamily(std::wstring_view preferred, std::wstring_view text);

// A font of `family`, `pixels` high (the character's height, as a layout's
// point size at its pixels per inch gives it).
::HFONT CreateUiFont(const UiFamily& family, int pixels);

// Whether the system draws `text` in a font that lacks its letters when it
// writes it in `font` (the system's caption or message font): the font has
// not all of them and the system links no other font to it for them.
bool SystemFontLacks(const ::LOGFONTW& font, std::wstring_view text);

// Draws `window`'s caption text over the caption bar the system drew, in a
// font that has its letters, when the system's caption font lacks them (a
// system without the links of a Japanese or East Asian Windows); does
// nothing otherwise. For WM_NCPAINT, WM_NCACTIVATE and WM_SETTEXT, after the
// system's own handling. `active` is whether the caption shows as active.
void RedrawCaptionText(::HWND window, bool active);

// A caption drawn by RedrawCaptionText for a window of the system's own
// (a message box): its messages go through the program first. Gone with the
// window.
void KeepCaptionLegible(::HWND window);

}  // namespace nupe::platform_detail
