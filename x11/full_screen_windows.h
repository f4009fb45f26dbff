#pragma once
// Internal to platform/x11: where the full-screen displays' windows and the
// saver's input meet. Each display's window is listed here with where its
// mode lies on the desktop; the input hides the pointer over every listed
// window (those listed later too) and reads the pointer through the
// primary's viewport. One thread, one X connection: plain functions over the
// process's list.
#include <X11/Xlib.h>

#include "platform/mode_viewport.h"

namespace nupe::platform_detail {

// A window of a full-screen display, from its making to its end. It gets
// the input's pointer (an invisible one) while an input lives.
void AddFullScreenWindow(::Window window, bool primary);
void RemoveFullScreenWindow(::Window window);
// Where the window's mode lies on the desktop, in desktop pixels.
void PlaceFullScreenWindow(::Window window, const ModeViewport& viewport);
bool IsFullScreenWindow(::Window window);

// The primary display's viewport; false while it has none (no primary
// display, or one not entered yet).
bool PrimaryViewport(ModeViewport& viewport);

// The saver's input: from SetInputCursor(cursor) to SetInputCursor(None),
// every listed window shows `cursor`.
void SetInputCursor(::Display* display, Cursor cursor);
// Whether an input lives (it takes the windows' key, button and motion
// events; without one the displays drop them).
bool InputOpen();

}  // namespace nupe::platform_detail
