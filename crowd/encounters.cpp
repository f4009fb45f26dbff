// The encounter pass and the sort by height.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "crowd/crowd.h"

namespace nupe {
namespace {

// Two figures meet when their rows are at most kMeetingRows apart and the
// one on the right stands kMeetingNearest to kMeetingFarthest pixels right
// of the other.
constexpr std::int64_t kMeetingRows = 5;
constexpr std::int64_t kMeetingNearest = 4;
constexpr std::int64_t kMeetingFarthest = 15;

inline bool InMeetingRange(std::int64_t dx) { return dx >= kMeetingNearest && dx <= kMeetingFarthest; }

inline bool IsDown(const Figure& f) { return f.State >= FallForwardRight && f.Pose >= 5; }
inline bool IsStanding(std::int32_t state) { return state == StandRight || state == StandLeft; }

// A walker trips over a figure that is down.
inline std::int32_t TripEvent(std::int32_t step, RandomGenerator& rng) {
  if (step <= 3) return EvFallForward;
  return rng.Random(5) >= 1 ? EvFallForward : EvHandspring;
}

// The rules for one pair, A on the left and B on the right.
void Meet(Figure& a, Figure& b, RandomGenerator& rng) {
  const std::int32_t sa = a.State;
  const std::int32_t sb = b.State;
  if ((sa == WalkRight && sb == WalkLeft) || (sa == WalkLeft && sb == WalkRight)) {
    if (a.Step - b.Step >= 2) {
      b.Event = EvFallBack;
      b.Step = a.Step;
      a.Event = EvPush;
    } else if (b.Step - a.Step >= 2) {
      a.Event = EvFallBack;
      a.Step = b.Step;
      b.Event = EvPush;
    } else {
      a.Event = EvFallBack;
      b.Event = EvFallBack;
      std::swap(a.Step, b.Step);
    }
  } else if (sa == WalkRight && sb == WalkRight) {
    if (a.Step > b.Step) {
      b.Event = EvFallForward;
      b.Step = a.Step;
      a.Event = EvPush;
    }
  } else if (sa == WalkLeft && sb == WalkLeft) {
    if (b.Step > a.Step) {
      a.Event = EvFallForward;
      a.Step = b.Step;
      b.Event = EvPush;
    }
  } else if (sa == WalkRight && sb >= FallForwardRight) {
    if (IsDown(b)) {
      a.Event = TripEvent(a.Step, rng);
      if (a.Step >= 2) b.Event = EvDisturb;
    }
  } else if (sa >= FallForwardRight && sb == WalkLeft) {
    if (IsDown(a)) {
      b.Event = TripEvent(b.Step, rng);
      if (b.Step >= 2) a.Event = EvDisturb;
    }
  } else if (sa == WalkRight && IsStanding(sb)) {
    b.Step = a.Step;
    b.Event = sb == StandRight ? EvFallForward : EvFallBack;
    a.Event = EvPush;
  } else if (IsStanding(sa) && sb == WalkLeft) {
    a.Step = b.Step;
    a.Event = sa == StandRight ? EvFallBack : EvFallForward;
    b.Event = EvPush;
  }
}

// Horizontal position for the distance test: the left-facing falls are drawn
// kLeftFacingShift pixels left of where the figure stands.
inline std::int64_t EffectiveX(const Figure& f) {
  const bool shifted = f.State == FallForwardLeft || f.State == FallBackLeft;
  return static_cast<std::int64_t>(f.X) + (shifted ? kLeftFacingShift : 0);
}

}  // namespace

namespace {

// The pass for a crowd packed so tightly that its pairs in range overflow the
// list below: for each A in array order, the B within kMeetingRows rows that
// are in range, gathered through a Y-ordered index and walked in array order.
// Out of line, so that its scratch arrays never share one stack frame with
// the common pass's (each stays well under 16 kB).
[[gnu::noinline]] void ResolveRowByRow(Crowd& crowd, std::int32_t count, RandomGenerator& rng) {
  std::array<std::int64_t, kCrowdSize> ex;     // effective X, by array index
  std::array<std::int64_t, kCrowdSize> ys;     // Y, by position in `order`
  std::array<std::int16_t, kCrowdSize> order;  // array indices by (Y, index)
  std::array<std::int16_t, kCrowdSize> place;  // position in `order`, by array index
  std::array<std::int16_t, kCrowdSize> met;    // the B of one A

  // After the first frame the crowd comes sorted by Y, and the insertion
  // below does no work.
  for (std::int32_t k = 0; k < count; ++k) {
    const Figure& f = crowd[k];
    ex[k] = EffectiveX(f);
    const std::int64_t y = f.Y;
    std::int32_t q = k;
    while (q > 0 && ys[q - 1] > y) {
      ys[q] = ys[q - 1];
      order[q] = order[q - 1];
      --q;
    }
    ys[q] = y;
    order[q] = static_cast<std::int16_t>(k);
  }
  for (std::int32_t q = 0; q < count; ++q) place[order[q]] = static_cast<std::int16_t>(q);

  for (std::int32_t i = 0; i < count; ++i) {
    Figure& a = crowd[i];
    if (a.Event != EvNone) continue;
    const std::int32_t p = place[i];
    const std::int64_t ya = ys[p];
    const std::int64_t xa = ex[i];
    std::int32_t n = 0;
    for (std::int32_t q = p - 1; q >= 0 && ys[q] >= ya - kMeetingRows; --q) {
      if (InMeetingRange(ex[order[q]] - xa)) met[n++] = order[q];
    }
    for (std::int32_t q = p + 1; q < count && ys[q] <= ya + kMeetingRows; ++q) {
      if (InMeetingRange(ex[order[q]] - xa)) met[n++] = order[q];
    }
    if (n == 0) continue;
    for (std::int32_t u = 1; u < n; ++u) {
      const std::int16_t b = met[u];
      std::int32_t v = u;
      while (v > 0 && met[v - 1] > b) {
        met[v] = met[v - 1];
        --v;
      }
      met[v] = b;
    }
    for (std::int32_t u = 0; u < n && a.Event == EvNone; ++u) {
      Figure& b = crowd[met[u]];
      if (b.Event == EvNone) Meet(a, b, rng);
    }
  }
}

constexpr std::int32_t kIndexBits = 9;
static_assert((1 << kIndexBits) >= kCrowdSize);
constexpr std::int32_t kMaxPairs = 2048;

}  // namespace

// Only pairs whose rows are within kMeetingRows of each other and whose
// effective positions are kMeetingNearest to kMeetingFarthest apart can meet, and that geometry (X, Y, State) does
// not change during the pass; only Event and Step do. So the pass lists the
// ordered pairs in range, sorts them into the order of a pass over every
// ordered pair (A's index, then B's), and walks them with the same event
// tests, as they stand at that moment: the same meetings, the same draws.
void ResolveEncounters(Crowd& crowd, std::int32_t count, RandomGenerator& rng) {
  if (count < 2) return;
  // Y, effective X and index, ordered by Y.
  std::array<std::int32_t, kCrowdSize> ys;
  std::array<std::int64_t, kCrowdSize> xs;
  std::array<std::int16_t, kCrowdSize> ids;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t y = crowd[k].Y;
    std::int32_t q = k;
    for (; q > 0 && ys[q - 1] > y; --q) {  // after the first frame the crowd comes sorted
      ys[q] = ys[q - 1];
      xs[q] = xs[q - 1];
      ids[q] = ids[q - 1];
    }
    ys[q] = y;
    xs[q] = EffectiveX(crowd[k]);
    ids[q] = static_cast<std::int16_t>(k);
  }

