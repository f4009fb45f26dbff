#pragma once
// The dialog's sample figure: BmpB recoloured with the chosen colours.
#include <functional>

#include "platform/bitmap.h"
#include "settings/color.h"

namespace nupe {

// The sample picture's source (replaceable in tests); the default decodes the
// embedded BmpB and throws Exception when it cannot.
using SamplePictureSource = std::function<TBitmap()>;
TBitmap LoadSamplePicture();

struct PreviewColors {
  TColor Figure = 0;
  TColor Snore = 0;
  TColor Outline = 0;
  TColor Background = 0;
  bool Outlined = false;
};

// The four key colours of the sample, as TColor (0x00BBGGRR).
inline constexpr TColor kSampleBackground = 0x00000000;
inline constexpr TColor kSampleRing = 0x00FFFFFF;
inline constexpr TColor kSampleFigure = 0x000000FF;
inline constexpr TColor kSampleGlyph = 0x0000FF00;

// Each pixel of the 30 × 40 sample is read once and replaced by the colour its
// key stands for (the ring by the outline colour, or the background's when the
// outline is off); other colours stay. System colours are drawn with their
// current RGB value. The result is a 24-bit picture of the sample's size.
TBitmap RecolorSample(const TBitmap& sample, const PreviewColors& colors);

}  // namespace nupe
