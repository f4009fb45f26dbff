#pragma once
// Helpers shared by the crowd tests: record comparison and a generator whose
// next draws a test chooses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "crowd/figure.h"
#include "crowd/random.h"

namespace nupe {

inline bool SameFigure(const Figure& a, const Figure& b) {
  return a.X == b.X && a.Y == b.Y && a.Step == b.Step && a.State == b.State && a.Pose == b.Pose && a.Event == b.Event &&
         a.Snore == b.Snore && a.ReactTime == b.ReactTime &&
         std::bit_cast<std::uint64_t>(a.Phase) == std::bit_cast<std::uint64_t>(b.Phase);
}

inline std::ostream& operator<<(std::ostream& os, const Figure& f) {
  return os << "{X " << f.X << " Y " << f.Y << " Step " << f.Step << " State " << f.State << " Pose " << f.Pose
            << " Event " << f.Event << " Snore " << f.Snore << " ReactTime " << f.ReactTime << " Phase " << f.Phase
            << "}";
}

// One draw a test asks for: Random(n) must come out in lo..hi.
struct Draw {
  std::int32_t n;
  std::int32_t lo;
  std::int32_t hi;
};

inline Draw Exactly(std::int32_t n, std::int32_t value) { return {n, value, value}; }
inline Draw Below(std::int32_t n, std::int32_t bound) { return {n, 0, bound - 1}; }
inline Draw AtLeast(std::int32_t n, std::int32_t bound) { return {n, bound, n - 1}; }

// A generator whose next draws satisfy `draws`, found by trying states in a
// fixed order (so every run finds the same one). `after` receives the state
// the generator has once exactly those draws are made, so a test also checks
// that the code under test made no other draw.
inline RandomGenerator GeneratorFor(const std::vector<Draw>& draws, std::uint64_t* after = nullptr) {
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t attempt = 0;; ++attempt) {
    std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    RandomGenerator probe{z};
    bool ok = true;
    for (const Draw& d : draws) {
      const std::int32_t v = probe.Random(d.n);
      if (v < d.lo || v > d.hi) {
        ok = false;
        break;
      }
    }
    if (ok) {
      if (after) *after = probe.S;
      return RandomGenerator{z};
    }
  }
}

}  // namespace nupe
