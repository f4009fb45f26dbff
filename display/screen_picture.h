#pragma once
// The screen's picture for the set-ups of all its monitors: read once,
// before the first monitor's display is taken (the saver's windows must not
// be in it), and cut into each monitor's own rectangle.
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace nupe {

// The rectangle `area` of `picture`, in its format; black where `area` lies
// outside it.
TBitmap PictureArea(const TBitmap& picture, const Rect& area);

class ScreenPicture {
 public:
  // `capture` reads the whole screen (false: it cannot be read, and each part
  // is black, in `blackFormat`); `parts` is how many monitors will ask for
  // theirs.
  ScreenPicture(std::function<bool(TBitmap&)> capture, TPixelFormat blackFormat, std::size_t parts);

  // The monitor's own rectangle of the screen's picture, which is read on
  // the first call. Once every part has been taken the picture is let go;
  // the last part that is the whole picture is the picture itself, not a
  // copy.
  TBitmap Part(const Rect& area);

 private:
  std::function<bool(TBitmap&)> capture_;
  TPixelFormat blackFormat_;
  std::size_t left_;
  bool read_ = false;
  std::optional<TBitmap> picture_;
};

}  // namespace nupe
