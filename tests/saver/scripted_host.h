#pragma once
// The frame routine's host with the application and the input devices
// scripted: the pointer moves where the test puts it, the buttons are held as
// it says, and every call is logged.
#include <string>
#include <vector>

#include "platform/app.h"
#include "saver/app_idle.h"

namespace nupe::test {

class ScriptedHost : public FrameHost {
 public:
  void DetachIdle() override {
    Attached = false;
    Log.push_back("detach");
  }
  void AttachIdle() override {
    Attached = true;
    Log.push_back("attach");
  }
  PointerState ReadPointer() override {
    Log.push_back("read");
    return PointerState{Cursor, Left, Right};
  }
  void SetCursorPos(std::int32_t x, std::int32_t y) override {
    Cursor = Point{x, y};
    Log.push_back("set " + std::to_string(x) + " " + std::to_string(y));
  }
  void Sleep(std::uint32_t ms) override { Log.push_back("sleep " + std::to_string(ms)); }
  void ProcessMessages() override { Log.push_back("messages"); }
  void Terminate() override {
    ++Terminates;
    Log.push_back("terminate");
  }
  // The user moves the mouse by (dx, dy) before the next frame reads it.
  void Move(std::int32_t dx, std::int32_t dy) {
    Cursor.x += dx;
    Cursor.y += dy;
  }

  bool Attached = true;
  Point Cursor{300, 200};
  bool Left = false, Right = false;
  int Terminates = 0;
  std::vector<std::string> Log;
};

}  // namespace nupe::test
