// A pointer for tests inside a headless sway, which has no input devices:
// a virtual pointer (wlroots' virtual-pointer protocol) that moves, clicks
// and scrolls as told, then waits a moment so that clients see it all
// before the device goes away again.
//
//   wayland-pointer [-s MS] ACTION...
//     -s MS      wait MS milliseconds after the device appears (default 500),
//                so that clients have taken the seat's new pointer
//     move DX DY one relative movement
//     left | right   a click of that button
//     wheel N    N clicks of the wheel (negative: away from the user)
//     sleep MS   a pause
//   Exit code 0, or 1 (and why) when the compositor has no virtual pointers.
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wlr-virtual-pointer-client.h"

namespace {

zwlr_virtual_pointer_manager_v1* g_manager = nullptr;
wl_seat* g_seat = nullptr;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && g_seat == nullptr)
    g_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// Lets time pass with the connection served.
void Pause(wl_display* display, int ms) {
  wl_display_roundtrip(display);
  poll(nullptr, 0, ms);
  wl_display_roundtrip(display);
}

std::uint32_t g_time = 0;

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland-pointer: no Wayland display\n");
    return 1;
  }
  static const wl_registry_listener listener = {OnGlobal, OnGlobalRemove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (g_manager == nullptr) {
    std::fprintf(stderr, "wayland-pointer: the compositor offers no virtual pointers\n");
    wl_display_disconnect(display);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, g_seat);
  int i = 1;
  int settle = 500;
  if (i + 1 < argc && std::strcmp(argv[i], "-s") == 0) {
    settle = std::atoi(argv[i + 1]);
    i += 2;
  }
  Pause(display, settle);
  for (; i < argc; ++i) {
    const std::string action = argv[i];
    g_time += 10;
    if (action == "move" && i + 2 < argc) {
      zwlr_virtual_pointer_v1_motion(pointer, g_time, wl_fixed_from_int(std::atoi(argv[i + 1])),
                                     wl_fixed_from_int(std::atoi(argv[i + 2])));
      zwlr_virtual_pointer_v1_frame(pointer);
      i += 2;
    } else if (action == "left" || action == "right") {
      const std::uint32_t button = action == "left" ? 0x110 : 0x111;
      zwlr_virtual_pointer_v1_button(pointer, g_time, button, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, g_time + 5, button, WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
    } else if (action == "wheel" && i + 1 < argc) {
      const int clicks = std::atoi(argv[i + 1]);
      zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
      zwlr_virtual_pointer_v1_axis_discrete(pointer, g_time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                            wl_fixed_from_int(15 * clicks), clicks);
      zwlr_virtual_pointer_v1_frame(pointer);
      ++i;
    } else if (action == "sleep" && i + 1 < argc) {
      Pause(display, std::atoi(argv[i + 1]));
      ++i;
    } else {
      std::fprintf(stderr, "wayland-pointer: what is %s?\n", action.c_str());
      return 2;
    }
    wl_display_flush(display);
  }
  Pause(display, 300);
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(g_manager);
  if (g_seat != nullptr) wl_seat_destroy(g_seat);
  wl_registry_destroy(registry);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
