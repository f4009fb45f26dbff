#include "saver/drawing.h"

#include <algorithm>

namespace nupe {

namespace {

// ClipCell's body, here to be inlined into DrawCell, which runs for every
// cell of every frame.
inline ClippedCell Clip(std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column, std::int32_t W,
                        std::int32_t H) {
  ClippedCell cell;
  cell.Source = Rect{kCellWidth * column, kCellHeight * row - kCellHeight, kCellWidth * column + kCellWidth,
                     kCellHeight * row};
  std::int32_t dx = x - 1;
  std::int32_t dy = y - 1;

  if (dx <= -kCellWidth) return cell;
  if (dx < 0) {
    cell.Source.left -= dx;
    dx = 0;
  }
  if (dx >= W) return cell;
  // What is left of the cell's width, so that a screen narrower than a cell
  // (a manager's small window) clips it at both edges.
  const std::int32_t width = cell.Source.right - cell.Source.left;
  if (dx + width > W) cell.Source.right -= dx + width - W;

  if (dy <= -kCellHeight) return cell;
  if (dy < 0) {
    cell.Source.top -= dy;
    dy = 0;
  }
  if (dy >= H) return cell;
  const std::int32_t height = cell.Source.bottom - cell.Source.top;
  if (dy + height > H) cell.Source.bottom -= dy + height - H;

  cell.Drawn = true;
  cell.X = dx;
  cell.Y = dy;
  return cell;
}

}  // namespace

ClippedCell ClipCell(std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column, std::int32_t W,
                     std::int32_t H) {
  return Clip(x, y, row, column, W, H);
}

namespace {

Rect Times(const Rect& r, std::int32_t n) { return Rect{r.left * n, r.top * n, r.right * n, r.bottom * n}; }

}  // namespace

bool DrawCell(const DrawTarget& target, std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column) {
  ClippedCell cell = Clip(x, y, row, column, target.W, target.H);
  if (!cell.Drawn || !target.DisplayExists) return true;
  const std::int32_t n = target.Scale;
  if (n > 1) {
    cell.Source = Times(cell.Source, n);
    cell.X *= n;
    cell.Y *= n;
  }
  if (target.Drawn) {
    // The cell's ink on the screen: its ink box where the cell's top left
    // pixel lands, within the screen (which is all the clipping does).
    Rect onScreen{};
    if (target.Ink) {
      const Rect ink = target.Ink->OfCell(row, column);
      const std::int32_t left = std::max(x - 1 + ink.left, 0), top = std::max(y - 1 + ink.top, 0);
      const std::int32_t right = std::min(x - 1 + ink.right, target.W);
      const std::int32_t bottom = std::min(y - 1 + ink.bottom, target.H);
      if (left < right && top < bottom) onScreen = Times(Rect{left, top, right, bottom}, n);
    }
    target.Drawn->Add(cell.X, cell.Y, cell.Source, onScreen);
  }
  return target.BackBuffer->Copy(Point{cell.X, cell.Y}, *target.Atlas, cell.Source, true) == DisplayStatus::Ok;
}

bool SnoreGlyph(const Figure& figure, std::int32_t shakeX, std::int32_t shakeY, GlyphCell& glyph) {
  if (figure.Snore <= 0) return false;
  const std::int32_t px = figure.X + shakeX;
  const std::int32_t py = figure.Y + shakeY;
  const std::int32_t right = figure.Snore / 10;      // row 11: the stages left to right
  const std::int32_t left = 10 - figure.Snore / 10;  // row 12: the same stages in reverse
  switch (figure.State) {
    case StandRight: glyph = {px + 24, py - 12, kGlyphRowRight, right}; return true;
    case StandLeft: glyph = {px - 8, py - 12, kGlyphRowLeft, left}; return true;
    case FallForwardRight: glyph = {px + 32, py + 6, kGlyphRowRight, right}; return true;
    case FallForwardLeft: glyph = {px, py + 6, kGlyphRowLeft, left}; return true;
    case FallBackRight: glyph = {px - 4, py + 6, kGlyphRowLeft, left}; return true;
    case FallBackLeft: glyph = {px + 36, py + 6, kGlyphRowRight, right}; return true;
    default: return false;
  }
}

bool DrawSnore(const DrawTarget& target, const Figure& figure, std::int32_t shakeX, std::int32_t shakeY) {
  GlyphCell glyph;
  if (!SnoreGlyph(figure, shakeX, shakeY, glyph)) return true;
  return DrawCell(target, glyph.X, glyph.Y, glyph.Row, glyph.Column);
}

bool DrawFigures(const DrawTarget& target, const Crowd& crowd, std::int32_t count) {
  bool ok = true;
  for (std::int32_t i = 0; i < count; ++i) {
    const Figure& figure = crowd[i];
    if (!DrawCell(target, figure.X, figure.Y, figure.State, figure.Pose)) ok = false;
  }
  return ok;
}

}  // namespace nupe
