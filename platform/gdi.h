#pragma once
// Basic GDI shapes shared by the bitmap and DirectDraw stand-ins.
#include <cstdint>

namespace nupe {

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A device context: a handle on the pixels of a bitmap or a surface
// (defined in platform/bitmap.h).
struct DeviceContext;
using HDC = DeviceContext*;

}  // namespace nupe