  // Each pair within kMeetingRows rows is seen once, from the one higher up;
  // the one on the left is A.
  std::array<std::uint32_t, kMaxPairs> pairs;  // A's index, then B's
  std::int32_t n = 0;
  for (std::int32_t p = 0; p < count; ++p) {
    for (std::int32_t q = p + 1; q < count && std::int64_t{ys[q]} - ys[p] <= kMeetingRows; ++q) {
      const std::int64_t dx = xs[q] - xs[p];
      std::uint32_t left, right;
      if (InMeetingRange(dx)) {
        left = static_cast<std::uint32_t>(ids[p]);
        right = static_cast<std::uint32_t>(ids[q]);
      } else if (InMeetingRange(-dx)) {
        left = static_cast<std::uint32_t>(ids[q]);
        right = static_cast<std::uint32_t>(ids[p]);
      } else {
        continue;
      }
      if (n == kMaxPairs) return ResolveRowByRow(crowd, count, rng);
      pairs[n++] = left << kIndexBits | right;
    }
  }
  if (n == 0) return;
  if (n <= 32) {
    for (std::int32_t u = 1; u < n; ++u) {
      const std::uint32_t key = pairs[u];
      std::int32_t v = u;
      for (; v > 0 && pairs[v - 1] > key; --v) pairs[v] = pairs[v - 1];
      pairs[v] = key;
    }
  } else {
    std::sort(pairs.begin(), pairs.begin() + n);
  }
  constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
  for (std::int32_t u = 0; u < n; ++u) {
    Figure& a = crowd[pairs[u] >> kIndexBits];
    Figure& b = crowd[pairs[u] & kIndexMask];
    if (a.Event == EvNone && b.Event == EvNone) Meet(a, b, rng);
  }
}

