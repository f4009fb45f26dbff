#pragma once
// The title picture: the name in large, slanting, glowing brush strokes on a
// near-black ground streaked with fine diagonal lines, and a credit line
// along the bottom. Needs a QGuiApplication (fonts).
#include "raster.h"

namespace nupe::art {

constexpr int kTitleWidth = 130;
constexpr int kTitleHeight = 100;

// Grey levels of the ramp in grey_ramp.h, one per pixel.
picture::Raster BuildTitle();

}  // namespace nupe::art
