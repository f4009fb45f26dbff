#include "wayland/commit_damage.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace nupe::platform_detail {

namespace {

long long Area(const Rect& r) {
  return static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixels the bounding box of a and b covers beyond a and b themselves.
long long Added(const Rect& a, const Rect& b, const Rect& bounds) {
  const Rect overlap{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
  return Area(bounds) - Area(a) - Area(b) + (Empty(overlap) ? 0 : Area(overlap));
}

Rect Bounds(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

RegionSize MeasureRegion(const std::vector<Rect>& a, const std::vector<Rect>& b, RegionScratch& scratch) {
  std::vector<Rect>& all = scratch.All;
  all.clear();
  for (const std::vector<Rect>* list : {&a, &b})
    for (const Rect& r : *list)
      if (!Empty(r)) all.push_back(r);
  RegionSize size;
  if (all.empty()) return size;
  Rect bounds = all.front();
  std::vector<std::int32_t>& edges = scratch.Edges;
  edges.clear();
  for (const Rect& r : all) {
    bounds = Bounds(bounds, r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // Band by band: the spans that cover it, those that overlap or touch
  // joined; a band right under one with the same spans adds no rectangle.
  std::vector<std::pair<std::int32_t, std::int32_t>>&spans = scratch.Spans, &above = scratch.Above;
  above.clear();
  std::int32_t aboveBottom = std::numeric_limits<std::int32_t>::min();
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const std::int32_t top = edges[i], bottom = edges[i + 1];
    spans.clear();
    for (const Rect& r : all)
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    if (spans.empty()) continue;
    std::sort(spans.begin(), spans.end());
    std::size_t joined = 0;
    for (std::size_t k = 1; k < spans.size(); ++k) {
      if (spans[k].first <= spans[joined].second) {
        spans[joined].second = std::max(spans[joined].second, spans[k].second);
      } else {
        spans[++joined] = spans[k];
      }
    }
    spans.resize(joined + 1);
    for (const auto& span : spans) size.Repainted += static_cast<long long>(span.second - span.first) * (bottom - top);
    if (aboveBottom != top || spans != above) size.Rects += spans.size();
    std::swap(spans, above);
    aboveBottom = bottom;
  }
  if (size.Rects > CommitDamage::kMaxRects) size.Repainted = Area(bounds);
  return size;
}

const std::vector<Rect>& CommitDamage::Limit(const std::vector<Rect>& changed, std::int32_t height) {
  if (changed.size() <= kMaxRects && MeasureRegion(changed, previous_, measure_).Rects <= kMaxRects) {
    previous_.assign(changed.begin(), changed.end());
    return previous_;
  }
  // Each band's spans: the columns of the changed rectangles that reach into
  // it, those that overlap or touch joined.
  const auto top = [height](int band) {
    return static_cast<std::int32_t>(static_cast<long long>(height) * band / kBands);
  };
  for (int band = 0; band < kBands; ++band) {
    std::vector<Span>& spans = spans_[band];
    spans.clear();
    for (const Rect& r : changed)
      if (r.top < top(band + 1) && r.bottom > top(band)) spans.push_back(Span{r.left, r.right});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.Left < b.Left; });
    std::size_t joined = 0;
    for (std::size_t k = 1; k < spans.size(); ++k) {
      if (spans[k].Left <= spans[joined].Right) {
        spans[joined].Right = std::max(spans[joined].Right, spans[k].Right);
      } else {
        spans[++joined] = spans[k];
      }
    }
    if (!spans.empty()) spans.resize(joined + 1);
  }
  // The gaps between neighbours, the narrowest first: closing a gap adds
  // its width times the band's height, so the narrowest adds the least.
  gaps_.clear();
  for (int band = 0; band < kBands; ++band)
    for (std::size_t k = 1; k < spans_[band].size(); ++k)
      gaps_.push_back(Gap{spans_[band][k].Left - spans_[band][k - 1].Right, band, k});
  std::sort(gaps_.begin(), gaps_.end(), [](const Gap& a, const Gap& b) { return a.Width < b.Width; });
  std::size_t spans = 0;
  for (const auto& band : spans_) spans += band.size();
  // As many spans as the limit allows, fewer while the region with the
  // commit before's holds too many.
  for (std::size_t wanted = kMaxRects;; --wanted) {
    for (int band = 0; band < kBands; ++band) closed_[band].assign(spans_[band].size(), false);
    for (std::size_t g = 0; g + wanted < spans && g < gaps_.size(); ++g) closed_[gaps_[g].Band][gaps_[g].Index] = true;
    current_.clear();
    for (int band = 0; band < kBands; ++band) {
      for (std::size_t k = 0; k < spans_[band].size(); ++k) {
        if (closed_[band][k]) {
          current_.back().right = spans_[band][k].Right;
        } else {
          current_.push_back(Rect{spans_[band][k].Left, top(band), spans_[band][k].Right, top(band + 1)});
        }
      }
    }
    if (wanted <= kBands || MeasureRegion(current_, previous_, measure_).Rects <= kMaxRects) break;
  }
  // A few changes may repaint less merged as they lie.
  if (changed.size() <= kMaxFreeMerge) {
    free_.assign(changed.begin(), changed.end());
    MergeFreely(free_);
    if (MeasureRegion(free_, previous_, measure_).Repainted < MeasureRegion(current_, previous_, measure_).Repainted)
      std::swap(free_, current_);
  }
  std::swap(previous_, current_);
  return previous_;
}

void CommitDamage::MergeFreely(std::vector<Rect>& rects) const {
  while (rects.size() > 1 &&
         (rects.size() > kMaxRects || MeasureRegion(rects, previous_, measure_).Rects > kMaxRects)) {
    std::size_t bi = 0, bj = 1;
    long long best = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long c = Added(rects[i], rects[j], Bounds(rects[i], rects[j]));
        if (c < best) {
          best = c;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = Bounds(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace nupe::platform_detail
