#include "platform/screen.h"

#include <SDL.h>

#include "platform/monitors.h"
#include "platform/x11/sdl_video.h"

namespace nupe {

namespace {

std::int32_t DepthOf(Uint32 format) { return SDL_BYTESPERPIXEL(format) * 8; }

bool DesktopMode(SDL_DisplayMode& mode) {
  if (!platform_detail::EnsureSdlVideo(nullptr)) return false;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0;
}

}  // namespace

bool OpenScreen(std::string* error) { return platform_detail::EnsureSdlVideo(error); }

// The screen is the primary monitor (SDL's first display may span several
// monitors made with `xrandr --setmonitor`).
std::int32_t ScreenWidth() {
  SDL_DisplayMode mode;
  if (!DesktopMode(mode)) return 0;
  const Monitor primary = PrimaryMonitor();
  return primary.Width > 0 ? primary.Width : mode.w;
}

std::int32_t ScreenHeight() {
  SDL_DisplayMode mode;
  if (!DesktopMode(mode)) return 0;
  const Monitor primary = PrimaryMonitor();
  return primary.Height > 0 ? primary.Height : mode.h;
}

std::int32_t ScreenDepth() {
  SDL_DisplayMode mode;
  return DesktopMode(mode) ? DepthOf(mode.format) : 0;
}

bool EnumDisplaySettings(std::uint32_t index, DisplaySetting& setting) {
  if (!platform_detail::EnsureSdlVideo(nullptr)) return false;
  const int count = SDL_GetNumDisplayModes(0);
  if (count < 0 || index >= static_cast<std::uint32_t>(count)) return false;
  SDL_DisplayMode mode;
  if (SDL_GetDisplayMode(0, static_cast<int>(index), &mode) != 0) return false;
  setting.Width = mode.w;
  setting.Height = mode.h;
  setting.BitsPerPixel = DepthOf(mode.format);
  return true;
}

}  // namespace nupe
