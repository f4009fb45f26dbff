// The sprite atlas BmpA: its generator reproduces it, and it keeps the grid
// rules that the colouring and the figure drawing rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bmp.h"
#include "picture_check.h"

namespace nupe {
namespace {

using picture_test::Bytes;
using picture_test::Quoted;

constexpr int kCellW = 50, kCellH = 34;

// The atlas as lit pixels (true = white), decoded once.
class Atlas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bytes_ = new std::vector<std::uint8_t>(picture::ReadFileBytes(picture_test::ResourcePath("BmpA.bmp")));
    file_ = new picture::BmpFile(picture::DecodeBmp(*bytes_));
  }
  static void TearDownTestSuite() {
    delete file_;
    delete bytes_;
  }

  static bool Lit(int x, int y) { return file_->colours.at(x, y) == picture::Rgb{255, 255, 255}; }
  // A pixel of cell (row 1-12, column 0-19), in cell coordinates.
  static bool Lit(int row, int column, int x, int y) { return Lit(kCellW * column + x, kCellH * (row - 1) + y); }
  static std::set<std::pair<int, int>> Pixels(int row, int column) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kCellW; ++x)
        if (Lit(row, column, x, y)) out.insert({x, y});
    return out;
  }
  static std::optional<std::pair<int, int>> LitLines(int row, int column) {
    std::optional<std::pair<int, int>> lines;
    for (const auto& [x, y] : Pixels(row, column)) {
      if (!lines) lines = {y, y};
      lines->first = std::min(lines->first, y);
      lines->second = std::max(lines->second, y);
    }
    return lines;
  }

  static std::vector<std::uint8_t>* bytes_;
  static picture::BmpFile* file_;
};
std::vector<std::uint8_t>* Atlas::bytes_ = nullptr;
picture::BmpFile* Atlas::file_ = nullptr;

TEST_F(Atlas, GeneratorReproducesTheCommittedPicture) {
  const auto dir = picture_test::ScratchFolder("atlas");
  const auto out = dir / "BmpA.bmp";
  ASSERT_EQ(picture_test::Run(Quoted(ATLAS_GEN) + " " + Quoted(out.string())), 0);
  EXPECT_TRUE(Bytes(out) == *bytes_) << "tools/atlas-gen no longer draws resources/BmpA.bmp";
}

TEST_F(Atlas, IsAnUncompressedTwoColourBitmapOf1000By408) {
  EXPECT_EQ(file_->width, 1000);
  EXPECT_EQ(file_->height, 408);
  EXPECT_EQ(file_->bits_per_pixel, 1);
  EXPECT_EQ(file_->compression, 0u);
  ASSERT_EQ(file_->palette.size(), 2u);
  const std::set<std::vector<int>> colours = {{file_->palette[0].r, file_->palette[0].g, file_->palette[0].b},
                                              {file_->palette[1].r, file_->palette[1].g, file_->palette[1].b}};
  EXPECT_EQ(colours, (std::set<std::vector<int>>{{0, 0, 0}, {255, 255, 255}}));
}

TEST_F(Atlas, NoCellHasAPixelOnItsOutermostRing) {
  for (int row = 1; row <= 12; ++row)
    for (int column = 0; column < 20; ++column)
      for (const auto& [x, y] : Pixels(row, column))
        EXPECT_FALSE(x == 0 || y == 0 || x == kCellW - 1 || y == kCellH - 1)
            << "row " << row << " column " << column << " at " << x << ", " << y;
}

TEST_F(Atlas, EachRowUsesItsColumnsAndLeavesTheRestBlack) {
  const int used[13] = {0, 20, 20, 3, 3, 17, 17, 18, 18, 20, 20, 11, 11};
  for (int row = 1; row <= 12; ++row)
    for (int column = 0; column < 20; ++column)
      EXPECT_EQ(!Pixels(row, column).empty(), column < used[row]) << "row " << row << " column " << column;
}

TEST_F(Atlas, LeftFacingRowsMirrorTheRightFacingOnes) {
  struct Case {
    int right_row, columns, axis;  // pixel x goes to axis - x
  };
  for (const Case c : {Case{1, 20, 34}, Case{3, 3, 34}, Case{5, 17, 50}, Case{7, 18, 50}, Case{9, 20, 50}})
    for (int column = 0; column < c.columns; ++column) {
      std::set<std::pair<int, int>> mirrored;
      for (const auto& [x, y] : Pixels(c.right_row, column)) mirrored.insert({c.axis - x, y});
      EXPECT_EQ(Pixels(c.right_row + 1, column), mirrored) << "row " << c.right_row + 1 << " column " << column;
    }
}

TEST_F(Atlas, UprightFiguresHaveTheHeadTopOnLine2Or3AndTheFeetOnLine32) {
  const std::pair<int, int> upright[] = {
      {3, 1}, {4, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},  {1, 5},  {1, 6},
      {1, 7}, {1, 8}, {1, 9}, {2, 0}, {2, 4}, {2, 7}, {5, 16}, {7, 17},
  };
  for (const auto& [row, column] : upright) {
    const auto lines = LitLines(row, column);
    ASSERT_TRUE(lines) << "row " << row << " column " << column;
    EXPECT_TRUE(lines->first == 2 || lines->first == 3)
        << "row " << row << " column " << column << ": top " << lines->first;
    EXPECT_EQ(lines->second, 32) << "row " << row << " column " << column;
  }
}

