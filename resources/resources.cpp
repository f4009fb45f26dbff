#include "resources/resources.h"

#include <cstddef>

namespace nupe::embedded {
struct Entry {
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};
extern const Entry entries[];
extern const std::size_t entry_count;
}  // namespace nupe::embedded

namespace nupe {

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name) {
  for (std::size_t i = 0; i < embedded::entry_count; ++i) {
    const auto& e = embedded::entries[i];
    if (name == e.name) return std::span<const std::uint8_t>(e.data, e.size);
  }
  return std::nullopt;
}

}  // namespace nupe
