#pragma once
// Internal to platform/x11: where the full-screen displays' windows and the
// saver's input meet. Each display's window is listed here with where its
// mode lies on the desktop; the input hides the pointer over every listed
// window (those listed later too) and reads the pointer through the
// primary's viewport. One thread, one X connection: plain functions over the
// process's list.
#include <X11/Xlib.h>

#include <cstdint>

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

// Whether the primary display's window holds the pointer grabbed: every
// movement and button of the pointer then comes to it as an event, so that
// the input can follow the pointer from its events instead of asking.
void NotePointerGrabbed(bool held);
bool PointerGrabbed();

// Reads what has come on the connection into Xlib's queue, without
// blocking, queue or no queue (XEventsQueued reads nothing while anything
// is queued), and counts the read.
void ReadConnection(::Display* display);
// Sends the requests made since the last flush, if there are any (XFlush
// also reads the connection, even with nothing to send); the read is
// counted.
void FlushConnection(::Display* display);
// How many times the connection was read (or a wait saw nothing come on it
// until it ended): a display that finds the count unchanged since its last
// present reads the connection itself, so that what came (an expose) is
// seen once a frame without every reader reading it.
void NoteConnectionRead();
std::uint64_t ConnectionReads();

// The first event in Xlib's queue that `wanted` accepts, taken out of it;
// the events before it stay queued in their order. The connection is not
// read (unlike XCheckIfEvent, which reads it whenever nothing queued is
// wanted): what has come is read once, where the process waits. False when
// no such event is queued.
bool TakeQueuedEvent(::Display* display, XEvent& event, Bool (*wanted)(::Display*, XEvent*, XPointer),
                     XPointer argument);

}  // namespace nupe::platform_detail
