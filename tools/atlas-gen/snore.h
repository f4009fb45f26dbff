#pragma once
// The snore glyph: eleven stages of a "z" that grows and rises beside a
// sleeper's head, then fades at the top while the next one starts.
#include <string>
#include <vector>

namespace nupe::art {

// One shape of a stage, placed by its top-left corner in the glyph cell.
struct GlyphPart {
  int x, y;
  std::vector<std::string> rows;  // '#' is lit

  int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
  int height() const { return static_cast<int>(rows.size()); }
};

using GlyphStage = std::vector<GlyphPart>;

constexpr int kSnoreStages = 11;

// The letter at full size, 7 wide and 8 high.
const std::vector<std::string>& FullSizeZ();

// Stages 0 to 10 as they are drawn to the right of a head.
std::vector<GlyphStage> SnoreStages();

// The same stage for the left of a head: each part moves to its mirrored
// place (x becomes 17 - x) but keeps its own shape, so the letter still reads.
GlyphStage MirroredStage(const GlyphStage& stage);

}  // namespace nupe::art
