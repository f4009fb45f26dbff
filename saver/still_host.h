#pragma once
// The frame routine's host where nobody sits at the machine: for the replay
// tool's and the benchmarks' frames, and tests that need no input.
#include "saver/app_idle.h"

namespace nupe {

// The pointer never moves, no button is ever down, there is no pause and no
// message; end requests are counted.
class StillHost final : public FrameHost {
 public:
  void DetachIdle() override {}
  void AttachIdle() override {}
  PointerState ReadPointer() override { return PointerState{}; }
  void SetCursorPos(std::int32_t, std::int32_t) override {}
  void Sleep(std::uint32_t) override {}
  void ProcessMessages() override {}
  void Terminate() override { ++Terminations; }

  int Terminations = 0;
};

}  // namespace nupe
