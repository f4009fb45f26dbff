#pragma once
// A soft blur for the glow: three box blurs in a row approach a gaussian.
#include <vector>

namespace nupe::art {

struct FloatImage {
  int width = 0, height = 0;
  std::vector<float> v;
  FloatImage() = default;
  FloatImage(int w, int h) : width(w), height(h), v(static_cast<std::size_t>(w) * h, 0.f) {}
  float& at(int x, int y) { return v[static_cast<std::size_t>(y) * width + x]; }
  float at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

// Blurs with three passes of a box of 2 * radius + 1 each way; the edges
// are treated as black beyond the picture, so the glow fades out there.
FloatImage GaussianBlur(const FloatImage& in, int radius);

}  // namespace nupe::art
