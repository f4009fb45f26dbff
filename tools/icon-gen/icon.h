#pragma once
// The program's icon: one walking figure of the atlas, in the saver's own
// colours (a white figure, an aqua "z"), on a dark rounded square.
//
// The art is a handful of round-capped lines, a ring and a rounded square in
// a 256-unit box. The scalable icon is that art written as SVG; each PNG is
// the same art rendered at its size, antialiased from exact distances, with
// lines kept at least a pixel and a bit wide so that small sizes stay legible.
#include <string>
#include <vector>

#include "raster.h"

namespace nupe::art {

constexpr double kIconBox = 256;  // design units across the icon

struct IconPoint {
  double x, y;
};

// Round-capped, round-joined lines through the points.
struct IconStroke {
  std::vector<IconPoint> points;
};

struct IconArt {
  // The dark square: inset from every edge, corner radius, gradient top to bottom.
  double inset, corner;
  picture::Rgb sky_top, sky_bottom;
  // The figure: its lines, its head ring, one line width.
  std::vector<IconStroke> figure;
  IconPoint head;
  double head_radius;  // to the middle of the ring
  double ring_width;
  double figure_width;
  picture::Rgb figure_colour;
  // The snore letter (no points: none).
  IconStroke glyph;
  double glyph_width;
  picture::Rgb glyph_colour;
};

// The scalable icon's art.
IconArt BuildIconArt();
// The art for a PNG of this size: small sizes leave the letter out and give
// the figure the room.
IconArt BuildIconArt(int size);

// The art as a standalone SVG document of 256 x 256 units.
std::string IconSvg(const IconArt& art);

// The art rendered at size x size pixels, transparent outside the square.
picture::RgbaRaster RenderIcon(const IconArt& art, int size);

// The sizes of the PNG icons, in pixels.
const std::vector<int>& IconSizes();

}  // namespace nupe::art
