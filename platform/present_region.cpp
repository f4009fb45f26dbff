#include "platform/present_region.h"

#include <algorithm>

namespace nupe::platform_detail {

namespace {

// More rectangles than this and the whole picture is sent instead: by then
// the rectangles would cost more than the pixels between them.
constexpr std::size_t kMaxRectangles = 4096;

}  // namespace

void ChangeRegion::Reset(std::int32_t width, std::int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTile - 1) / kTile;
  rows_ = (height_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
  first_.assign(static_cast<std::size_t>(rows_), columns_);
  last_.assign(static_cast<std::size_t>(rows_), 0);
  out_.clear();
  out_.reserve(kMaxRectangles);
  open_.clear();
  next_.clear();
  open_.reserve(static_cast<std::size_t>(columns_ / 2 + 1));
  next_.reserve(static_cast<std::size_t>(columns_ / 2 + 1));
  empty_ = true;
  all_ = false;
  top_ = rows_;
  bottom_ = 0;
}

void ChangeRegion::Mark(const Rect& r) {
  const std::int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  const std::int32_t right = std::min(r.right, width_), bottom = std::min(r.bottom, height_);
  if (left >= right || top >= bottom || all_) return;
  const std::int32_t c0 = left / kTile, c1 = (right - 1) / kTile + 1;
  const std::int32_t r0 = top / kTile, r1 = (bottom - 1) / kTile + 1;
  for (std::int32_t row = r0; row < r1; ++row) {
    std::fill_n(tiles_.begin() + static_cast<std::ptrdiff_t>(row) * columns_ + c0, c1 - c0, std::uint8_t{1});
    first_[static_cast<std::size_t>(row)] = std::min(first_[static_cast<std::size_t>(row)], c0);
    last_[static_cast<std::size_t>(row)] = std::max(last_[static_cast<std::size_t>(row)], c1);
  }
  top_ = std::min(top_, r0);
  bottom_ = std::max(bottom_, r1);
  empty_ = false;
}

void ChangeRegion::MarkAll() {
  if (width_ == 0 || height_ == 0) return;
  all_ = true;
  empty_ = false;
}

const std::vector<Rect>& ChangeRegion::Take() {
  out_.clear();
  // Tile units until the end, then pixels clipped to the picture.
  auto toPixels = [&](Rect t) {
    return Rect{t.left * kTile, t.top * kTile, std::min(t.right * kTile, width_), std::min(t.bottom * kTile, height_)};
  };
  bool whole = all_;
  if (!whole && !empty_) {
    open_.clear();
    for (std::int32_t row = top_; row < bottom_ && !whole; ++row) {
      std::uint8_t* tiles = tiles_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
      // Only the stretch of the row that was marked is walked.
      const std::int32_t from = first_[static_cast<std::size_t>(row)], to = last_[static_cast<std::size_t>(row)];
      first_[static_cast<std::size_t>(row)] = columns_;
      last_[static_cast<std::size_t>(row)] = 0;
      next_.clear();
      std::size_t i = 0;
      for (std::int32_t c = from; c < to;) {
        if (!tiles[c]) {
          ++c;
          continue;
        }
        const std::int32_t c0 = c;
        while (c < to && tiles[c]) tiles[c++] = 0;
        // Runs of the row above that end before this one starts, or begin
        // at it with another extent, grow no more.
        while (i < open_.size() && open_[i].left < c0) out_.push_back(toPixels(open_[i++]));
        if (i < open_.size() && open_[i].left == c0 && open_[i].right == c) {
          Rect grown = open_[i++];
          grown.bottom = row + 1;
          next_.push_back(grown);
        } else {
          next_.push_back(Rect{c0, row, c, row + 1});
        }
      }
      while (i < open_.size()) out_.push_back(toPixels(open_[i++]));
      open_.swap(next_);
      if (out_.size() + open_.size() > kMaxRectangles) whole = true;
    }
    for (const Rect& t : open_) out_.push_back(toPixels(t));
    open_.clear();
  }
  if (whole) {
    if (top_ < bottom_) {  // marks left in the rows not walked
      std::fill(tiles_.begin() + static_cast<std::ptrdiff_t>(top_) * columns_,
                tiles_.begin() + static_cast<std::ptrdiff_t>(bottom_) * columns_, std::uint8_t{0});
      std::fill(first_.begin() + top_, first_.begin() + bottom_, columns_);
      std::fill(last_.begin() + top_, last_.begin() + bottom_, 0);
    }
    out_.clear();
    out_.push_back(Rect{0, 0, width_, height_});
  }
  empty_ = true;
  all_ = false;
  top_ = rows_;
  bottom_ = 0;
  return out_;
}

}  // namespace nupe::platform_detail
