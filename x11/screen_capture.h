#pragma once
// The X screen's picture: the root window as it is now. Take it before the
// saver's window is mapped; once it is, the picture would show the saver's
// own window.
#include <string>

#include "platform/bitmap.h"

namespace nupe {

// The root window of $DISPLAY in the screen's own format: 16 bits for 16-bit
// screens (15 for 5-5-5 masks), 32 bits for 24- and 32-bit ones; screens of 8
// bits or less come as 32 bits. False, with the reason in `error`, when there
// is no X display or the picture cannot be read.
bool CaptureScreen(TBitmap& picture, std::string* error = nullptr);

}  // namespace nupe
