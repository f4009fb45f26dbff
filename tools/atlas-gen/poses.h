#pragma once
// The figure rows of the atlas, facing right, one pose per cell. The rows
// facing left are mirrored from these when the atlas is put together.
#include <vector>

#include "skeleton.h"

namespace nupe::art {

struct PoseRow {
  int row;                  // atlas row, 1-based
  std::vector<Pose> poses;  // column 0 onward
};

std::vector<PoseRow> FigureRows();

}  // namespace nupe::art
