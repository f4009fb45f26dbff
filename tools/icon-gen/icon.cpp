#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "poses.h"
#include "skeleton.h"

namespace nupe::art {
namespace {

// The figure is a pose of the walking row with both legs spread in a full
// stride, so that it reads as a person walking even at 16 pixels.
constexpr int kWalkingRow = 1;
constexpr int kPoseColumn = 2;

// Where the figure goes in the box, and how thick its lines are (in the
// skeleton's units, where the figure stands about 30 tall).
struct Layout {
  double figure_height, floor, figure_centre;
  bool glyph;
};
// From 32 pixels up: the figure left of the middle, the letter beside its
// head. Smaller, the letter would run into the head: the figure alone, larger.
constexpr Layout kFull{172, 220, 112, true};
constexpr Layout kSmall{196, 230, 128, false};
constexpr int kSmallestFull = 32;

constexpr double kLimbWidth = 2.0;
constexpr double kHeadRing = 2.1;    // ring thickness
constexpr double kHeadRadius = 3.1;  // to the middle of the ring

// No line thinner than this many pixels in a PNG: below it a limb fades
// into the background instead of showing as a line.
constexpr double kThinnestLine = 1.35;

Pose IconPose() {
  for (const PoseRow& row : FigureRows())
    if (row.row == kWalkingRow) return row.poses.at(kPoseColumn);
  return Pose{};
}

IconPoint At(Point p) { return {p.x, p.y}; }

struct Box {
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  void Add(IconPoint p, double r) {
    left = std::min(left, p.x - r);
    right = std::max(right, p.x + r);
    top = std::min(top, p.y - r);
    bottom = std::max(bottom, p.y + r);
  }
};

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Distance from p to the segment a-b.
double SegmentDistance(IconPoint p, IconPoint a, IconPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Signed distance to a stroke of the given width (negative inside).
double StrokeDistance(IconPoint p, const IconStroke& s, double width) {
  double d = std::numeric_limits<double>::max();
  if (s.points.size() == 1) d = Length(p.x - s.points[0].x, p.y - s.points[0].y);
  for (std::size_t i = 1; i < s.points.size(); ++i) d = std::min(d, SegmentDistance(p, s.points[i - 1], s.points[i]));
  return d - width / 2;
}

double RingDistance(IconPoint p, IconPoint centre, double radius, double width) {
  return std::fabs(Length(p.x - centre.x, p.y - centre.y) - radius) - width / 2;
}

double RoundedSquareDistance(IconPoint p, double inset, double corner) {
  const double half = kIconBox / 2 - inset;
  const double qx = std::fabs(p.x - kIconBox / 2) - (half - corner);
  const double qy = std::fabs(p.y - kIconBox / 2) - (half - corner);
  return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
}

// Coverage of a pixel by a shape whose edge is d pixels away from its centre.
double Coverage(double d_pixels) { return std::clamp(0.5 - d_pixels, 0.0, 1.0); }

std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Paints colour c at coverage a over the pixel (straight alpha).
void Over(picture::Rgba& dst, picture::Rgb c, double a) {
  if (a <= 0) return;
  const double da = dst.a / 255.0;
  const double out = a + da * (1 - a);
  auto mix = [&](std::uint8_t s, std::uint8_t d) { return (s * a + d * da * (1 - a)) / out; };
  dst = {Channel(mix(c.r, dst.r)), Channel(mix(c.g, dst.g)), Channel(mix(c.b, dst.b)), Channel(out * 255)};
}

std::string Hex(picture::Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Points(const IconStroke& s) {
  std::string out;
  for (const IconPoint& p : s.points) out += (out.empty() ? "" : " ") + Num(p.x) + "," + Num(p.y);
  return out;
}

IconArt ArtFor(const Layout& layout) {
  IconArt art;
  art.inset = 12;
  art.corner = 44;
  art.sky_top = {0x2b, 0x3d, 0x78};
  art.sky_bottom = {0x0a, 0x0f, 0x26};
  art.figure_colour = {0xff, 0xff, 0xff};  // the figures' default colour
  art.glyph_colour = {0x00, 0xff, 0xff};   // the snore glyph's default colour

  // The skeleton's lines, in cell units first.
  const Joints j = JointsOf(IconPose());
  const std::vector<std::vector<Point>> lines = {
      {j.hip, j.neck},
      {j.shoulder, j.elbow_far, j.hand_far},
      {j.hip, j.knee_far, j.foot_far},
      {j.hip, j.knee_near, j.foot_near},
      {j.shoulder, j.elbow_near, j.hand_near},
  };
  Box box;
  for (const auto& line : lines)
    for (const Point& p : line) box.Add(At(p), kLimbWidth / 2);
  box.Add(At(j.head_centre), kHeadRadius + kHeadRing / 2);

  // Scaled to its height, standing on the floor, centred left of the middle.
  const double scale = layout.figure_height / (box.bottom - box.top);
  const double dx = layout.figure_centre - (box.left + box.right) / 2 * scale;
  const double dy = layout.floor - box.bottom * scale;
  auto place = [&](Point p) { return IconPoint{p.x * scale + dx, p.y * scale + dy}; };
  for (const auto& line : lines) {
    IconStroke s;
    for (const Point& p : line) s.points.push_back(place(p));
    art.figure.push_back(s);
  }
  art.head = place(j.head_centre);
  art.head_radius = kHeadRadius * scale;
  art.figure_width = kLimbWidth * scale;
  art.ring_width = kHeadRing * scale;
  art.glyph_width = art.figure_width;
  if (!layout.glyph) return art;

  // A "z" up beside the head, where the saver puts a sleeper's glyph.
  const double z_left = art.head.x + 34, z_top = 40, z_size = 52;
  art.glyph.points = {
      {z_left, z_top}, {z_left + z_size, z_top}, {z_left, z_top + z_size}, {z_left + z_size, z_top + z_size}};
  return art;
}

}  // namespace

IconArt BuildIconArt() { return ArtFor(kFull); }

IconArt BuildIconArt(int size) { return ArtFor(size < kSmallestFull ? kSmall : kFull); }

std::string IconSvg(const IconArt& art) {
  const double side = kIconBox - 2 * art.inset;
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  svg += "  <defs>\n";
  svg += "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
  svg += "      <stop offset=\"0\" stop-color=\"" + Hex(art.sky_top) + "\"/>\n";
  svg += "      <stop offset=\"1\" stop-color=\"" + Hex(art.sky_bottom) + "\"/>\n";
  svg += "    </linearGradient>\n";
  svg += "  </defs>\n";
  svg += "  <rect x=\"" + Num(art.inset) + "\" y=\"" + Num(art.inset) + "\" width=\"" + Num(side) + "\" height=\"" +
         Num(side) + "\" rx=\"" + Num(art.corner) + "\" fill=\"url(#sky)\"/>\n";
  svg += "  <g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  if (!art.glyph.points.empty())
    svg += "    <polyline stroke=\"" + Hex(art.glyph_colour) + "\" stroke-width=\"" + Num(art.glyph_width) +
           "\" points=\"" + Points(art.glyph) + "\"/>\n";
  svg += "    <g stroke=\"" + Hex(art.figure_colour) + "\" stroke-width=\"" + Num(art.figure_width) + "\">\n";
  for (const IconStroke& s : art.figure) svg += "      <polyline points=\"" + Points(s) + "\"/>\n";
  svg += "      <circle cx=\"" + Num(art.head.x) + "\" cy=\"" + Num(art.head.y) + "\" r=\"" + Num(art.head_radius) +
         "\" stroke-width=\"" + Num(art.ring_width) + "\"/>\n";
  svg += "    </g>\n";
  svg += "  </g>\n";
  svg += "</svg>\n";
  return svg;
}

picture::RgbaRaster RenderIcon(const IconArt& art, int size) {
  picture::RgbaRaster out(size, size);
  const double px = size / kIconBox;  // pixels per design unit
  // The square's edges fall on whole pixels at every size.
  const double inset = std::round(art.inset * px) / px;
  const double corner = art.corner * (kIconBox - 2 * inset) / (kIconBox - 2 * art.inset);
  const double thinnest = kThinnestLine / px;
  const double figure_width = std::max(art.figure_width, thinnest);
  const double ring_width = std::max(art.ring_width, thinnest);
  const double glyph_width = std::max(art.glyph_width, thinnest);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const IconPoint p{(x + 0.5) / px, (y + 0.5) / px};
      picture::Rgba& dst = out.at(x, y);
      const double t = std::clamp((p.y - inset) / (kIconBox - 2 * inset), 0.0, 1.0);
      const picture::Rgb sky{Channel(art.sky_top.r + (art.sky_bottom.r - art.sky_top.r) * t),
                             Channel(art.sky_top.g + (art.sky_bottom.g - art.sky_top.g) * t),
                             Channel(art.sky_top.b + (art.sky_bottom.b - art.sky_top.b) * t)};
      Over(dst, sky, Coverage(RoundedSquareDistance(p, inset, corner) * px));
      if (!art.glyph.points.empty())
        Over(dst, art.glyph_colour, Coverage(StrokeDistance(p, art.glyph, glyph_width) * px));
      double d = RingDistance(p, art.head, art.head_radius, ring_width);
      for (const IconStroke& s : art.figure) d = std::min(d, StrokeDistance(p, s, figure_width));
      Over(dst, art.figure_colour, Coverage(d * px));
    }
  }
  return out;
}

const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
  return sizes;
}

}  // namespace nupe::art
