#pragma once
// Internal to platform/: where the DirectDraw display lies on the screen, for
// the saver's input (pointer positions are pixels of the mode in use).
#include <cstdint>

namespace nupe::platform_detail {

struct DirectDrawViewInfo {
  std::uint32_t WindowId = 0;  // SDL's id of the full-screen window
  std::int32_t ModeWidth = 0;
  std::int32_t ModeHeight = 0;
  // The rectangle of the window that shows the mode's picture.
  std::int32_t ShownX = 0;
  std::int32_t ShownY = 0;
  std::int32_t ShownWidth = 0;
  std::int32_t ShownHeight = 0;
};

// False while no DirectDraw object holds the display.
bool CurrentDirectDrawView(DirectDrawViewInfo& view);

}  // namespace nupe::platform_detail
