#pragma once
// The title picture's greys: a ramp of 32 even steps from black to white,
// of which the picture uses the lower 30 (0 to 239): its lightest strokes
// stay a soft light grey, never white.
#include <cmath>
#include <cstdint>

namespace nupe::art {

constexpr int kRampSteps = 32;
constexpr int kRampStepsUsed = 30;

constexpr std::uint8_t RampLevel(int step) {
  return static_cast<std::uint8_t>((step * 255 + 15) / 31);  // rounded
}

// The nearest used step's grey for a brightness from 0 to 255.
inline std::uint8_t Quantise(double value) {
  int step = static_cast<int>(std::floor(value * 31.0 / 255.0 + 0.5));
  if (step < 0) step = 0;
  if (step > kRampStepsUsed - 1) step = kRampStepsUsed - 1;
  return RampLevel(step);
}

}  // namespace nupe::art
