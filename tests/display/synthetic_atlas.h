#pragma once
// Small monochrome atlases for colouring tests: a few shapes placed where the
// rules are tested (cell edges, the split line, a lone dot).
#include "display/atlas.h"
#include "platform/bitmap.h"

namespace nupe::test {

inline void Line(TBitmap& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) b.Canvas().SetPixel(x, y, 0xFFFFFF);
}

// White on black, with the colour table white-first so that nothing may
// lean on the table's order.
inline TBitmap SyntheticAtlas() {
  TBitmap b(kAtlasWidth, kAtlasHeight, pf1bit);
  const COLORREF table[2] = {0xFFFFFF, 0x000000};
  b.SetPalette(table);
  b.Canvas().Brush.Color = 0;
  b.Canvas().FillRect({0, 0, kAtlasWidth, kAtlasHeight});
  // Row 1, column 0: a stick figure, head 8 across on lines 2-9, feet on 32.
  Line(b, 16, 2, 23, 2);
  Line(b, 16, 9, 23, 9);
  Line(b, 15, 3, 15, 8);
  Line(b, 24, 3, 24, 8);
  Line(b, 20, 10, 20, 22);
  Line(b, 12, 14, 28, 14);
  for (int i = 0; i < 10; ++i) {
    b.Canvas().SetPixel(20 - i, 23 + i, 0xFFFFFF);
    b.Canvas().SetPixel(20 + i / 2, 23 + i, 0xFFFFFF);
  }
  // Row 1, column 3: a stroke on the cell's last usable column (x = 48).
  Line(b, 150 + 48, 5, 150 + 48, 20);
  // Row 10, column 19: a stroke on the last usable line (32), just above
  // the split line.
  Line(b, 950 + 10, 9 * 34 + 32, 950 + 30, 9 * 34 + 32);
  // Row 11, column 0: glyph stage 0, the lone dot at (1, 16).
  b.Canvas().SetPixel(1, kGlyphTop + 16, 0xFFFFFF);
  // Row 12, column 5: a small z.
  Line(b, 250 + 10, 374 + 10, 250 + 12, 374 + 10);
  b.Canvas().SetPixel(250 + 11, 374 + 11, 0xFFFFFF);
  Line(b, 250 + 10, 374 + 12, 250 + 12, 374 + 12);
  return b;
}

}  // namespace nupe::test
