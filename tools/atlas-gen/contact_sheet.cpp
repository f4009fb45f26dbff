#include "contact_sheet.h"

#include <string>

#include "atlas.h"

namespace nupe::art {
namespace {

using picture::Rgb;
using picture::RgbRaster;

constexpr int kScale = 4;
constexpr int kGap = 2;
constexpr int kLabel = 28;

constexpr Rgb kPaper{90, 90, 100};
constexpr Rgb kGround{16, 16, 22};
constexpr Rgb kMarginTint{52, 18, 18};
constexpr Rgb kGuide{26, 44, 26};
constexpr Rgb kFigure{255, 255, 255};
constexpr Rgb kGlyph{120, 230, 255};
constexpr Rgb kInk{255, 255, 255};

// Digits of three by five pixels, for the labels.
constexpr const char* kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

void Number(RgbRaster& sheet, int x, int y, int value, int size) {
  const std::string text = std::to_string(value);
  for (char c : text) {
    const int d = c - '0';
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[d][row][col] == '#')
          for (int sy = 0; sy < size; ++sy)
            for (int sx = 0; sx < size; ++sx) sheet.set(x + col * size + sx, y + row * size + sy, kInk);
    x += 4 * size;
  }
}

void Block(RgbRaster& sheet, int x, int y, int w, int h, Rgb colour) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) sheet.set(x + i, y + j, colour);
}

}  // namespace

picture::RgbRaster ContactSheet(const picture::Raster& atlas) {
  const int cell_w = kCellWidth * kScale, cell_h = kCellHeight * kScale;
  RgbRaster sheet(kLabel + kColumns * (cell_w + kGap) + kGap, kLabel + kRows * (cell_h + kGap) + kGap, kPaper);
  for (int c = 0; c < kColumns; ++c) Number(sheet, kLabel + c * (cell_w + kGap) + cell_w / 2 - 6, 6, c, 3);
  for (int r = 1; r <= kRows; ++r) Number(sheet, 2, kLabel + (r - 1) * (cell_h + kGap) + cell_h / 2 - 8, r, 3);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const int ox = kLabel + kGap + c * (cell_w + kGap), oy = kLabel + kGap + (r - 1) * (cell_h + kGap);
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
          Rgb colour = kGround;
          if (x == 0 || y == 0 || x == kCellWidth - 1 || y == kCellHeight - 1) colour = kMarginTint;
          else if (r <= 10 && (y == 2 || y == 32)) colour = kGuide;
          if (atlas.at(c * kCellWidth + x, (r - 1) * kCellHeight + y)) colour = r <= 10 ? kFigure : kGlyph;
          Block(sheet, ox + x * kScale, oy + y * kScale, kScale, kScale, colour);
        }
    }
  return sheet;
}

picture::RgbRaster SnoreSheet(const picture::Raster& atlas) {
  // Figure row and column, glyph row, and the glyph cell's offset from the
  // figure's cell, as the saver draws them.
  struct Sleeper {
    int row, column, glyph_row, dx, dy;
  };
  constexpr Sleeper kSleepers[] = {
      {3, 2, 11, 24, -12}, {4, 2, 12, -8, -12}, {5, 9, 11, 32, 6},
      {6, 9, 12, 0, 6},    {7, 10, 12, -4, 6},  {8, 10, 11, 36, 6},
  };
  constexpr int kScale2 = 3;
  constexpr int kLeft = 12, kTop = 16;  // room for glyphs left of and above the cell
  constexpr int kW = kCellWidth + 2 * kLeft, kH = kCellHeight + kTop;
  const int tile_w = kW * kScale2 + kGap, tile_h = kH * kScale2 + kGap;
  RgbRaster out(kLabel + 11 * tile_w + kGap, kLabel + 6 * tile_h + kGap, kPaper);
  for (int k = 0; k < 11; ++k) Number(out, kLabel + k * tile_w + tile_w / 2 - 6, 6, k, 3);
  for (int s = 0; s < 6; ++s) {
    const Sleeper& z = kSleepers[s];
    Number(out, 2, kLabel + s * tile_h + tile_h / 2 - 8, z.row, 3);
    for (int k = 0; k < 11; ++k) {
      const int glyph_column = z.glyph_row == 11 ? k : 10 - k;
      const int ox = kLabel + kGap + k * tile_w, oy = kLabel + kGap + s * tile_h;
      Block(out, ox, oy, kW * kScale2, kH * kScale2, kGround);
      auto plot = [&](int x, int y, Rgb colour) {
        if (x >= -kLeft && x < kCellWidth + kLeft && y >= -kTop && y < kCellHeight)
          Block(out, ox + (x + kLeft) * kScale2, oy + (y + kTop) * kScale2, kScale2, kScale2, colour);
      };
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
          if (atlas.at(glyph_column * kCellWidth + x, (z.glyph_row - 1) * kCellHeight + y))
            plot(x + z.dx, y + z.dy, kGlyph);
        }
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
          if (atlas.at(z.column * kCellWidth + x, (z.row - 1) * kCellHeight + y)) plot(x, y, kFigure);
    }
  }
  return out;
}

}  // namespace nupe::art
