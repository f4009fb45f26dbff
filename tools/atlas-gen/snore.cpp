#include "snore.h"

namespace nupe::art {
namespace {

// The letter at each size it grows through. Small ones are one pixel thick;
// the full-size one has two-pixel bars and a two-pixel diagonal.
const std::vector<std::string> kZ3x3 = {
    "###",
    ".#.",
    "###",
};
const std::vector<std::string> kZ4x4 = {
    "####",
    "..#.",
    ".#..",
    "####",
};
const std::vector<std::string> kZ4x5 = {
    "####", "...#", "..#.", ".#..", "####",
};
const std::vector<std::string> kZ5x5 = {
    "#####", "...#.", "..#..", ".#...", "#####",
};
const std::vector<std::string> kZ6x6 = {
    "######", "....#.", "...#..", "..#...", ".#....", "######",
};
const std::vector<std::string> kZ6x7 = {
    "######", "######", "....#.", "...#..", "..#...", "######", "######",
};
const std::vector<std::string> kZ7x8 = {
    "#######", "#######", "....##.", "...##..", "..##...", ".##....", "#######", "#######",
};

// The full-size letter with only the pixels of a checkerboard left, thinned
// further at each step of the fade.
std::vector<std::string> Fading(int step) {
  std::vector<std::string> rows = kZ7x8;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      bool keep = (x + y) % 2 == 0;
      if (step >= 1) keep = keep && y % 2 == 0;
      if (step >= 2) keep = keep && (x + y) % 4 == 0;
      if (!keep) rows[y][x] = '.';
    }
  return rows;
}

const std::vector<std::string> kDot = {"#"};

}  // namespace

const std::vector<std::string>& FullSizeZ() { return kZ7x8; }

std::vector<GlyphStage> SnoreStages() {
  return {
      {{1, 16, kDot}},
      {{1, 14, kZ3x3}},
      {{1, 12, kZ4x4}},
      {{2, 11, kZ4x5}},
      {{3, 9, kZ5x5}},
      {{3, 8, kZ6x6}},
      {{4, 6, kZ6x7}},
      {{5, 5, kZ7x8}},
      // The big one drifts to the top and breaks up as a new one starts.
      {{6, 3, Fading(0)}, {1, 16, kDot}},
      {{6, 2, Fading(1)}, {1, 14, kZ3x3}},
      {{7, 1, Fading(2)}, {1, 12, kZ4x4}},
  };
}

GlyphStage MirroredStage(const GlyphStage& stage) {
  GlyphStage out = stage;
  for (GlyphPart& part : out) part.x = 17 - (part.x + part.width() - 1);
  return out;
}

}  // namespace nupe::art
