#pragma once
// Internal to platform/x11: the saver's input on the process's X connection.
//
// Events of the full-screen displays' windows become typed events: a key
// press is a Key with its keysym (the key's own symbol, unshifted: XK_a for
// A, XK_Escape, …; 0 for a key with none); buttons 1 to 3 are Button
// (left, middle, right) with the position in mode pixels; buttons 4 and 5
// are Wheel (+1 a step away from the user, -1 towards); horizontal wheels
// (6, 7) and further buttons give nothing; motion is Motion; a window
// manager's close (WM_DELETE_WINDOW) is Close; a quit signal is Quit, once.
// Positions are pixels of the primary display's mode, through the viewport
// it is shown in (desktop pixels while it has none). While the primary
// display holds the pointer, ReadPointer follows it from the motion and
// button events taken so far, without asking the server.
//
// The input reads the connection only in Wait, once a wake; Poll takes
// what is queued.
//
// While it lives the pointer is invisible over the saver's windows, no
// input method is open (keyboard text input is off) and the X server's own
// screen saver is suspended; should it come on all the same (a forced
// start), it is turned off again.
#include <X11/Xlib.h>

#include "platform/input.h"
#include "platform/mode_viewport.h"

namespace nupe::platform_detail {

class SaverInput final : public Input {
 public:
  explicit SaverInput(::Display* display);
  ~SaverInput() override;
  SaverInput(const SaverInput&) = delete;
  SaverInput& operator=(const SaverInput&) = delete;

  bool Poll(InputEvent& event) override;
  // One poll() on the X connection and the quit signals' descriptor.
  void Wait(std::uint32_t milliseconds) override;
  bool ReadPointer(PointerState& pointer) override;
  void MovePointer(Point at) override;

 private:
  bool Translate(const XEvent& x, InputEvent& event);
  // The pointer's place and buttons from a pointer event.
  void Follow(const XEvent& x);
  bool EventWaits();
  Point ToMode(int rootX, int rootY) const;
  Point TrackedModeOf(Point desktop, const ModeViewport& v) const;
  static Bool IsInputEvent(::Display* display, XEvent* event, XPointer self);
  static Bool NoteInputEvent(::Display* display, XEvent* event, XPointer found);

  ::Display* display_;
  ::Window root_;
  Cursor hidden_ = None;
  int saverEvents_ = -1;  // MIT-SCREEN-SAVER's first event, when the server has it
  Atom protocols_ = None;
  Atom closeRequest_ = None;
  bool quitDelivered_ = false;

  // Where the pointer is, as last read or put, on the desktop and in mode
  // pixels: in a scaled mode the mode position moves by the desktop pixels
  // the pointer moved.
  struct Track {
    bool known = false;
    ModeViewport viewport;  // the one the positions were for
    Point desktop;
    Point mode;
  } pointer_;

  // Where the pointer is on the desktop and which of its main buttons are
  // held, as last asked, warped or told by its events.
  struct Latest {
    bool known = false;
    Point desktop;
    unsigned buttons = 0;          // Button1Mask, Button3Mask
    unsigned long warpSerial = 0;  // events of earlier requests do not move it
  } latest_;
};

}  // namespace nupe::platform_detail
