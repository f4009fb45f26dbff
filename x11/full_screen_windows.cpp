#include "x11/full_screen_windows.h"

#include <algorithm>
#include <vector>

#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

struct Listed {
  ::Window window = 0;
  bool primary = false;
  ModeViewport viewport;
};

struct Windows {
  std::vector<Listed> list;
  Cursor cursor = None;
};

Windows& All() {
  static Windows windows;
  return windows;
}

Listed* Find(::Window window) {
  auto& list = All().list;
  const auto it = std::find_if(list.begin(), list.end(), [&](const Listed& l) { return l.window == window; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

void AddFullScreenWindow(::Window window, bool primary) {
  if (Find(window) == nullptr) All().list.push_back(Listed{window, primary, ModeViewport{}});
  if (All().cursor != None)
    if (::Display* display = XConnection()) XDefineCursor(display, window, All().cursor);
}

void RemoveFullScreenWindow(::Window window) {
  auto& list = All().list;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Listed& l) { return l.window == window; }), list.end());
}

void PlaceFullScreenWindow(::Window window, const ModeViewport& viewport) {
  if (Listed* l = Find(window)) l->viewport = viewport;
}

bool IsFullScreenWindow(::Window window) { return Find(window) != nullptr; }

bool PrimaryViewport(ModeViewport& viewport) {
  for (const Listed& l : All().list) {
    if (l.primary && l.viewport.set) {
      viewport = l.viewport;
      return true;
    }
  }
  return false;
}

void SetInputCursor(::Display* display, Cursor cursor) {
  All().cursor = cursor;
  if (display == nullptr) return;
  XErrorTrap trap(display);  // a window may have been destroyed by someone else
  for (const Listed& l : All().list) {
    if (cursor != None) {
      XDefineCursor(display, l.window, cursor);
    } else {
      XUndefineCursor(display, l.window);
    }
  }
}

bool InputOpen() { return All().cursor != None; }

}  // namespace nupe::platform_detail
