#pragma once
// The X11 colour names (red, SlateBlue, gray50, ...), built into the program
// from the system's rgb.txt when it is compiled: the command line reads them
// before any display is open, on machines without rgb.txt too.
#include <cstddef>

#include "settings/color.h"

namespace nupe {

struct X11ColorName {
  const char* Name;  // lower case, without spaces: "slateblue", "gray50"
  TColor Value;      // 0x00BBGGRR
};

extern const X11ColorName kX11ColorNames[];
extern const std::size_t kX11ColorNameCount;

}  // namespace nupe
