#pragma once
// How much larger the figures are drawn: each pixel of the atlas becomes an
// N × N block, and the crowd lives on a screen 1/N the size of the picture,
// so that it walks, meets and falls as on that smaller screen.
#include <cstdint>
#include <optional>
#include <string_view>

namespace nupe {

inline constexpr std::int32_t kLargestFigureScale = 4;

// What the user asked for: a fixed N, or N chosen for each monitor.
struct FigureScaleChoice {
  bool Automatic = false;
  std::int32_t Fixed = 1;  // 1..kLargestFigureScale, when not Automatic
  bool operator==(const FigureScaleChoice&) const = default;
};

// "1" to "4" or "auto"; nothing for any other text.
std::optional<FigureScaleChoice> ParseFigureScale(std::string_view text);

// The scale `auto` picks for a monitor that shows width × height pixels on
// widthMm × heightMm millimetres (0 when unknown). From its pixels per inch
// where the size is believable, the N whose figures come nearest the size
// they have at 96 per inch (so 2 from 136 per inch, 3 from 235, 4 from 333);
// else from its height alone, one step per 1000 lines (2 from 2000). Always
// 1..kLargestFigureScale.
std::int32_t AutoFigureScale(std::int32_t width, std::int32_t height, std::int32_t widthMm, std::int32_t heightMm);

// The choice for such a monitor.
std::int32_t ChooseFigureScale(const FigureScaleChoice& choice, std::int32_t width, std::int32_t height,
                               std::int32_t widthMm, std::int32_t heightMm);

// The scale a picture of width × height can take: never more than its
// shorter side, so the crowd's screen keeps at least one pixel.
std::int32_t FitFigureScale(std::int32_t scale, std::int32_t width, std::int32_t height);

}  // namespace nupe
