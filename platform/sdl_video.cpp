#include "platform/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

namespace nupe::platform_detail {

bool EnsureSdlVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    if (error) *error = "No X display found: DISPLAY is not set. Nupe needs an X11 desktop.";
    return false;
  }
  // Only the real X11 driver will do; the screen saver stays on while the
  // saver runs only because we inhibit it ourselves.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("Cannot open the X display ") + display + ": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace nupe::platform_detail
