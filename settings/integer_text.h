#pragma once
// The integer rule shared by every reader of stored text: leading blanks, an
// optional sign, decimal digits or a hexadecimal number after "$", "x", "X",
// "0x" or "0X"; nothing may follow; the value must fit in 32 bits.
#include <cstdint>
#include <optional>
#include <string_view>

namespace nupe {

std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger, or ConvertError("'text' は整数ではありません").
std::int32_t StrToInt(std::string_view text);

}  // namespace nupe
