#pragma once
// The screen of a Wayland session for the saver, without X11: an overlay
// surface on every output, the outputs as monitors, the desktop's picture
// where the compositor lets it be read, and the keyboard and pointer over the
// saver's surfaces.
#include <memory>
#include <string>

#include "platform/video.h"

namespace nupe {

// The screen of the Wayland display $WAYLAND_DISPLAY names. Null, with one
// sentence for the user in `error`, when there is none or it cannot show
// the saver.
//
// Once open, a compositor that goes away ends the process: one line on
// stderr ("nupe lost its Wayland display wayland-1 and ends."), exit code 0,
// as a lost X server does.
std::unique_ptr<Video> OpenWaylandVideo(std::string* error);

}  // namespace nupe
