/*
 * Blurs by keeping a running sum along each row, then each column, so a wider radius adds work
 * only at the start of a line.
 */
#include "blur.h"

namespace nupe::art {
namespace {

// One box pass along rows (or columns, with the strides swapped).
void BoxPass(const float* in, float* out, int length, int count, int step, int stride, int radius) {
  // The divisor stays whole at the edges: with radius 2, the first pixel of an all-1 row gets 3/5.
  const float scale = 1.0f / (2 * radius + 1);
  for (int line = 0; line < count; ++line) {
    const float* src = in + static_cast<std::ptrdiff_t>(line) * stride;
    float* dst = out + static_cast<std::ptrdiff_t>(line) * stride;
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
      if (i >= 0 && i < length) sum += src[static_cast<std::ptrdiff_t>(i) * step];
    for (int i = 0; i < length; ++i) {
      dst[static_cast<std::ptrdiff_t>(i) * step] = sum * scale;
      // For radius 2 at i = 3, the sum moves from 1..5 to 2..6.
      const int enter = i + radius + 1, leave = i - radius;
      if (enter < length) sum += src[static_cast<std::ptrdiff_t>(enter) * step];
      if (leave >= 0) sum -= src[static_cast<std::ptrdiff_t>(leave) * step];
    }
  }
}

}  // namespace

FloatImage GaussianBlur(const FloatImage& in, int radius) {
  FloatImage a = in, b(in.width, in.height);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(a.v.data(), b.v.data(), a.width, a.height, 1, a.width, radius);
    // Swapped strides walk columns, and the result lands back in a for the next pass.
    BoxPass(b.v.data(), a.v.data(), a.height, a.width, a.width, 1, radius);
  }
  return a;
}

}  // namespace nupe::art
