#include "platform/system_limits.h"

namespace nupe {

// Windows's handles have no per-process limit a run could meet at its start.
std::optional<std::string> DescriptorShortage() { return std::nullopt; }

}  // namespace nupe
