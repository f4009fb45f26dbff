#pragma once
// The window services the host side calls, in their Windows shapes, over the
// X server: finding a top-level window by class, showing a window, its outer
// rectangle, whether a handle names a window; plus giving one of our own
// windows its class name (what window-class registration does on Windows).
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace nupe {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Connects to the X display named by $DISPLAY. False, with one sentence for
// the user in `error`, when there is none.
bool OpenXDisplay(std::string* error);

// From then on a lost X server ends the process: one line on stderr, exit
// code 0. OpenXDisplay sets this up; call it again after a library that
// installs its own handling (Qt does, as its application object starts).
void HandleDisplayLoss();

// Ends the process as above if the X server has gone away; returns if it is
// still there.
void EndIfDisplayLost();

// Whether Qt's windows can be painted on the default screen of the display
// OpenXDisplay opened (true colour of 15 to 30 bits; 8-bit colour, for one,
// cannot be). False when not, with the screen's colours in `colours`
// ("8-bit PseudoColor").
bool ScreenCanShowWidgets(std::string* colours);

// A top-level window (a window manager's frame is looked through) whose
// WM_CLASS class is `class_name` and, unless `window_name` is null, whose
// title is `window_name`; 0 when there is none.
WindowId FindWindowA(const char* class_name, const char* window_name);

// SW_SHOW maps the window, SW_HIDE unmaps it. True if it was visible before.
bool ShowWindow(WindowId window, int command);

// The window's outer rectangle, border included, in screen coordinates.
bool GetWindowRect(WindowId window, Rect* rect);

// True if `window` names an existing window.
bool IsWindow(WindowId window);

// Whether `window` can hold a visible child window: it exists, it is not the
// root window (a child of the root is a top-level window) and it shows
// pixels (an input-only window cannot take an input-output child).
bool CanHoldChildWindow(WindowId window);

// The window `window` is a child of; 0 for a top-level window (a child of the
// root) and for a handle that names nothing. Requests Qt made about its own
// windows have reached the server before the answer.
WindowId GetParent(WindowId window);

// Sets the WM_CLASS class of `window` (one of ours: call it after the window
// exists and before it is shown). The instance part is kept.
bool SetWindowClassName(WindowId window, const char* class_name);

}  // namespace nupe
