#include "dialog/preview.h"

#include <algorithm>

#include "platform/exception.h"
#include "platform/texts.h"
#include "resources/resources.h"

namespace nupe {

namespace {

constexpr int kSampleWidth = 30;
constexpr int kSampleHeight = 40;

}  // namespace

TBitmap LoadSamplePicture() {
  const auto bytes = FindResource("BmpB");
  TBitmap picture;
  if (!bytes || !picture.LoadFromBytes(*bytes)) throw Exception(UiText(TextId::ResourceMissing, {"BmpB"}));
  return picture;
}

TBitmap RecolorSample(const TBitmap& sample, const PreviewColors& colors) {
  // Any colour can be written into 24 bits as it is.
  TBitmap work = sample;
  work.SetPixelFormat(pf24bit);
  TCanvas& canvas = work.Canvas();
  const TColor ring = colors.Outlined ? colors.Outline : colors.Background;
  const int width = std::min(work.Width(), kSampleWidth);
  const int height = std::min(work.Height(), kSampleHeight);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      switch (canvas.Pixel(x, y)) {
        case kSampleFigure: canvas.SetPixel(x, y, ColorToRGB(colors.Figure)); break;
        case kSampleGlyph: canvas.SetPixel(x, y, ColorToRGB(colors.Snore)); break;
        case kSampleRing: canvas.SetPixel(x, y, ColorToRGB(ring)); break;
        case kSampleBackground: canvas.SetPixel(x, y, ColorToRGB(colors.Background)); break;
        default: break;
      }
    }
  }
  return work;
}

}  // namespace nupe
