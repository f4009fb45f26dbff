// The damage a Wayland commit sends: what the compositor's region of it
// holds, and the changed rectangles merged so that the region with the
// commit before's never grows past the point where a compositor repaints
// its bounding box instead.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/allocation_count.h"
#include "wayland/commit_damage.h"

namespace nupe::platform_detail {
namespace {

struct RegionCase {
  const char* Name;
  std::vector<Rect> A, B;
  std::size_t Rects;
  long long Repainted;
};

class Regions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(Regions, AreCountedInBandsOfRows) {
  const RegionCase& c = GetParam();
  const RegionSize size = MeasureRegion(c.A, c.B);
  EXPECT_EQ(size.Rects, c.Rects);
  EXPECT_EQ(size.Repainted, c.Repainted);
}

std::vector<Rect> Scattered(int count, std::int32_t width, std::int32_t height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> x(0, width - 40), y(0, height - 50);
  std::vector<Rect> out;
  for (int i = 0; i < count; ++i) {
    const std::int32_t left = x(rng), top = y(rng);
    out.push_back(Rect{left, top, left + 40, top + 50});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, Regions,
                         ::testing::Values(RegionCase{"OneRect", {{0, 0, 10, 10}}, {}, 1, 100},
                                           // Side by side, one lower: the band they share holds both.
                                           RegionCase{"OffsetNeighbours", {{0, 0, 10, 10}}, {{20, 5, 30, 15}}, 4, 200},
                                           // Stacked with the same columns, and touching side by side: one each.
                                           RegionCase{"Stacked", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}, 1, 200},
                                           RegionCase{"Touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {}, 1, 200},
                                           RegionCase{"Overlapping", {{0, 0, 10, 10}}, {{5, 0, 15, 10}}, 1, 150}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Past 20 rectangles the bounding box is repainted.
TEST(Regions, ManyScatteredRectanglesRepaintTheirBoundingBox) {
  const RegionSize size = MeasureRegion(Scattered(30, 1000, 1000, 1), {{0, 0, 1, 1}, {999, 999, 1000, 1000}});
  EXPECT_GT(size.Rects, CommitDamage::kMaxRects);
  EXPECT_EQ(size.Repainted, 1000 * 1000);
}

// Whether every pixel of `changed` lies in one of `damage`.
bool Covers(const std::vector<Rect>& damage, const std::vector<Rect>& changed) {
  for (const Rect& c : changed)
    for (std::int32_t y = c.top; y < c.bottom; ++y)
      for (std::int32_t x = c.left; x < c.right; ++x) {
        bool in = false;
        for (const Rect& d : damage) in = in || (x >= d.left && x < d.right && y >= d.top && y < d.bottom);
        if (!in) return false;
      }
  return true;
}

TEST(CommitDamage, FewChangesGoOutAsTheyAre) {
  CommitDamage damage;
  const std::vector<Rect> changed{{10, 10, 50, 60}, {300, 200, 340, 250}};
  EXPECT_EQ(damage.Limit(changed, 480).size(), 2u);
  EXPECT_TRUE(Covers(damage.Limit(changed, 480), changed));
}

// A crowd of 50 moving over a 1920 × 1080 buffer, commit after commit:
// every commit's damage covers what changed, in at most 20 rectangles, and
// with the commit before's makes a region the compositor repaints as it is,
// less than half the buffer (its bounding box would be nearly all of it).
constexpr std::int32_t kWidth = 1920, kHeight = 1080;

// The crowd's next step: each figure where it was and where it goes.
void Walk(std::vector<Rect>& crowd, int frame, std::vector<Rect>& changed) {
  changed.clear();
  for (Rect& r : crowd) {
    Rect moved{r.left + 2, r.top + (frame % 3) - 1, r.right + 2, r.bottom + (frame % 3) - 1};
    if (moved.right > kWidth) moved = Rect{0, moved.top, 40, moved.bottom};
    moved.top = std::max(moved.top, 0);
    moved.bottom = std::min(moved.bottom, kHeight);
    changed.push_back(r);
    changed.push_back(moved);
    r = moved;
  }
}

TEST(CommitDamage, AScatteredCrowdNeverFallsBackToTheBoundingBox) {
  CommitDamage damage;
  std::vector<Rect> crowd = Scattered(50, kWidth, kHeight, 7), before, changed;
  long long repainted = 0;
  for (int frame = 0; frame < 20; ++frame) {
    Walk(crowd, frame, changed);
    const std::vector<Rect> sent = damage.Limit(changed, kHeight);
    EXPECT_LE(sent.size(), CommitDamage::kMaxRects);
    EXPECT_TRUE(Covers(sent, changed));
    const RegionSize region = MeasureRegion(sent, before);
    EXPECT_LE(region.Rects, CommitDamage::kMaxRects);
    repainted += region.Repainted;
    before = sent;
  }
  EXPECT_LT(repainted / 20, kWidth * kHeight / 2);
}

// Once it has seen a few frames of a crowd, a commit's damage is worked out
// without allocating.
TEST(CommitDamage, AllocatesNothingOnceWarm) {
  CommitDamage damage;
  std::vector<Rect> crowd = Scattered(50, kWidth, kHeight, 3), changed;
  changed.reserve(2 * crowd.size());
  for (int frame = 0; frame < 10; ++frame) {
    Walk(crowd, frame, changed);
    damage.Limit(changed, kHeight);
  }
  long allocations = 0;
  for (int frame = 10; frame < 40; ++frame) {
    Walk(crowd, frame, changed);
    const long before = nupe::test::Allocations();
    EXPECT_FALSE(damage.Limit(changed, kHeight).empty());
    allocations += nupe::test::Allocations() - before;
  }
  EXPECT_EQ(allocations, 0);
}

// A row of 21 changes: the two with the narrowest gap are joined, and the
// row is not stretched to a band.
TEST(CommitDamage, TheNarrowestGapsCloseFirst) {
  CommitDamage damage;
  std::vector<Rect> changed;
  for (std::int32_t i = 0; i < 21; ++i) changed.push_back(Rect{i * 20, 10, i * 20 + 10, 20});
  changed[5].right = 119;  // 1 pixel from the next
  const std::vector<Rect> sent = damage.Limit(changed, 300);
  ASSERT_EQ(sent.size(), CommitDamage::kMaxRects);
  EXPECT_TRUE(Covers(sent, changed));
  for (const Rect& r : sent) {
    // Merged as they lie: no taller than the row they are in.
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 20);
    if (r.left == 100) {
      EXPECT_EQ(r.right, 130);
    } else {
      EXPECT_EQ(r.right - r.left, 10) << r.left;
    }
  }
}

}  // namespace
}  // namespace nupe::platform_detail
