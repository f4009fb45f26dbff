#include <gtest/gtest.h>

#include "crowd/random.h"

namespace nupe {
namespace {

// Values worked out by hand from the generator's formula.
TEST(RandomGenerator, SeedAndDrawFollowTheFormula) {
  RandomGenerator rng;
  rng.SeedRandom(0);
  EXPECT_EQ(rng.S, 1u);
  // S = 1 * 0x15A00004E35 + 1 = 0x15A00004E36; high 32 bits = 0x15A.
  EXPECT_EQ(rng.Raw(), 0x15A);
  rng.SeedRandom(1);
  EXPECT_EQ(rng.S, 0x015A4E36u);
  rng.SeedRandom(0xFFFFFFFFu);  // wraps modulo 2^32, high half stays 0
  EXPECT_EQ(rng.S, static_cast<std::uint32_t>(0xFFFFFFFFu * 0x015A4E35u + 1u));
}

TEST(RandomGenerator, ZeroDrawsNothing) {
  RandomGenerator rng;
  rng.SeedRandom(42);
  const auto before = rng.S;
  EXPECT_EQ(rng.Random(0), 0);
  EXPECT_EQ(rng.S, before);
  const auto raw = RandomGenerator{before}.Raw();
  EXPECT_EQ(rng.Random(7), raw % 7);
}

}  // namespace
}  // namespace nupe
