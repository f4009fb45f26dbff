// The title picture of the preview and credits cards: its form, and that
// its generator still paints one of that form without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bmp.h"
#include "picture_check.h"

namespace nupe {
namespace {

using picture_test::Quoted;

// The 32-step ramp's lower 30 levels: 0, 8, 16, 25, ... 239.
std::set<int> UsedRamp() {
  std::set<int> levels;
  for (int step = 0; step < 30; ++step) levels.insert((step * 255 + 15) / 31);
  return levels;
}

void ExpectTitleForm(const picture::BmpFile& f, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(f.width, 130);
  EXPECT_EQ(f.height, 100);
  EXPECT_EQ(f.bits_per_pixel, 8);
  EXPECT_EQ(f.compression, 0u);
  ASSERT_EQ(f.palette.size(), 256u);
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(f.palette[k], (picture::Rgb{std::uint8_t(k), std::uint8_t(k), std::uint8_t(k)}));
  const std::set<int> ramp = UsedRamp();
  std::set<int> used;
  for (std::uint8_t index : f.indices.pixels) used.insert(index);
  for (int level : used) EXPECT_TRUE(ramp.count(level)) << "grey " << level << " is not on the ramp";
  // A picture, not a flat card: dark ground, light strokes, and between.
  EXPECT_GE(used.size(), 20u);
  EXPECT_TRUE(used.count(239)) << "no light strokes";
  int dark = 0;
  for (std::uint8_t index : f.indices.pixels) dark += index <= 33;
  EXPECT_GT(dark, 130 * 100 / 2) << "the ground is not near-black";
}

TEST(TitlePicture, IsAn8BitGreyPictureOnTheRamp) {
  ExpectTitleForm(picture::DecodeBmp(picture::ReadFileBytes(picture_test::ResourcePath("TitlePicture.bmp"))),
                  "resources/TitlePicture.bmp");
}

TEST(TitlePicture, GeneratorPaintsOneOfTheSameFormWithoutADisplay) {
  const auto dir = picture_test::ScratchFolder("title");
  const auto out = dir / "TitlePicture.bmp";
  ASSERT_EQ(picture_test::Run(Quoted(TITLE_GEN) + " " + Quoted(out.string()) + " 2>/dev/null"), 0);
  ExpectTitleForm(picture::DecodeBmp(picture::ReadFileBytes(out.string())), "regenerated");
}

}  // namespace
}  // namespace nupe
