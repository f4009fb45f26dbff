#include "settings/color.h"

#include <cstdio>

#include "settings/integer_text.h"

namespace nupe {

const std::array<ColorName, 42> ColorNames = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clScrollBar", kSystemColorFlag + 0},
    {"clBackground", kSystemColorFlag + 1},
    {"clActiveCaption", kSystemColorFlag + 2},
    {"clInactiveCaption", kSystemColorFlag + 3},
    {"clMenu", kSystemColorFlag + 4},
    {"clWindow", kSystemColorFlag + 5},
    {"clWindowFrame", kSystemColorFlag + 6},
    {"clMenuText", kSystemColorFlag + 7},
    {"clWindowText", kSystemColorFlag + 8},
    {"clCaptionText", kSystemColorFlag + 9},
    {"clActiveBorder", kSystemColorFlag + 10},
    {"clInactiveBorder", kSystemColorFlag + 11},
    {"clAppWorkSpace", kSystemColorFlag + 12},
    {"clHighlight", kSystemColorFlag + 13},
    {"clHighlightText", kSystemColorFlag + 14},
    {"clBtnFace", kSystemColorFlag + 15},
    {"clBtnShadow", kSystemColorFlag + 16},
    {"clGrayText", kSystemColorFlag + 17},
    {"clBtnText", kSystemColorFlag + 18},
    {"clInactiveCaptionText", kSystemColorFlag + 19},
    {"clBtnHighlight", kSystemColorFlag + 20},
    {"cl3DDkShadow", kSystemColorFlag + 21},
    {"cl3DLight", kSystemColorFlag + 22},
    {"clInfoText", kSystemColorFlag + 23},
    {"clInfoBk", kSystemColorFlag + 24},
    {"clNone", 0x1FFFFFFF},
}};

namespace {

bool SameNameIgnoringCase(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// Linux has no system colour scheme to ask, so the system colours are drawn
// in the classic grey desktop scheme (TColor values, red in the low byte).
constexpr std::array<TColor, 25> kSystemColors = {
    0x00C0C0C0,  // scroll bar
    0x00808000,  // desktop background (teal)
    0x00800000,  // active caption (navy)
    0x00808080,  // inactive caption
    0x00C0C0C0,  // menu
    0x00FFFFFF,  // window
    0x00000000,  // window frame
    0x00000000,  // menu text
    0x00000000,  // window text
    0x00FFFFFF,  // caption text
    0x00C0C0C0,  // active border
    0x00C0C0C0,  // inactive border
    0x00808080,  // application work space
    0x00800000,  // highlight (navy)
    0x00FFFFFF,  // highlight text
    0x00C0C0C0,  // button face
    0x00808080,  // button shadow
    0x00808080,  // grey text
    0x00000000,  // button text
    0x00C0C0C0,  // inactive caption text
    0x00FFFFFF,  // button highlight
    0x00000000,  // 3-D dark shadow
    0x00DFDFDF,  // 3-D light
    0x00000000,  // tooltip text
    0x00E1FFFF,  // tooltip background (pale yellow)
};

}  // namespace

std::string ColorToText(TColor color) {
  for (const ColorName& entry : ColorNames) {
    if (entry.value == color) return entry.name;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", color);
  return text;
}

TColor TextToColor(std::string_view text) {
  for (const ColorName& entry : ColorNames) {
    if (SameNameIgnoringCase(text, entry.name)) return entry.value;
  }
  return static_cast<TColor>(StrToInt(text));
}

TColor ColorToRGB(TColor color) {
  if ((color & kSystemColorFlag) == 0) return color;
  // As the system's colour lookup does: an index it does not know is black.
  std::uint32_t index = color & 0xFF;
  return index < kSystemColors.size() ? kSystemColors[index] : 0x00000000;
}

}  // namespace nupe
