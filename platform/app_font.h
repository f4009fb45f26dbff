#pragma once
// The font every form and message box is drawn in.
namespace nupe {

// The family the forms ask for. Linux has no such font; it is mapped to
// IPAPGothic (fonts-ipafont-gothic), which has the same proportional kana.
inline constexpr const char* kApplicationFontFamily = "ＭＳ Ｐゴシック";

// Maps kApplicationFontFamily to IPAPGothic and makes it the application
// font, 12 pixels high as the forms were designed. Needs a QApplication.
void ApplyApplicationFont();

}  // namespace nupe
