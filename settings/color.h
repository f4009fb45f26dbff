#pragma once
// TColor: 0x00BBGGRR, red in the low byte; 0x80000000 + n is system colour n.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nupe {

using TColor = std::uint32_t;

struct ColorName {
  const char* name;
  TColor value;
};

// All 42 names in table order: the writer takes the first entry whose value
// matches, the reader the first whose name matches (ASCII case-insensitive).
extern const std::array<ColorName, 42> ColorNames;

constexpr TColor kSystemColorFlag = 0x80000000u;

// The stored text of a colour: its name, else "0x" and eight upper-case digits.
std::string ColorToText(TColor color);

// The colour of a stored text; throws ConvertError("'text' は整数ではありません")
// when it is neither a name nor an integer.
TColor TextToColor(std::string_view text);

// The RGB value a colour is drawn with: system colours resolved to their
// current RGB value, everything else unchanged.
TColor ColorToRGB(TColor color);

}  // namespace nupe
