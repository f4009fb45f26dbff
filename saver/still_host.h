#pragma once
// The frame routine's host where nobody sits at the machine: for the replay
// tool's and the benchmarks' frames, and tests that need no input.
#include "saver/frame.h"

namespace nupe {

// The pointer never moves, no button is ever down, there is no pause; end
// requests are counted.
class StillHost final : public FrameHost {
 public:
  bool ReadPointer(PointerState&) override { return false; }
  void MovePointer(Point) override {}
  void Pause(std::uint32_t) override {}
  void End() override { ++Ends; }

  int Ends = 0;
};

}  // namespace nupe
