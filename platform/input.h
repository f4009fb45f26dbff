#pragma once
// The saver's input, as typed events, and its pointer.
#include <cstdint>

#include "platform/geometry.h"

namespace nupe {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,     // a key went down
    Button,  // a mouse button went down
    Wheel,   // the wheel turned
    Motion,  // the pointer moved
    Close,   // the window is asked to close (the session ends, say)
    Quit,    // the program is asked to end from outside (SIGTERM, SIGINT, SIGHUP)
  };
  Kind What = Kind::Key;
  std::uint32_t Key = 0;                   // Key: the system's code for it
  MouseButton Button = MouseButton::Left;  // Button
  Point At;                                // Button, Motion: pixels of the mode in use
  std::int32_t Steps = 0;                  // Wheel: away from the user > 0
};

// The pointer and both main buttons, as read at one moment.
struct PointerState {
  Point At;  // pixels of the primary display's mode
  bool Left = false;
  bool Right = false;
};

class Input {
 public:
  virtual ~Input() = default;

  // The next event that waits; false when none does.
  virtual bool Poll(InputEvent& event) = 0;
  // Waits until an event waits or `milliseconds` have passed.
  virtual void Wait(std::uint32_t milliseconds) = 0;

  // The pointer now: as the events taken so far (Poll) left it where they
  // tell it all (X11 while the saver holds the pointer grabbed), else as
  // the system is asked. In a mode shown scaled, the position moves by the
  // pixels the pointer moved on the desktop, as on a screen really set to
  // that mode. False when it cannot be read (it has not moved, then).
  virtual bool ReadPointer(PointerState& pointer) = 0;
  // Puts the pointer at `at` (mode pixels); one already there is left alone.
  virtual void MovePointer(Point at) = 0;
};

}  // namespace nupe