TEST_F(Atlas, FiguresStayAboveTheSplitLineAndGlyphsBelowIt) {
  // Lying and landing poses rest on the floor line, and none reaches the
  // last line of its cell, so nothing of row 10 touches y = 340.
  for (int column = 0; column < 20; ++column)
    for (int row = 1; row <= 10; ++row) {
      const auto lines = LitLines(row, column);
      if (lines) {
        EXPECT_LE(lines->second, 32) << "row " << row << " column " << column;
      }
    }
  for (int x = 0; x < 1000; ++x) {
    EXPECT_FALSE(Lit(x, 339));
    EXPECT_FALSE(Lit(x, 340));
  }
}

TEST_F(Atlas, WalkingFiguresStayWithinTheirBand) {
  for (int column = 0; column < 20; ++column)
    for (const auto& [x, y] : Pixels(1, column))
      EXPECT_TRUE(x >= 2 && x <= 30) << "column " << column << " at " << x << ", " << y;
}

// The glyph as parts: groups of lit columns with at least two empty columns
// between them (the fading letter and the new one of stages 8 to 10).
std::vector<std::set<std::pair<int, int>>> Parts(const std::set<std::pair<int, int>>& pixels) {
  std::vector<std::set<std::pair<int, int>>> parts;
  int last_x = -10;
  for (int x = 0; x < kCellW; ++x) {
    std::set<std::pair<int, int>> column;
    for (const auto& p : pixels)
      if (p.first == x) column.insert(p);
    if (column.empty()) continue;
    if (parts.empty() || x - last_x > 2) parts.emplace_back();
    parts.back().insert(column.begin(), column.end());
    last_x = x;
  }
  return parts;
}

TEST_F(Atlas, SnoreGlyphGrowsFromADotToTheFullLetter) {
  EXPECT_EQ(Pixels(11, 0), (std::set<std::pair<int, int>>{{1, 16}}));
  // Bounding box of stages 1 and 7: a 3 x 3 letter at (1, 14), a 7 x 8 one at (5, 5).
  auto box = [&](int column) {
    int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
    for (const auto& [x, y] : Pixels(11, column)) {
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return std::vector<int>{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  };
  EXPECT_EQ(box(1), (std::vector<int>{1, 14, 3, 3}));
  EXPECT_EQ(box(7), (std::vector<int>{5, 5, 7, 8}));
  // It rises: the letter's top climbs from stage 1 to stage 7.
  for (int column = 2; column <= 7; ++column) EXPECT_LT(box(column)[1], box(column - 1)[1]) << column;
  // The full letter has two-pixel bars: its top two lines are whole.
  for (int x = 5; x < 12; ++x) {
    EXPECT_TRUE(Lit(11, 7, x, 5));
    EXPECT_TRUE(Lit(11, 7, x, 6));
  }
  // Stages 8 to 10 start a new one at the bottom left while the old one fades.
  EXPECT_TRUE(Lit(11, 8, 1, 16));
  for (int column = 8; column <= 10; ++column) {
    EXPECT_EQ(Parts(Pixels(11, column)).size(), 2u) << column;
    EXPECT_LT(Pixels(11, column).size(), Pixels(11, 7).size() + 10) << column;
  }
}

TEST_F(Atlas, LeftGlyphsMirrorThePlacesButNotTheLetters) {
  for (int stage = 0; stage <= 10; ++stage) {
    std::set<std::pair<int, int>> expected;
    for (const auto& part : Parts(Pixels(11, stage))) {
      int x0 = 99, x1 = -1;
      for (const auto& p : part) x0 = std::min(x0, p.first), x1 = std::max(x1, p.first);
      const int new_x0 = 17 - x1;
      for (const auto& [x, y] : part) expected.insert({new_x0 + (x - x0), y});
    }
    EXPECT_EQ(Pixels(12, 10 - stage), expected) << "stage " << stage;
  }
}

// Where the saver draws a sleeper's glyph relative to the sleeper's cell.
TEST_F(Atlas, SnoreGlyphsSitBesideTheHeadWithoutTouchingTheFigure) {
  struct Sleeper {
    int row, column, glyph_row, dx, dy;
  };
  const Sleeper sleepers[] = {
      {3, 2, 11, 24, -12}, {4, 2, 12, -8, -12}, {5, 9, 11, 32, 6},
      {6, 9, 12, 0, 6},    {7, 10, 12, -4, 6},  {8, 10, 11, 36, 6},
  };
  for (const Sleeper& s : sleepers) {
    const auto figure = Pixels(s.row, s.column);
    for (int stage = 0; stage <= 10; ++stage) {
      const int column = s.glyph_row == 11 ? stage : 10 - stage;
      for (const auto& [gx, gy] : Pixels(s.glyph_row, column)) {
        const int x = gx + s.dx, y = gy + s.dy;
        for (int ny = y - 1; ny <= y + 1; ++ny)
          for (int nx = x - 1; nx <= x + 1; ++nx)
            EXPECT_FALSE(figure.count({nx, ny})) << "row " << s.row << " stage " << stage;
      }
      // ... and near it: stage 0's dot is within a few pixels of the figure.
      if (stage == 0) {
        const auto [gx, gy] = *Pixels(s.glyph_row, column).begin();
        int nearest = 99;
        for (const auto& [fx, fy] : figure)
          nearest = std::min(nearest, std::max(std::abs(fx - (gx + s.dx)), std::abs(fy - (gy + s.dy))));
        EXPECT_LE(nearest, 5) << "row " << s.row;
      }
    }
  }
}

}  // namespace
}  // namespace nupe
