#pragma once
// A display with no screen behind it, for the replay tool, the benchmarks and
// the tests: the set-up's services over a display in memory.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/display_setup.h"

namespace nupe {

// The "screen" is `desktop`: its picture is what the set-up captures and its
// size, at `depth` bits, is the desktop mode; `modes` are listed beside it.
// The atlas is BmpA. A failure's box is not shown: its text goes to `failed`
// (when given).
DisplayServices HeadlessDisplayServices(TBitmap desktop, std::int32_t depth = 32,
                                        std::vector<DisplaySetting> modes = {},
                                        std::function<void(const std::string&)> failed = {});

}  // namespace nupe
