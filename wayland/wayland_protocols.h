#pragma once
// Internal to wayland/: libwayland-client and the client side of
// every protocol the backend speaks (the headers wayland-scanner makes).
#include <wayland-client.h>

#include "wlr-layer-shell-client.h"
#include "wlr-screencopy-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"
