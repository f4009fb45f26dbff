#pragma once
// The saver's record of every option, and the display mode it settles on.
#include <cstdint>

#include "settings/color.h"

namespace nupe {

struct Settings {
  // Every field at the saver's default from the settings table; D_Width and
  // D_Height, whose default is the screen's size, at 0.
  Settings();
  bool operator==(const Settings&) const = default;

  std::int32_t Count = 0;
  std::int32_t Speed = 0;
  std::int32_t Houkou = 0;
  std::int32_t D_Width = 0;
  std::int32_t D_Height = 0;
  std::int32_t D_Bit = 0;
  TColor NupeColor = 0;
  TColor IbikiColor = 0;
  TColor FuchiColor = 0;
  TColor BackColor = 0;
  bool Desktop = false;
  bool Jishin = false;
  bool NowMode = false;
  bool Korobu = false;
  bool Fuchi = false;
};

// The display mode in use: pixels, and bits per pixel (0 = the current depth
// until the display set-up replaces it).
struct DisplayMode {
  std::int32_t W = 0;
  std::int32_t H = 0;
  std::int32_t Depth = 0;
};

// Reads every option with the saver's defaults, then settles the display mode
// in use and the desktop rule. `screenWidth` × `screenHeight` is the primary
// screen's size (the defaults of D_Width and D_Height, and the mode in use
// when NowMode is on). Throws RegistryError / ConvertError as the store does.
Settings LoadSaverSettings(std::int32_t screenWidth, std::int32_t screenHeight, DisplayMode& mode);

// Values the saver may not take as stored: at most 500 figures (and none
// below 0), a pause of 0..10 tens of milliseconds.
constexpr std::int32_t kMaxFigures = 500;
std::int32_t FigureCountInRange(std::int32_t count);
std::int32_t SpeedInRange(std::int32_t speed);

}  // namespace nupe
