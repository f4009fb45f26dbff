#pragma once
// Saver mode ("/S"): the full-screen saver on every monitor, until a key, a
// click or a movement of the mouse ends it. Class-library exceptions escape
// to the caller.
#include "display/figure_scale.h"
#include "platform/video.h"

namespace nupe {
// `backend`: which of a Linux desktop's displays it takes (platform/video.h);
// `scale`: how much larger the figures are drawn on each monitor.
void RunSaverMode(VideoBackend backend = VideoBackend::Automatic, const FigureScaleChoice& scale = {});
}  // namespace nupe
