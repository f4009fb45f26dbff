#pragma once
// The window that shows the DirectDraw display, for what must stay above it
// (the set-up's error box).
#include <cstdint>

namespace nupe {

// The X window id of the full-screen window of the DirectDraw object that
// holds the display; 0 while none does.
std::uintptr_t DirectDrawWindowHandle();

}  // namespace nupe
