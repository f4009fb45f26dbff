// The encounter pass and the sort by height.
#include <cstdint>
#include <utility>

#include "crowd/crowd.h"

namespace nupe {
namespace {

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
// 12 pixels left of where the figure stands.
inline std::int64_t EffectiveX(const Figure& f) {
  const bool shifted = f.State == FallForwardLeft || f.State == FallBackLeft;
  return static_cast<std::int64_t>(f.X) + (shifted ? 12 : 0);
}

}  // namespace

void ResolveEncounters(Crowd& crowd, std::int32_t count, RandomGenerator& rng) {
  for (std::int32_t i = 0; i < count; ++i) {
    Figure& a = crowd[i];
    for (std::int32_t j = 0; j < count; ++j) {
      if (a.Event != EvNone) break;
      Figure& b = crowd[j];
      if (b.Event != EvNone || j == i) continue;
      const std::int64_t dx = EffectiveX(b) - EffectiveX(a);
      const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
      if (dx < 4 || dx > 15 || dy < -5 || dy > 5) continue;
      Meet(a, b, rng);
    }
  }
}

void SortCrowd(Crowd& crowd, std::int32_t count) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (crowd[i].Y > crowd[j].Y) std::swap(crowd[i], crowd[j]);
    }
  }
}

}  // namespace nupe
