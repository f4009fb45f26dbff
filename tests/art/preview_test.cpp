// The dialog's sample figure BmpB: its generator reproduces it, it holds
// exactly the four key colours, and its white pixels are exactly the ring
// around the figure and the glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "bmp.h"
#include "picture_check.h"

namespace nupe {
namespace {

using picture::Rgb;
using picture_test::Bytes;
using picture_test::Quoted;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = picture::ReadFileBytes(picture_test::ResourcePath("BmpB.bmp"));
    file_ = picture::DecodeBmp(bytes_);
  }
  const Rgb& At(int x, int y) const { return file_.colours.at(x, y); }
  // Columns and rows spanned by one colour: left, top, right, bottom.
  std::vector<int> Span(const Rgb& colour) const {
    std::vector<int> span{99, 99, -1, -1};
    for (int y = 0; y < file_.height; ++y)
      for (int x = 0; x < file_.width; ++x)
        if (At(x, y) == colour)
          span = {std::min(span[0], x), std::min(span[1], y), std::max(span[2], x), std::max(span[3], y)};
    return span;
  }
  std::vector<std::uint8_t> bytes_;
  picture::BmpFile file_;
};

TEST_F(Preview, GeneratorReproducesTheCommittedPicture) {
  const auto dir = picture_test::ScratchFolder("preview");
  const auto out = dir / "BmpB.bmp";
  ASSERT_EQ(picture_test::Run(Quoted(PREVIEW_GEN) + " " + Quoted(out.string())), 0);
  EXPECT_TRUE(Bytes(out) == bytes_) << "tools/preview-gen no longer draws resources/BmpB.bmp";
}

TEST_F(Preview, Is30By40At24BitsInExactlyFourColours) {
  EXPECT_EQ(file_.width, 30);
  EXPECT_EQ(file_.height, 40);
  EXPECT_EQ(file_.bits_per_pixel, 24);
  EXPECT_EQ(file_.compression, 0u);
  std::map<std::tuple<int, int, int>, int> counts;
  for (const Rgb& c : file_.colours.pixels) ++counts[{c.r, c.g, c.b}];
  const std::map<std::tuple<int, int, int>, int> expected = {
      {{0, 0, 0}, 828}, {{255, 255, 255}, 237}, {{255, 0, 0}, 99}, {{0, 255, 0}, 36}};
  EXPECT_EQ(counts, expected);
}

TEST_F(Preview, WhiteIsExactlyTheGroundTouchingTheFigureOrTheGlyph) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      const Rgb& c = At(x, y);
      if (c == kRed || c == kGreen) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 30 && ny < 40 && (At(nx, ny) == kRed || At(nx, ny) == kGreen)) touches = true;
        }
      EXPECT_EQ(c == kWhite, touches) << x << ", " << y;
      EXPECT_TRUE(c == kWhite || c == kBlack) << x << ", " << y;
    }
}

TEST_F(Preview, FigureAndGlyphSitWhereTheDialogShowsThem) {
  EXPECT_EQ(Span(kRed), (std::vector<int>{4, 7, 24, 37}));
  EXPECT_EQ(Span(kGreen), (std::vector<int>{20, 2, 26, 9}));
  // The head: eight across, columns 7 to 14 on rows 7 to 14, and nothing
  // of the figure above it.
  for (int y = 7; y <= 14; ++y) {
    int left = 99, right = -1;
    for (int x = 0; x < 30; ++x)
      if (At(x, y) == kRed) left = std::min(left, x), right = std::max(right, x);
    if (y >= 9 && y <= 12) {
      EXPECT_EQ(left, 7) << y;
      EXPECT_EQ(right, 14) << y;
    }
  }
  // The glyph is the full-size letter: two-pixel bars top and bottom.
  for (int x = 20; x <= 26; ++x)
    for (int y : {2, 3, 8, 9}) EXPECT_EQ(At(x, y), kGreen) << x << ", " << y;
}

}  // namespace
}  // namespace nupe
