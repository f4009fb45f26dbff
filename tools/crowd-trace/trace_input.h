#pragma once
// The recorded mouse input of a replay: line f of the file is drawn frame f,
// "dx dy left right" (integers, buttons 0 or 1). Frames past the end, or a
// replay without a file, have no movement and no button.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nupe::trace {

struct MouseFrame {
  std::int32_t Dx = 0;
  std::int32_t Dy = 0;
  bool Left = false;
  bool Right = false;
};

// The longest line read: a frame's line is a few dozen characters, and no
// line, however long, is held whole.
constexpr std::size_t kMaxInputLine = 256;

class TraceInput {
 public:
  // Reads and checks the whole file, keeping the first `frames` lines; on
  // failure returns what is wrong (file and line).
  std::optional<std::string> Load(const std::string& path, std::int64_t frames);

  // Drawn frame `frame`, counted from 1.
  MouseFrame Frame(std::int64_t frame) const;

 private:
  std::vector<MouseFrame> frames_;
};

}  // namespace nupe::trace
