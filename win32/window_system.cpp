// The host side's window services on Windows: the system's own calls.
#include "win32/win32_api.h"

#include "platform/window_system.h"

namespace nupe {

namespace {
::HWND Handle(WindowId window) { return reinterpret_cast<::HWND>(window); }
}  // namespace

// Windows always has its desktop.
bool OpenWindowSystem(std::string*) { return true; }
bool OpenHostWindowSystem(const char*, std::string*) { return true; }
bool WindowSystemOpen() { return true; }

WindowId FindTopLevelWindow(const char* class_name, const char* window_name) {
  return reinterpret_cast<WindowId>(::FindWindowA(class_name, window_name));
}

bool ShowWindow(WindowId window, int command) { return ::ShowWindow(Handle(window), command) != 0; }

bool GetWindowRect(WindowId window, Rect* rect) {
  ::RECT r{};
  if (!rect || !::GetWindowRect(Handle(window), &r)) return false;
  *rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool WindowExists(WindowId window) { return window != 0 && ::IsWindow(Handle(window)) != 0; }

// A window's class is fixed when the class is registered, before the window
// exists; there is nothing to change afterwards.
bool SetWindowClassName(WindowId window, const char* class_name) {
  char name[256] = {};
  return class_name && ::GetClassNameA(Handle(window), name, sizeof name) > 0 && std::string(name) == class_name;
}

}  // namespace nupe
