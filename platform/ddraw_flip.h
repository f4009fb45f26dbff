#pragma once
// Ours, not DirectDraw's: a flip that sends the screen only what changed. The
// primary surfaces of this program's own DirectDraw object can do it when
// its frames reach a screen (not an offscreen one's); a system's DirectDraw
// cannot. Ask HasFlipChanged first and, where it says
// no, Flip as usual: the whole frame is shown.
#include <cstddef>

#include "platform/ddraw.h"
#include "platform/geometry.h"

namespace nupe {

// True when the primary surfaces that `object` makes take FlipChanged and
// its frames reach a screen; false for an offscreen object (nothing to
// send), for any other object, and for none.
bool HasFlipChanged(IDirectDraw* object);

// Flip(nullptr, 0) of `primary` with the caller's word that outside `rects`
// (back-buffer pixels; they may overlap and reach past the edges) the back
// buffer holds what the screen shows now. Only those rectangles are sent,
// unless the screen needs everything anyway (after an expose, a new mode or a
// restore). No rectangles: nothing changed. Results as Flip's;
// DDERR_INVALIDPARAMS for a surface that is not such a primary surface.
HRESULT FlipChanged(IDirectDrawSurface* primary, const Rect* rects, std::size_t count);

}  // namespace nupe
