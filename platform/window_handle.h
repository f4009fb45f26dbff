#pragma once
// A window of the system's: an X window id on Linux, the system's handle on
// Windows; 0 = none.
#include <cstdint>

namespace nupe {

using WindowId = std::uintptr_t;

}  // namespace nupe
