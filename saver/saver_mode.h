#pragma once
// Saver mode ("/S"): the full-screen saver on every monitor, until a key, a
// click or a movement of the mouse ends it. Class-library exceptions escape
// to the caller.
#include "platform/video.h"

namespace nupe {
// `backend`: which of a Linux desktop's displays it takes (platform/video.h).
void RunSaverMode(VideoBackend backend = VideoBackend::Automatic);
}  // namespace nupe
