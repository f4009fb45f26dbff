#pragma once
// The screens of the backends a Linux desktop may offer, each opened on its
// own; OpenVideo (platform/video.h) chooses between them. Tests that need
// one backend in particular open it here.
#include <memory>
#include <string>

#include "platform/video.h"

namespace nupe {

// The screen of the X display $DISPLAY names. Null, with one sentence for
// the user in `error`, when there is none. Once open, a lost X server ends
// the process: one line on stderr ("nupe lost its X11 display :0 and
// ends."), exit code 0.
std::unique_ptr<Video> OpenX11Video(std::string* error);

// The screen of the Wayland display $WAYLAND_DISPLAY names: an overlay
// surface on every output, the outputs as monitors, the desktop's picture
// where the compositor lets it be read, and the keyboard and pointer over
// the saver's surfaces. Null, with one sentence for the user in `error`,
// when there is none or it cannot show the saver. Once open, a compositor
// that goes away ends the process: one line on stderr ("nupe lost its
// Wayland display wayland-1 and ends."), exit code 0.
std::unique_ptr<Video> OpenWaylandVideo(std::string* error);

}  // namespace nupe
