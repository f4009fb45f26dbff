#pragma once
// Ours, not DirectDraw's: taking back a keyed copy. The surfaces of this
// program's own DirectDraw object can do it; a system's DirectDraw cannot.
// Ask HasUndoKeyedCopy first and, where it says no, lay the picture down
// whole instead.
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/geometry.h"

namespace nupe {

// True when the surfaces that `object` makes can take back keyed copies;
// false for any other object, and for none.
bool HasUndoKeyedCopy(IDirectDraw* object);

// Takes back a keyed copy. Every pixel of `target` that
// BltFast(x, y, shape, shapeRect, DDBLTFAST_SRCCOLORKEY) writes (clipped
// the same way) gets the pixel at the same place of `base`, and no other
// pixel changes. Undoing all the cells drawn over a still picture gives that
// picture back at the cost of the cells rather than of the whole screen.
// DDERR_UNSUPPORTED unless all three are surfaces of an object that
// HasUndoKeyedCopy; DDERR_INVALIDPARAMS unless `base` has the size and
// format of `target` and neither `base` nor `shape` is `target`.
HRESULT UndoKeyedCopy(IDirectDrawSurface* target, std::uint32_t x, std::uint32_t y, IDirectDrawSurface* base,
                      IDirectDrawSurface* shape, Rect* shapeRect);

}  // namespace nupe
