#pragma once
// The encounter pass and the sort in their plainest form: every ordered pair,
// every exchange. The crowd library's faster versions must agree with these
// on every crowd.
#include <cstdint>
#include <utility>

#include "crowd/figure.h"
#include "crowd/random.h"

namespace nupe::reference {

inline bool Walking(std::int32_t s) { return s == WalkRight || s == WalkLeft; }
inline bool Standing(std::int32_t s) { return s == StandRight || s == StandLeft; }
inline bool Down(const Figure& f) { return f.State >= 5 && f.State <= 10 && f.Pose >= 5; }

inline std::int64_t EffectiveX(const Figure& f) {
  return f.State == FallForwardLeft || f.State == FallBackLeft ? std::int64_t{f.X} + 12 : f.X;
}

inline void Trip(Figure& walker, Figure& down, RandomGenerator& rng) {
  if (walker.Step <= 3) {
    walker.Event = EvFallForward;
  } else {
    walker.Event = rng.Random(5) >= 1 ? EvFallForward : EvHandspring;
  }
  if (walker.Step >= 2) down.Event = EvDisturb;
}

inline void PlainEncounters(Crowd& crowd, std::int32_t count, RandomGenerator& rng) {
  for (std::int32_t i = 0; i < count; ++i) {
    for (std::int32_t j = 0; j < count; ++j) {
      Figure& a = crowd[i];
      Figure& b = crowd[j];
      if (a.Event != EvNone || b.Event != EvNone || i == j) continue;
      const std::int64_t dx = EffectiveX(b) - EffectiveX(a);
      const std::int64_t dy = std::int64_t{b.Y} - a.Y;
      if (!(dx >= 4 && dx <= 15 && dy >= -5 && dy <= 5)) continue;
      const std::int32_t sa = a.State, sb = b.State;
      if (Walking(sa) && Walking(sb) && sa != sb) {
        if (a.Step - b.Step >= 2) {
          b.Event = EvFallBack, b.Step = a.Step, a.Event = EvPush;
        } else if (b.Step - a.Step >= 2) {
          a.Event = EvFallBack, a.Step = b.Step, b.Event = EvPush;
        } else {
          a.Event = b.Event = EvFallBack;
          std::swap(a.Step, b.Step);
        }
      } else if (sa == WalkRight && sb == WalkRight) {
        if (a.Step > b.Step) b.Event = EvFallForward, b.Step = a.Step, a.Event = EvPush;
      } else if (sa == WalkLeft && sb == WalkLeft) {
        if (b.Step > a.Step) a.Event = EvFallForward, a.Step = b.Step, b.Event = EvPush;
      } else if (sa == WalkRight && sb >= 5 && sb <= 10) {
        if (Down(b)) Trip(a, b, rng);
      } else if (sa >= 5 && sa <= 10 && sb == WalkLeft) {
        if (Down(a)) Trip(b, a, rng);
      } else if (sa == WalkRight && Standing(sb)) {
        b.Step = a.Step;
        b.Event = sb == StandRight ? EvFallForward : EvFallBack;
        a.Event = EvPush;
      } else if (Standing(sa) && sb == WalkLeft) {
        a.Step = b.Step;
        a.Event = sa == StandRight ? EvFallBack : EvFallForward;
        b.Event = EvPush;
      }
    }
  }
}

inline void ExchangeSort(Crowd& crowd, std::int32_t count) {
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (crowd[i].Y > crowd[j].Y) std::swap(crowd[i], crowd[j]);
    }
  }
}

}  // namespace nupe::reference