namespace {

// Minimum of Y over positions, to find the next record lower than a value
// without looking at every later record.
class LowestAfter {
 public:
  LowestAfter(const Crowd& crowd, std::int32_t count) {
    for (std::int32_t k = 0; k < kLeaves; ++k) {
      t_[kLeaves + k] = k < count ? crowd[k].Y : std::numeric_limits<std::int32_t>::max();
    }
    for (std::int32_t node = kLeaves - 1; node > 0; --node) {
      t_[node] = std::min(t_[2 * node], t_[2 * node + 1]);
    }
  }

  void Set(std::int32_t k, std::int32_t y) {
    std::int32_t node = kLeaves + k;
    t_[node] = y;
    for (node >>= 1; node > 0; node >>= 1) t_[node] = std::min(t_[2 * node], t_[2 * node + 1]);
  }

  // The first position from `from` on whose Y is below `y`, or -1.
  std::int32_t FirstBelow(std::int32_t from, std::int32_t y) const {
    if (from >= kLeaves) return -1;
    std::int32_t node = kLeaves + from;
    if (t_[node] >= y) {
      for (;;) {
        while (node & 1) {  // climb past subtrees that end here
          node >>= 1;
          if (node == 0) return -1;
        }
        ++node;  // the subtree just to the right
        if (t_[node] < y) break;
      }
      while (node < kLeaves) {
        node *= 2;
        if (t_[node] >= y) ++node;
      }
    }
    return node - kLeaves;
  }

 private:
  static constexpr std::int32_t kLeaves = 512;
  static_assert(kLeaves >= kCrowdSize);
  std::array<std::int32_t, 2 * kLeaves> t_;
};

}  // namespace

// The exchange procedure: for each position i and each later j in turn, the
// records swap when the one at i is lower on the screen. Position i is left
// alone exactly when it already holds the i-th smallest Y; otherwise its
// record swaps with each later record lower than the one it holds at that
// moment, which the tree finds in turn. Same swaps, same order, so equal Y
// end exactly where the procedure leaves them.
void SortCrowd(Crowd& crowd, std::int32_t count) {
  if (count < 2) return;
  bool ordered = true;
  for (std::int32_t k = 1; k < count && ordered; ++k) ordered = crowd[k - 1].Y <= crowd[k].Y;
  if (ordered) return;

  std::array<std::int32_t, kCrowdSize> target;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t y = crowd[k].Y;
    std::int32_t q = k;
    while (q > 0 && target[q - 1] > y) {
      target[q] = target[q - 1];
      --q;
    }
    target[q] = y;
  }

  LowestAfter lowest(crowd, count);
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    if (crowd[i].Y == target[i]) continue;
    for (std::int32_t j = lowest.FirstBelow(i + 1, crowd[i].Y); j >= 0; j = lowest.FirstBelow(j + 1, crowd[i].Y)) {
      std::swap(crowd[i], crowd[j]);
      lowest.Set(j, crowd[j].Y);
    }
  }
}

}  // namespace nupe
