#pragma once
// The hosted run: the saver's crowd drawn in a window that a screen-saver
// manager owns, by the same set-up and frame routine as the saver's, at the
// window's size. The manager owns the input and the end, so nothing here
// reads the keys, the buttons or the pointer, moves or hides the pointer, or
// holds the instance marker; the run ends on SIGTERM, SIGINT or SIGHUP or
// when the window is destroyed, and starts again at the latest size when the
// window is resized, however often that happens.
#include <functional>
#include <string>

#include "display/figure_scale.h"
#include "platform/window_handle.h"
#include "settings/settings.h"

namespace nupe {

// Draws in `window` with `settings` until the run ends; 0 then. 1, with one
// line for the user in `error`, when it cannot start: the window is gone or
// of a kind frames cannot be shown in, or its display cannot be set up
// ("out of memory" when memory was what it lacked). With Desktop on, the
// background is the desktop picture the manager saved on the window, or
// BackgroundColor when there is none. `say` gets the one line the run has
// to tell while it goes on: that the window is larger than the picture
// drawn in it. `scale` sets how much larger the figures are drawn; auto
// chooses for the monitor the window is on.
int RunHostedMode(WindowId window, const Settings& settings, std::string& error,
                  const std::function<void(const std::string&)>& say = {}, const FigureScaleChoice& scale = {});

}  // namespace nupe
