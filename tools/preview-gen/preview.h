#pragma once
// The dialog's sample: one figure and one snore glyph in four key colours
// that the dialog replaces by the user's choices (figure red, glyph green,
// outline ring white, ground black).
#include "raster.h"

namespace nupe::art {

constexpr int kPreviewWidth = 30;
constexpr int kPreviewHeight = 40;

picture::RgbRaster BuildPreview();

}  // namespace nupe::art
