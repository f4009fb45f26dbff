#include "dialog/preview.h"

#include <algorithm>

#include "platform/exception.h"
#include "resources/resources.h"

namespace nupe {

namespace {

constexpr int kSampleWidth = 30;
constexpr int kSampleHeight = 40;

QRgb ToRgb(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
              static_cast<int>((rgb >> 16) & 0xFF));
}

}  // namespace

QImage LoadSamplePicture() {
  const auto bytes = FindResource("BmpB");
  QImage picture;
  if (!bytes || !picture.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP"))
    throw Exception("リソース BmpB が見つかりません");
  return picture;
}

TColor PixelColor(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return static_cast<TColor>(qRed(p)) | static_cast<TColor>(qGreen(p)) << 8 |
         static_cast<TColor>(qBlue(p)) << 16;
}

QImage RecolorSample(const QImage& sample, const PreviewColors& colors) {
  QImage work = sample.convertToFormat(QImage::Format_RGB32);
  const TColor ring = colors.Outline ? colors.Fuchi : colors.Back;
  const int width = std::min(work.width(), kSampleWidth);
  const int height = std::min(work.height(), kSampleHeight);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      switch (PixelColor(work, x, y)) {
        case kSampleFigure: work.setPixel(x, y, ToRgb(colors.Nupe)); break;
        case kSampleGlyph: work.setPixel(x, y, ToRgb(colors.Ibiki)); break;
        case kSampleRing: work.setPixel(x, y, ToRgb(ring)); break;
        case kSampleBackground: work.setPixel(x, y, ToRgb(colors.Back)); break;
        default: break;
      }
    }
  }
  return work;
}

}  // namespace nupe
