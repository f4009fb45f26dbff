#pragma once
// The crowd's one pseudo-random generator. The saver window owns one; every
// chance in the crowd is a draw from it, in an order each algorithm fixes.
#include <cstdint>

namespace nupe {

class RandomGenerator {
 public:
  // Low 32 bits of the state ← seed × 0x015A4E35 + 1, high 32 bits ← 0.
  void SeedRandom(std::uint32_t seed) { S = static_cast<std::uint32_t>(seed * 0x015A4E35u + 1u); }

  // One raw draw: S ← S × 0x0000015A00004E35 + 1; (S >> 32) AND 0x7FFFFFFF.
  std::int32_t Raw() {
    S = S * 0x0000015A00004E35ull + 1ull;
    return static_cast<std::int32_t>((S >> 32) & 0x7FFFFFFFu);
  }

  // 0 for n = 0 without a draw, else the next raw value modulo n.
  std::int32_t Random(std::int32_t n) {
    if (n == 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(Raw()) % n);
  }

  std::uint64_t S = 0;
};

}  // namespace nupe
