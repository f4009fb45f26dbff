#pragma once
// The saver's record of every option, and the display mode it settles on.
#include <cstdint>

#include "settings/color.h"

namespace nupe {

struct Settings {
  // Every field at the saver's default from the settings table; ModeWidth and
  // ModeHeight, whose default is the screen's size, at 0.
  Settings();
  bool operator==(const Settings&) const = default;

  std::int32_t Count = 0;
  std::int32_t Speed = 0;
  std::int32_t Direction = 0;
  std::int32_t ModeWidth = 0;
  std::int32_t ModeHeight = 0;
  std::int32_t ModeDepth = 0;
  TColor FigureColor = 0;
  TColor SnoreColor = 0;
  TColor OutlineColor = 0;
  TColor BackgroundColor = 0;
  bool DesktopBackground = false;
  bool Earthquake = false;
  bool KeepMode = false;
  bool Topple = false;
  bool Outline = false;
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
// screen's size (the defaults of ModeWidth and ModeHeight, and the mode in use
// when KeepMode is on). Throws RegistryError / ConvertError as the store does.
Settings LoadSaverSettings(std::int32_t screenWidth, std::int32_t screenHeight, DisplayMode& mode);

// Values the saver may not take as stored: at most 500 figures (and none
// below 0), a pause of 0..10 tens of milliseconds.
constexpr std::int32_t kMaxFigures = 500;
std::int32_t FigureCountInRange(std::int32_t count);
std::int32_t SpeedInRange(std::int32_t speed);

}  // namespace nupe
