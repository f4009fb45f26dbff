#pragma once
// Internal to platform/: SDL's video subsystem, started once, on X11 only.
#include <string>

namespace nupe::platform_detail {

// Starts SDL video on the X11 driver. Never lets SDL fall back to its
// offscreen driver: without an X display this fails and says why.
bool EnsureSdlVideo(std::string* error);

}  // namespace nupe::platform_detail
