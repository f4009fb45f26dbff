#include "platform/x11/sdl_video.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/x11/x11_connection.h"

namespace nupe::platform_detail {

bool EnsureSdlVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Our own connection first: it says plainly when there is no display.
  if (XConnection(error) == nullptr) return false;
  // Only the real X11 driver will do. Starting video must not hold the
  // system's screen saver off (the dialog starts it for its mode list): only
  // the saver window does that. SIGTERM, SIGINT and SIGHUP are ours
  // (quit_signals.h), never SDL's.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = NoDisplayText(std::getenv("DISPLAY")) + " (" + SDL_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace nupe::platform_detail
