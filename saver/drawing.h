#pragma once
// Putting the crowd into the back buffer: one atlas cell clipped at the screen
// edges, a figure's snore glyph, and the figures in their sorted order.
#include <cstdint>

#include "crowd/figure.h"
#include "display/atlas.h"
#include "platform/display.h"
#include "saver/frame_history.h"

namespace nupe {

// What drawing needs of the saver window: the two surfaces, whether the
// display is set up, the crowd's screen size, and the record of the back
// buffer's cells. With a Scale N above 1 the crowd's screen is 1/N of the
// back buffer and the atlas N times larger: a cell is clipped on the crowd's
// screen, then every position and size of it is multiplied by N.
struct DrawTarget {
  Surface* BackBuffer = nullptr;
  Surface* Atlas = nullptr;
  bool DisplayExists = false;
  std::int32_t W = 0;
  std::int32_t H = 0;
  BufferContents* Drawn = nullptr;  // when set, every cell copied is noted here
  const AtlasInk* Ink = nullptr;    // the atlas's ink, for the notes; none: they note no ink
  std::int32_t Scale = 1;
};

// Where a cell goes after clipping: the part of the atlas to copy and the
// back-buffer point it lands on. `Drawn` is false for a cell entirely off
// the screen.
struct ClippedCell {
  bool Drawn = false;
  Rect Source;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
ClippedCell ClipCell(std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column, std::int32_t W,
                     std::int32_t H);

// Copies cell (row, column) with its top-left pixel at (x − 1, y − 1),
// skipping the atlas's transparent colour. False when the copy failed (the
// caller then asks the program to end and goes on with the frame); a cell
// off the screen, or no display, is no failure.
bool DrawCell(const DrawTarget& target, std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column);

// The glyph's position, row and column for a snoring figure in states 3..8,
// shifted by the frame's shake; false when the figure shows none.
struct GlyphCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Row = 0;
  std::int32_t Column = 0;
};
bool SnoreGlyph(const Figure& figure, std::int32_t shakeX, std::int32_t shakeY, GlyphCell& glyph);

// Draws the figure's snore glyph, if it has one. False when the copy failed.
bool DrawSnore(const DrawTarget& target, const Figure& figure, std::int32_t shakeX, std::int32_t shakeY);

// Every live figure at its own X and Y, in array order (sort first): a
// figure lower on the screen covers one above it. False if any copy failed;
// the remaining cells are still drawn.
bool DrawFigures(const DrawTarget& target, const Crowd& crowd, std::int32_t count);

}  // namespace nupe
