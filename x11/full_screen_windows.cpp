#include "x11/full_screen_windows.h"

#include <algorithm>
#include <iterator>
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
  bool pointerGrabbed = false;
  std::uint64_t connectionReads = 0;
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

void NotePointerGrabbed(bool held) { All().pointerGrabbed = held; }

bool PointerGrabbed() { return All().pointerGrabbed; }

namespace {
Bool Nothing(::Display*, XEvent*, XPointer) { return False; }
}  // namespace

void ReadConnection(::Display* display) {
  if (XQLength(display) == 0) {
    XEventsQueued(display, QueuedAfterReading);
  } else {
    // Finding nothing it wants, XCheckIfEvent reads the connection.
    XEvent unused;
    XCheckIfEvent(display, &unused, &Nothing, nullptr);
  }
  NoteConnectionRead();
}

void FlushConnection(::Display* display) {
  // Every request has a serial: none made since the last flush, nothing to
  // send. (A flush elsewhere only makes the next one here needless.)
  static unsigned long flushedBefore = 0;
  if (NextRequest(display) == flushedBefore) return;
  XFlush(display);
  flushedBefore = NextRequest(display);
  NoteConnectionRead();
}

void NoteConnectionRead() { ++All().connectionReads; }

std::uint64_t ConnectionReads() { return All().connectionReads; }

bool TakeQueuedEvent(::Display* display, XEvent& event, Bool (*wanted)(::Display*, XEvent*, XPointer),
                     XPointer argument) {
  // The events passed over are put back in front, the last first; more
  // than fit here end the search (the rest is looked at next time). One
  // thread: one buffer, made once.
  static XEvent passed[64];
  const int queued = XEventsQueued(display, QueuedAlready);
  int count = 0;
  bool found = false;
  for (int i = 0; i < queued && count < static_cast<int>(std::size(passed)); ++i) {
    XNextEvent(display, &event);  // from the queue: it is not empty
    if (wanted(display, &event, argument)) {
      found = true;
      break;
    }
    passed[count++] = event;
  }
  while (count > 0) XPutBackEvent(display, &passed[--count]);
  return found;
}

}  // namespace nupe::platform_detail
