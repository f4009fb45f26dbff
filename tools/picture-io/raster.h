#pragma once
// A plain picture in memory: one value per pixel, row by row from the top.
// What a value means (a bit, a grey level, a palette index) is up to the user.
#include <cstdint>
#include <vector>

namespace nupe::picture {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Raster() = default;
  Raster(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Reads outside the picture give 0, so neighbour tests need no bounds checks.
  std::uint8_t get(int x, int y) const { return Inside(x, y) ? at(x, y) : 0; }
  void set(int x, int y, std::uint8_t v) {
    if (Inside(x, y)) at(x, y) = v;
  }
};

// Red, green and blue per pixel.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct RgbRaster {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  RgbRaster() = default;
  RgbRaster(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void set(int x, int y, Rgb v) {
    if (Inside(x, y)) at(x, y) = v;
  }
};

// Red, green, blue and opacity (0 clear, 255 opaque) per pixel, straight
// (not premultiplied), as PNG keeps them.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct RgbaRaster {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  RgbaRaster() = default;
  RgbaRaster(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace nupe::picture
