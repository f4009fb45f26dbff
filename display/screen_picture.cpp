#include "display/screen_picture.h"

#include <algorithm>
#include <utility>

namespace nupe {

TBitmap PictureArea(const TBitmap& picture, const Rect& area) {
  TBitmap part(std::max(area.right - area.left, 0), std::max(area.bottom - area.top, 0), picture.PixelFormat());
  part.SetPalette(picture.Palette());
  BitBlt(part.Canvas().Handle(), 0, 0, part.Width(), part.Height(), picture.Canvas().Handle(), area.left, area.top,
         SRCCOPY);
  return part;
}

ScreenPicture::ScreenPicture(std::function<bool(TBitmap&)> capture, TPixelFormat blackFormat, std::size_t parts)
    : capture_(std::move(capture)), blackFormat_(blackFormat), left_(parts) {}

TBitmap ScreenPicture::Part(const Rect& area) {
  if (!read_) {
    read_ = true;
    TBitmap whole;
    if (capture_ && capture_(whole)) picture_ = std::move(whole);
  }
  const bool last = left_ <= 1;
  if (left_ > 0) --left_;
  if (!picture_) return TBitmap(std::max(area.right - area.left, 0), std::max(area.bottom - area.top, 0), blackFormat_);
  const bool whole = area.left == 0 && area.top == 0 && area.right == picture_->Width() &&
                     area.bottom == picture_->Height();
  if (last && whole) {
    TBitmap picture = std::move(*picture_);
    picture_.reset();
    return picture;
  }
  TBitmap part = PictureArea(*picture_, area);
  if (last) picture_.reset();
  return part;
}

}  // namespace nupe
