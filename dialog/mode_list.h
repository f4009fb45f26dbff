#pragma once
// The display-mode list of the configuration dialog: one text line per mode,
// with fixed columns the dialog parses back when it saves.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace nupe {

// The display's modes in its own order (replaceable in tests).
using DisplayModeSource = std::function<std::vector<DisplaySetting>()>;

// "%4d x %4d  %2dbit": " 640 x  480  16bit". Columns 1-4 hold the width,
// 8-11 the height and 14-15 the depth (counted from 1).
std::string FormatModeLine(std::int32_t width, std::int32_t height, std::int32_t depth);

// Columns `first`..`last` (counted from 1) of `line`; shorter where the line
// ends early, empty past its end.
std::string ModeLineColumns(std::string_view line, std::size_t first, std::size_t last);

// The lines of the modes of 8 bits or more, in the display's order, with no
// two equal lines next to each other (refresh-rate variants collapse).
// Modes whose numbers would overflow the fixed columns are left out: their
// line could not be read back as the same mode.
std::vector<std::string> ListDisplayModes(const DisplayModeSource& source);

}  // namespace nupe
