// The interface tables wayland-scanner made for the protocols beyond the
// core one, compiled as C++: each after the header that declares its
// tables extern "C", so that they link as the headers' users expect.
#include "wayland/wayland_protocols.h"

// The tables' own visibility attribute comes after the headers declared
// them, which C++ reports and ignores: they stay the library's own anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "wlr-layer-shell-code.inc"
#include "wlr-screencopy-code.inc"
#include "xdg-output-unstable-v1-code.inc"
#include "xdg-shell-code.inc"
}
#pragma GCC diagnostic pop
