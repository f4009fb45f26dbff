#pragma once
// The window that shows the DirectDraw display, for what must be seen in
// spite of it (the set-up's error box).
#include <cstdint>

namespace nupe {

// The X window id of the full-screen window of the DirectDraw object that
// holds the display; 0 while none does.
std::uintptr_t DirectDrawWindowHandle();

// The window a message box shown while the display is taken belongs to. On
// Windows, the full-screen window, which keeps its boxes above it. On X11
// nothing can be stacked above the full-screen window and it holds the
// keyboard and the pointer, so it steps aside instead: it is hidden, gives
// input back, and the box belongs to no window and shows on the desktop. The
// display stays taken until it is released. 0 while no display is taken.
std::uintptr_t DirectDrawBoxOwner();

}  // namespace nupe
