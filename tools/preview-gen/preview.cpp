#include "preview.h"

#include <vector>

#include "skeleton.h"
#include "snore.h"

namespace nupe::art {
namespace {

constexpr picture::Rgb kGround{0, 0, 0};
constexpr picture::Rgb kRing{255, 255, 255};
constexpr picture::Rgb kFigure{255, 0, 0};
constexpr picture::Rgb kGlyph{0, 255, 0};

// The figure mid-stride, facing the glyph, one arm swung forward and up,
// the other back: the saver's head with limbs drawn a little longer, since
// the dialog shows it three times enlarged.
constexpr int kHeadLeft = 7, kHeadTop = 7;
struct Segment {
  int x0, y0, x1, y1;
};
constexpr Segment kLimbs[] = {
    {10, 15, 10, 24},                    // body
    {10, 16, 6, 21},  {6, 21, 4, 25},    // back arm
    {10, 16, 15, 16}, {15, 16, 24, 14},  // front arm
    {10, 24, 8, 29},  {8, 29, 7, 37},    // back leg
    {10, 24, 13, 29}, {13, 29, 15, 37},  // front leg
};

// The full-size snore letter at the top right.
constexpr int kGlyphLeft = 20, kGlyphTop = 2;

}  // namespace

picture::RgbRaster BuildPreview() {
  picture::RgbRaster out(kPreviewWidth, kPreviewHeight, kGround);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      if (kHeadRows[row][col] == '#') out.set(kHeadLeft + col, kHeadTop + row, kFigure);
  std::vector<Pixel> pixels;
  for (const Segment& s : kLimbs) AddLine(pixels, s.x0, s.y0, s.x1, s.y1);
  for (const Pixel& p : pixels) out.set(p.x, p.y, kFigure);
  const auto& z = FullSizeZ();
  for (int row = 0; row < static_cast<int>(z.size()); ++row)
    for (int col = 0; col < static_cast<int>(z[row].size()); ++col)
      if (z[row][col] == '#') out.set(kGlyphLeft + col, kGlyphTop + row, kGlyph);
  // The outline ring: every ground pixel with a drawn neighbour, diagonals
  // included, as the saver outlines its figures.
  picture::RgbRaster ringed = out;
  for (int y = 0; y < kPreviewHeight; ++y)
    for (int x = 0; x < kPreviewWidth; ++x) {
      if (!(out.at(x, y) == kGround)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (out.Inside(x + dx, y + dy) && !(out.at(x + dx, y + dy) == kGround)) ringed.at(x, y) = kRing;
    }
  return ringed;
}

}  // namespace nupe::art
