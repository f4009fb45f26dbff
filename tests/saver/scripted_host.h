#pragma once
// The frame routine's host with the input devices scripted: the pointer
// moves where the test puts it, the buttons are held as it says, and every
// call is logged.
#include <string>
#include <vector>

#include "saver/frame.h"

namespace nupe::test {

class ScriptedHost : public FrameHost {
 public:
  bool ReadPointer(PointerState& pointer) override {
    Log.push_back("read");
    pointer = PointerState{Cursor, Left, Right};
    return true;
  }
  void MovePointer(Point at) override {
    Cursor = at;
    Log.push_back("move " + std::to_string(at.x) + " " + std::to_string(at.y));
  }
  void Pause(std::uint32_t ms) override { Log.push_back("pause " + std::to_string(ms)); }
  void End() override {
    ++Ends;
    Log.push_back("end");
  }
  // The user moves the mouse by (dx, dy) before the next frame reads it.
  void Move(std::int32_t dx, std::int32_t dy) {
    Cursor.x += dx;
    Cursor.y += dy;
  }

  Point Cursor{300, 200};
  bool Left = false, Right = false;
  int Ends = 0;
  std::vector<std::string> Log;
};

}  // namespace nupe::test
