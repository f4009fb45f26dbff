// The program's icon: its generator reproduces the committed files, and every
// size is a square of its own size with clear corners and the figure on it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "picture_check.h"
#include "png.h"

namespace nupe {
namespace {

using picture::Rgba;
using picture::RgbaRaster;
using picture_test::Quoted;

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string IconPath(const std::string& file) { return std::string(NUPE_SOURCE_DIR) + "/packaging/icons/" + file; }

std::string Png(int size) { return "nupe-" + std::to_string(size) + ".png"; }

RgbaRaster Read(const std::string& path) { return picture::DecodePng(picture::ReadFileBytes(path)); }

std::string Text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Icon, GeneratorReproducesTheCommittedFiles) {
  const auto dir = picture_test::ScratchFolder("icon");
  ASSERT_EQ(picture_test::Run(Quoted(ICON_GEN) + " " + Quoted(dir.string())), 0);
  EXPECT_EQ(Text((dir / "nupe.svg").string()), Text(IconPath("nupe.svg")))
      << "tools/icon-gen no longer draws packaging/icons/nupe.svg";
  for (int size : kSizes) {
    // Pixels, not bytes: another zlib may pack the same pixels differently.
    const RgbaRaster made = Read((dir / Png(size)).string());
    const RgbaRaster kept = Read(IconPath(Png(size)));
    EXPECT_TRUE(made.width == kept.width && made.height == kept.height && made.pixels == kept.pixels)
        << "tools/icon-gen no longer draws packaging/icons/" << Png(size);
  }
}

// Counts the opaque pixels within 64 of a colour in every channel.
int Opaque(const RgbaRaster& icon, Rgba colour) {
  auto near = [](int a, int b) { return a - b < 64 && b - a < 64; };
  int n = 0;
  for (const Rgba& p : icon.pixels)
    n += p.a == 255 && near(p.r, colour.r) && near(p.g, colour.g) && near(p.b, colour.b);
  return n;
}

TEST(Icon, EverySizeIsASquareWithClearCornersAndTheFigureOnIt) {
  for (int size : kSizes) {
    SCOPED_TRACE(Png(size));
    const RgbaRaster icon = Read(IconPath(Png(size)));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    for (int corner : {0, size - 1}) {
      EXPECT_EQ(icon.at(corner, corner).a, 0);
      EXPECT_EQ(icon.at(size - 1 - corner, corner).a, 0);
    }
    EXPECT_EQ(icon.at(size / 2, size - size / 6).a, 255) << "the square is not opaque inside";
    // The figure's lines show white even at 16 pixels; the aqua letter is
    // there from 32 pixels on.
    EXPECT_GT(Opaque(icon, {255, 255, 255, 255}), size / 4);
    if (size >= 32) {
      EXPECT_GT(Opaque(icon, {0, 255, 255, 255}), size / 4);
    }
  }
}

}  // namespace
}  // namespace nupe
