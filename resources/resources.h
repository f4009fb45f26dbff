#pragma once
// The program's own pictures, embedded at build time and found by name.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nupe {

// The bytes of the embedded file whose name (without extension) is `name`,
// for example "BmpA"; nothing when there is none.
std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name);

}  // namespace nupe
