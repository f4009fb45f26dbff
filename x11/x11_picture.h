#pragma once
// Internal to platform/: a rectangle of an X drawable (a window, or a pixmap
// of a window's depth) read as a TBitmap, converted through the visual's
// masks: 16 bits for 16-bit pixels (15 for 5-5-5 masks), 32 bits otherwise;
// colour-table pixels are looked up in `colormap`.
#include <X11/Xlib.h>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace nupe::platform_detail {

// False when the rectangle is empty or cannot be read (X errors are the
// caller's to trap).
bool ReadDrawablePicture(::Display* display, Drawable drawable, const Visual* visual, Colormap colormap,
                         const Rect& area, TBitmap& picture);

}  // namespace nupe::platform_detail
