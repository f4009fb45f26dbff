#pragma once
// The desktop's window system as the host side sees it: the connection the
// dialog, the preview card and the message boxes run on, the end of the run
// when it goes away, and the windows of other programs the preview card
// lives in: finding a top-level window by its class, showing one, its outer
// rectangle, whether an id names one, its parent; and giving a window of our
// own its class name (what registering a window class does on Windows).
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace nupe {

// Connects to the window system (on X11 the display $DISPLAY names). False,
// with one sentence for the user in `error`, when there is none.
bool OpenWindowSystem(std::string* error);

// As OpenWindowSystem, for windows that live inside other programs'
// windows (`who`: "nupe's preview"). On Linux that is X11 alone, Wayland
// having no such windows, and the sentence says so on a Wayland session
// ("nupe's preview needs an X11 display (Wayland has no host windows), but
// DISPLAY is not set."); elsewhere it names both kinds of display.
bool OpenHostWindowSystem(const char* who, std::string* error);

// Whether OpenWindowSystem has connected (the saver's X11 backend opens it
// too).
bool WindowSystemOpen();

// From then on a lost X server ends the process: one line on stderr, exit
// code 0. OpenWindowSystem sets this up; call it again after a library that
// installs its own handling (Qt does, as its application object starts).
void EndRunOnDisplayLoss();

// Ends the process as above if the X server has gone away; returns if it is
// still there.
void EndRunIfDisplayLost();

// Whether Qt's windows can be painted on the default screen of the display
// OpenWindowSystem opened (true colour of 15 to 30 bits; 8-bit colour, for
// one, cannot be). False when not, with the screen's colours in `colours`
// ("8-bit PseudoColor").
bool ScreenCanShowWidgets(std::string* colours);

// A top-level window (a window manager's frame is looked through) whose
// class is `class_name` and, unless `title` is null, whose title is `title`;
// 0 when there is none.
WindowId FindTopLevelWindow(const char* class_name, const char* title);

// Shows (maps) or hides the window. True if it was visible before.
bool SetWindowShown(WindowId window, bool shown);

// The window's outer rectangle, border included, in screen coordinates.
bool WindowRectangle(WindowId window, Rect& rect);

// True if `window` names an existing window.
bool WindowExists(WindowId window);

// Whether `window` can hold a visible child window: it exists, it is not the
// root window (a child of the root is a top-level window) and it shows
// pixels (an input-only window cannot take an input-output child).
bool CanHoldChildWindow(WindowId window);

// The window `window` is a child of; 0 for a top-level window (a child of the
// root) and for a handle that names nothing. Requests Qt made about its own
// windows have reached the server before the answer.
WindowId ParentWindow(WindowId window);

// Watches `window` (another program's) for changes of its size and for its
// end, on the connection OpenWindowSystem opened. False when it names no
// window.
bool WatchWindowChanges(WindowId window);

// What to wait on for such changes to come: the connection's descriptor
// (-1 when there is none). It becomes readable as they come; call
// TakeWindowChanges then.
int WindowChangesHandle();

// Takes what has come for the watched `window` since the last call; true
// when it was resized, moved, reparented or destroyed meanwhile.
bool TakeWindowChanges(WindowId window);

// Sets the class of `window` (one of ours: call it after the window exists
// and before it is shown). On X11 the instance part of its class hint is
// kept.
bool SetWindowClassName(WindowId window, const char* class_name);

}  // namespace nupe

namespace nupe::platform_detail {

// The toolkit's own X connection (a `::Display*`), where requests about its
// windows must go so that they reach the server after the window's
// creation; null while it has none. The Qt side sets it as its application
// starts.
using ToolkitXDisplay = void* (*)();
void SetToolkitXDisplay(ToolkitXDisplay source);

}  // namespace nupe::platform_detail
