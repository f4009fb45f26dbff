#include "host/color_argument.h"

#include <string>

#include "host/x11_color_names.h"
#include "platform/exception.h"

namespace nupe {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// #rgb (each digit doubled) or #rrggbb.
std::optional<TColor> ParseHashColor(std::string_view text) {
  if (text.size() != 4 && text.size() != 7) return std::nullopt;
  const std::string_view digits = text.substr(1);
  const std::size_t width = digits.size() / 3;
  TColor color = 0;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const int digit = HexDigit(digits[channel * width + i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    if (width == 1) value *= 17;
    color |= static_cast<TColor>(value) << (8 * channel);
  }
  return color;
}

std::optional<TColor> FindX11Color(std::string_view text) {
  std::string key;
  for (char c : text) {
    if (c == ' ') continue;
    key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kX11ColorNameCount; ++i)
    if (key == kX11ColorNames[i].Name) return kX11ColorNames[i].Value;
  return std::nullopt;
}

}  // namespace

std::optional<TColor> ParseColorArgument(std::string_view text) {
  if (!text.empty() && text.front() == '#') return ParseHashColor(text);
  try {
    return TextToColor(text);
  } catch (const ConvertError&) {
    return FindX11Color(text);
  }
}

}  // namespace nupe
