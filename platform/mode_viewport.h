#pragma once
// The viewport set by hand with SetModeViewport (app.h), shared by both
// systems' application loops.
#include <cstdint>

#include "platform/geometry.h"

namespace nupe::platform_detail {

struct ModeViewport {
  bool set = false;
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  Rect viewport{};
};

// The viewport set by hand; `set` false when there is none.
const ModeViewport& HandSetViewport();

}  // namespace nupe::platform_detail
