#include "display/figure_scale.h"

#include <algorithm>
#include <cmath>

namespace nupe {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kDesignedPixelsPerInch = 96;
// Sizes outside these say nothing about the monitor: projectors, television
// sets and broken EDIDs report 0, 1 mm, centimetres for millimetres...
constexpr double kLeastBelievablePixelsPerInch = 48;
constexpr double kMostBelievablePixelsPerInch = 600;
// Square pixels, give or take: a size whose shape is far from the
// picture's is not the monitor's.
constexpr double kMostAspectMismatch = 1.3;
constexpr std::int32_t kLinesPerStep = 1000;

std::int32_t Clamp(std::int32_t n) { return std::clamp(n, std::int32_t{1}, kLargestFigureScale); }

}  // namespace

std::optional<FigureScaleChoice> ParseFigureScale(std::string_view text) {
  if (text == "auto") return FigureScaleChoice{true, 1};
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kLargestFigureScale)
    return FigureScaleChoice{false, text[0] - '0'};
  return std::nullopt;
}

std::int32_t AutoFigureScale(std::int32_t width, std::int32_t height, std::int32_t widthMm, std::int32_t heightMm) {
  if (width > 0 && height > 0 && widthMm > 0 && heightMm > 0) {
    const double across = width * kMillimetresPerInch / widthMm;
    const double down = height * kMillimetresPerInch / heightMm;
    const double mismatch = across > down ? across / down : down / across;
    const double perInch = std::sqrt(across * down);
    if (mismatch <= kMostAspectMismatch && perInch >= kLeastBelievablePixelsPerInch &&
        perInch <= kMostBelievablePixelsPerInch) {
      // Nearest as a ratio: N + 1 once 96 × sqrt(N (N + 1)) is reached.
      std::int32_t n = 1;
      while (n < kLargestFigureScale && perInch >= kDesignedPixelsPerInch * std::sqrt(double(n) * (n + 1))) ++n;
      return n;
    }
  }
  return Clamp(std::max(height, 0) / kLinesPerStep);
}

std::int32_t ChooseFigureScale(const FigureScaleChoice& choice, std::int32_t width, std::int32_t height,
                               std::int32_t widthMm, std::int32_t heightMm) {
  if (choice.Automatic) return AutoFigureScale(width, height, widthMm, heightMm);
  return Clamp(choice.Fixed);
}

std::int32_t FitFigureScale(std::int32_t scale, std::int32_t width, std::int32_t height) {
  return std::max(std::int32_t{1}, std::min({Clamp(scale), width, height}));
}

}  // namespace nupe
