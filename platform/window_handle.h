#pragma once
// A window, as the stand-ins that take one see it: an X window id on Linux,
// the system's handle on Windows; 0 = none.
#include <cstdint>

namespace nupe {

using HWND = std::uintptr_t;

}  // namespace nupe
