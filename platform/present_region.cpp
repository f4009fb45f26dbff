#include "platform/present_region.h"

#include <algorithm>
#include <utility>

namespace nupe::platform_detail {

namespace {

// How many rectangles after each one (by their tops) are tried as its
// partner when rectangles must be joined.
constexpr std::size_t kPartners = 8;
// Rounds of joining before the rectangles are sent as they are.
constexpr int kMaxRounds = 16;

std::int64_t Area(const Rect& r) {
  return static_cast<std::int64_t>(r.right - r.left) * static_cast<std::int64_t>(r.bottom - r.top);
}
bool Meet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Holds(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}
Rect Bounds(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
Rect Common(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
bool ByTop(const Rect& a, const Rect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; }

}  // namespace

void ChangeRegion::Reset(std::int32_t width, std::int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  all_ = false;
  marks_.clear();
  out_.clear();
  for (std::vector<Rect>* v : {&marks_, &out_, &done_, &pending_, &again_}) v->reserve(2048);
  joins_.reserve(kPartners * 2048);
  used_.reserve(2048);
}

void ChangeRegion::Mark(const Rect& r) {
  const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_), std::min(r.bottom, height_)};
  if (c.left >= c.right || c.top >= c.bottom || all_) return;
  marks_.push_back(c);
}

void ChangeRegion::MarkAll() {
  if (width_ == 0 || height_ == 0) return;
  all_ = true;
  marks_.clear();
}

// One rectangle into the rectangles still open (out_): it grows into the
// bounds of one it overlaps where that is cheap, and is cut around it
// otherwise; its pieces go the same way.
void ChangeRegion::Place(const Rect& first) {
  pending_.clear();
  pending_.push_back(first);
  while (!pending_.empty()) {
    Rect r = pending_.back();
    pending_.pop_back();
    bool keep = true;
    for (std::size_t i = 0; i < out_.size();) {
      const Rect q = out_[i];
      if (!Meet(q, r)) {
        ++i;
        continue;
      }
      if (Holds(q, r)) {
        keep = false;
        break;
      }
      const Rect bounds = Bounds(q, r);
      if (Holds(r, q) || Area(bounds) - (Area(q) + Area(r) - Area(Common(q, r))) <= kRectangleCost) {
        out_[i] = out_.back();
        out_.pop_back();
        r = bounds;  // grown: it may meet ones already passed, or done
        // Only the done ones that reach below its top can (done_ is in the
        // order of their bottoms); those it meets are open again.
        const auto from = std::upper_bound(done_.begin(), done_.end(), r.top,
                                           [](std::int32_t top, const Rect& d) { return top < d.bottom; });
        auto kept = from;
        for (auto k = from; k != done_.end(); ++k) {
          if (Meet(*k, r)) {
            out_.push_back(*k);
          } else {
            *kept++ = *k;
          }
        }
        done_.erase(kept, done_.end());
        i = 0;
        continue;
      }
      // The pieces of r around q, above, below, left and right of it.
      const std::int32_t top = std::max(r.top, q.top), bottom = std::min(r.bottom, q.bottom);
      if (r.top < q.top) pending_.push_back(Rect{r.left, r.top, r.right, q.top});
      if (q.bottom < r.bottom) pending_.push_back(Rect{r.left, q.bottom, r.right, r.bottom});
      if (r.left < q.left) pending_.push_back(Rect{r.left, top, q.left, bottom});
      if (q.right < r.right) pending_.push_back(Rect{q.right, top, r.right, bottom});
      keep = false;
      break;
    }
    if (keep) out_.push_back(r);
  }
}

// A sweep down the picture: the rectangles open are those that reach below
// the top of the one placed; the others are done, as nothing placed later
// can reach them.
void ChangeRegion::Gather(std::vector<Rect>& from) {
  std::sort(from.begin(), from.end(), ByTop);
  out_.clear();
  done_.clear();
  for (const Rect& r : from) {
    for (std::size_t i = 0; i < out_.size();) {
      if (out_[i].bottom <= r.top) {
        // Into done_ in the order of the bottoms: most come after all the
        // others, as the sweep goes down.
        done_.push_back(out_[i]);
        for (std::size_t k = done_.size() - 1; k > 0 && done_[k - 1].bottom > done_[k].bottom; --k)
          std::swap(done_[k - 1], done_[k]);
        out_[i] = out_.back();
        out_.pop_back();
      } else {
        ++i;
      }
    }
    Place(r);
  }
  out_.insert(out_.end(), done_.begin(), done_.end());
}

void ChangeRegion::Reduce() {
  for (int round = 0; out_.size() > kMaxRectangles; ++round) {
    if (round == kMaxRounds) return;  // as many as are left
    std::sort(out_.begin(), out_.end(), ByTop);
    const std::size_t n = out_.size();
    joins_.clear();
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < std::min(n, a + 1 + kPartners); ++b)
        joins_.push_back(Join{Area(Bounds(out_[a], out_[b])) - Area(out_[a]) - Area(out_[b]),
                              static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)});
    std::sort(joins_.begin(), joins_.end(), [](const Join& x, const Join& y) {
      return x.cost != y.cost ? x.cost < y.cost : (x.a != y.a ? x.a < y.a : x.b < y.b);
    });
    used_.assign(n, 0);
    again_.clear();
    std::size_t joined = 0;
    for (const Join& j : joins_) {
      if (joined == n - kMaxRectangles) break;
      if (used_[j.a] || used_[j.b]) continue;
      used_[j.a] = used_[j.b] = 1;
      again_.push_back(Bounds(out_[j.a], out_[j.b]));
      ++joined;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (!used_[i]) again_.push_back(out_[i]);
    // The bounds may overlap others now: they are joined or cut as marks are.
    Gather(again_);
  }
}

const std::vector<Rect>& ChangeRegion::Take() {
  if (all_) {
    out_.assign(1, Rect{0, 0, width_, height_});
  } else if (marks_.empty()) {
    out_.clear();
  } else {
    Gather(marks_);
    Reduce();
  }
  marks_.clear();
  all_ = false;
  return out_;
}

}  // namespace nupe::platform_detail
