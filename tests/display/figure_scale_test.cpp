#include "display/figure_scale.h"

#include <gtest/gtest.h>

namespace nupe {
namespace {

TEST(FigureScaleTest, AutoGoesByPixelsPerInchWhereTheSizeIsBelievableElseByHeight) {
  const struct {
    std::int32_t width, height, widthMm, heightMm, scale;
    const char* monitor;
  } cases[] = {
      {1920, 1080, 508, 286, 1, "96 per inch"},
      {1920, 1080, 375, 211, 1, "17.3-inch laptop, 130 per inch: nearer 1 than 2 as a ratio"},
      {1920, 1080, 344, 194, 2, "15.6-inch laptop, 141 per inch: nearer 2 than 1 as a ratio"},
      {1920, 1080, 294, 165, 2, "13.3-inch laptop, 166 per inch"},
      {2560, 1440, 597, 336, 1, "27-inch, 109 per inch"},
      {3840, 2160, 597, 336, 2, "27-inch 4K, 163 per inch"},
      {3840, 2160, 508, 286, 2, "192 per inch"},
      {3840, 2160, 1209, 680, 1, "55-inch television, 81 per inch"},
      {3840, 2160, 344, 194, 3, "15.6-inch 4K, 283 per inch"},
      {7680, 4320, 344, 194, 4, "566 per inch"},
      {3840, 2160, 0, 0, 2, "size unknown: 2160 lines"},
      {1920, 1080, 0, 0, 1, "size unknown: 1080 lines"},
      {2560, 1999, 0, 0, 1, "size unknown: below 2000 lines"},
      {5120, 2880, 0, 0, 2, "size unknown: 2880 lines"},
      {5760, 3240, 0, 0, 3, "size unknown: 3240 lines"},
      {15360, 8640, 0, 0, 4, "size unknown: never more than 4"},
      {3840, 2160, 160, 90, 2, "centimetres given as millimetres: 610 per inch"},
      {3840, 2160, 1, 1, 2, "1 mm: absurd"},
      {3840, 2160, 597, 100, 2, "the wrong shape"},
      {1920, 1080, 5000, 2800, 1, "a projector's wall, 10 per inch"},
      {1, 1, 0, 0, 1, "a single pixel"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutoFigureScale(c.width, c.height, c.widthMm, c.heightMm), c.scale) << c.monitor;
}

TEST(FigureScaleTest, AFixedChoiceIsTakenAndFittedToTheShorterSide) {
  EXPECT_EQ(ChooseFigureScale(FigureScaleChoice{false, 3}, 1920, 1080, 508, 286), 3);
  EXPECT_EQ(ChooseFigureScale(FigureScaleChoice{true, 1}, 3840, 2160, 508, 286), 2);
  EXPECT_EQ(FitFigureScale(4, 1920, 1080), 4);
  EXPECT_EQ(FitFigureScale(4, 3, 100), 3);
  EXPECT_EQ(FitFigureScale(2, 0, 0), 1);
}

TEST(FigureScaleTest, TakesOneToFourOrAuto) {
  EXPECT_EQ(ParseFigureScale("1"), (FigureScaleChoice{false, 1}));
  EXPECT_EQ(ParseFigureScale("4"), (FigureScaleChoice{false, 4}));
  EXPECT_EQ(ParseFigureScale("auto"), (FigureScaleChoice{true, 1}));
  for (const char* bad : {"0", "5", "", "2.0", "02", "+2", " 2", "Auto", "AUTO", "x2", "2x", "-1"})
    EXPECT_FALSE(ParseFigureScale(bad).has_value()) << "'" << bad << "'";
}

}  // namespace
}  // namespace nupe
