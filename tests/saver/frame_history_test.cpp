// A frame that starts from the picture last composed into its buffer, taking
// the old cells off instead of laying the whole picture down again, comes out
// pixel for pixel as a frame composed from scratch. Two savers run in
// lockstep on offscreen displays; one of them forgets what its buffers hold
// before every frame. Frames also allocate nothing once the atlas's cells
// have been seen, and the rectangles sent to the screen cover every pixel
// in which the new frame differs from the shown one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "display/headless_display.h"
#include "platform/memory_display.h"
#include "saver/drawing.h"
#include "saver/frame.h"
#include "saver/frame_history.h"
#include "saver/still_host.h"
#include "tests/support/allocation_count.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 320;
constexpr std::int32_t kH = 200;

TBitmap DesktopPicture() {
  TBitmap desktop(kW, kH, pf32bit);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 0x10203 + y * 0x30201) &
                                                                 0xFFFFFFu;
  return desktop;
}

struct Case {
  const char* name;
  bool desktop;
  bool earthquake;
  bool flip;  // the saver flips; crowd-trace composes into one buffer
  std::int32_t depth;
};

void StartSaver(SaverState& s, const Case& c, std::int32_t count) {
  s.Options = Settings{};
  s.Options.Count = count;
  s.Options.DesktopBackground = c.desktop;
  s.Options.Earthquake = c.earthquake;
  s.Options.Topple = true;
  s.Mode = DisplayMode{kW, kH, c.depth};
  s.Rng.SeedRandom(4242);
  const DisplayServices services = HeadlessDisplayServices(DesktopPicture(), 32, {{kW, kH, c.depth}});
  SetUpSaverDisplay(s, services);
  StartCrowd(s.Figures, s.Params(), s.Rng);
}

class FrameHistoryCase : public ::testing::TestWithParam<Case> {};

TEST_P(FrameHistoryCase, FramesBuiltOnTheirBufferMatchFramesComposedWhole) {
  const Case c = GetParam();
  static SaverState fast, whole;
  StartSaver(fast, c, 160);
  StartSaver(whole, c, 160);
  ASSERT_TRUE(fast.Active && whole.Active);
  StillHost host;
  std::mt19937 random(77);
  int builtOn = 0;
  TBitmap a, b;
  for (int frame = 0; frame < 400; ++frame) {
    // Mostly still frames, some shaken ones, buttons now and then.
    std::int32_t dx = 0, dy = 0;
    if (random() % 7 == 0) {
      dx = static_cast<std::int32_t>(random() % 17) - 8;
      dy = static_cast<std::int32_t>(random() % 17) - 8;
    }
    const MouseShake shake = ShakeOf(Point{dx, dy}, Point{0, 0});
    FrameInput input;
    input.Quake = shake.Quake;
    input.FallButton = random() % 20 == 0;
    input.RiseButton = random() % 20 == 0;

    builtOn += fast.Frames.Back().Base != FrameBase::Unknown;
    ComposeFrame(fast, shake, input);
    whole.Frames.Forget();
    ComposeFrame(whole, shake, input);
    ASSERT_TRUE(fast.Display.BackBuffer->Read(a));
    ASSERT_TRUE(whole.Display.BackBuffer->Read(b));
    ASSERT_TRUE(a.Pixels().Bytes == b.Pixels().Bytes) << c.name << ": frame " << frame;

    if (c.flip) {
      if (frame % 97 == 60) {  // a lost display now and then: its buffers are not trusted
        static_cast<MemoryDisplay&>(*fast.Display.Screen).Lose();
        static_cast<MemoryDisplay&>(*whole.Display.Screen).Lose();
      }
      PresentFrame(fast, host);
      PresentFrame(whole, host);
    }
  }
  EXPECT_GT(builtOn, 200) << "too few frames built on their buffer to prove anything";
  ReleaseSaverDisplay(fast);
  ReleaseSaverDisplay(whole);
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameHistoryCase,
                         ::testing::Values(Case{"background, flipped", false, false, true, 32},
                                           Case{"desktop, flipped", true, false, true, 32},
                                           Case{"desktop shaken, flipped", true, true, true, 32},
                                           Case{"desktop shaken, one buffer", true, true, false, 32},
                                           Case{"background shaken, one buffer, 16 bits", false, true, false, 16},
                                           Case{"desktop, flipped, 24 bits", true, false, true, 24}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(FrameHistory, FramesAllocateNothingOnceTheCellsHaveBeenSeen) {
  static SaverState s;
  StartSaver(s, Case{"", true, false, true, 32}, 500);
  ASSERT_TRUE(s.Active);
  StillHost host;
  // Each cell is prepared the first time it is copied, until the table of
  // them is full; the crowd walking over every edge gets there.
  for (int warm = 0; warm < 1500; ++warm) {
    ComposeFrame(s, MouseShake{}, FrameInput{});
    PresentFrame(s, host);
  }
  const long before = nupe::test::Allocations();
  for (int frame = 0; frame < 200; ++frame) {
    const MouseShake shake = ShakeOf(Point{frame % 3, 0}, Point{0, 0});
    ComposeFrame(s, shake, FrameInput{shake.Quake, frame % 50 == 0, frame % 50 == 25});
    PresentFrame(s, host);
  }
  EXPECT_EQ(nupe::test::Allocations() - before, 0);
  EXPECT_EQ(host.Ends, 0);
  ReleaseSaverDisplay(s);
}

// Random frames of cells on a small screen, many of them standing where the
// shown frame drew them, some moved, swapped in drawing order or drawn twice;
// each cell paints its whole rectangle in a value of its own. Every pixel in
// which the two frames differ lies in a rectangle that is sent: with buffers
// that flip, and with one buffer that a present leaves as it was.
TEST(FrameHistory, TheChangedRectanglesCoverEveryPixelThatDiffers) {
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "one buffer" : "two buffers");
    constexpr std::int32_t kScreenW = 160, kScreenH = 100;
    static FrameHistory history;
    std::mt19937 rng(20261220);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    struct Placed {
      std::int32_t x, y, row, column;
    };
    auto paint = [&](const std::vector<Placed>& cells, BufferContents& record, std::vector<std::uint32_t>& screen) {
      record.Start(FrameBase::Background, true);
      screen.assign(static_cast<std::size_t>(kScreenW * kScreenH), 0);
      for (const Placed& p : cells) {
        const ClippedCell c = ClipCell(p.x, p.y, p.row, p.column, kScreenW, kScreenH);
        if (!c.Drawn) continue;
        record.Add(c.X, c.Y, c.Source);
        const std::uint32_t value = static_cast<std::uint32_t>(((p.x * 131 + p.y) * 31 + p.row) * 37 + p.column + 1);
        for (std::int32_t y = 0; y < c.Source.bottom - c.Source.top; ++y)
          for (std::int32_t x = 0; x < c.Source.right - c.Source.left; ++x)
            screen[static_cast<std::size_t>((c.Y + y) * kScreenW + c.X + x)] = value;
      }
    };
    std::vector<std::uint32_t> shownScreen, backScreen;
    long left = 0, sent = 0;
    for (int round = 0; round < 3000; ++round) {
      std::vector<Placed> shown, back;
      const int n = uniform(0, 14);
      for (int i = 0; i < n; ++i)
        shown.push_back({uniform(-60, kScreenW + 10), uniform(-40, kScreenH + 10), uniform(1, 12), uniform(0, 19)});
      for (const Placed& p : shown) {
        const int fate = uniform(0, 9);
        if (fate < 6) back.push_back(p);                                                   // stands still
        else if (fate == 6) back.push_back({p.x + uniform(-2, 2), p.y, p.row, p.column});  // moves
        else if (fate == 7) back.push_back({p.x, p.y, p.row, (p.column + 1) % 20});        // changes pose
        else if (fate == 8) {
          back.push_back(p);
          back.push_back(p);
        }  // drawn twice
      }
      for (std::size_t i = 1; i < back.size(); ++i)
        if (uniform(0, 5) == 0) std::swap(back[i - 1], back[i]);  // drawn in another order
      paint(shown, history.Back(), shownScreen);
      history.Flipped(kept);
      paint(back, history.Back(), backScreen);
      const Rect* rects = nullptr;
      std::size_t count = 0;
      ASSERT_TRUE(history.ChangedSinceShown(rects, count));
      for (std::int32_t y = 0; y < kScreenH; ++y)
        for (std::int32_t x = 0; x < kScreenW; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * kScreenW + x);
          if (backScreen[at] == shownScreen[at]) continue;
          bool covered = false;
          for (std::size_t k = 0; k < count && !covered; ++k)
            covered = x >= rects[k].left && x < rects[k].right && y >= rects[k].top && y < rects[k].bottom;
          ASSERT_TRUE(covered) << "round " << round << ": pixel " << x << "," << y << " differs but is not sent";
        }
      left += history.Back().Count + static_cast<long>(shown.size()) - static_cast<long>(count);
      sent += static_cast<long>(count);
      history.Flipped(kept);
    }
    EXPECT_GT(left, sent / 4) << "cells standing still should mostly be left out";
  }
}

// Only a present of what changed reads the cells' ink. An offscreen display
// takes no such present, so its frames note none; and a buffer whose cells
// carry no ink is never sent as only what changed.
TEST(FrameHistory, CellsWithoutInkAreNeverSentAsWhatChanged) {
  static SaverState s;
  StartSaver(s, Case{"offscreen", true, false, true, 32}, 40);
  ASSERT_TRUE(s.Active);
  ASSERT_TRUE(ComposeFrame(s, MouseShake{}, FrameInput{}));
  const BufferContents& composed = s.Frames.Back();
  EXPECT_FALSE(composed.Inked);
  ASSERT_GT(composed.Count, 0);
  for (std::int32_t i = 0; i < composed.Count; ++i)
    EXPECT_EQ(composed.Cells[static_cast<std::size_t>(i)].Ink.right, 0) << "cell " << i;
  ReleaseSaverDisplay(s);

  static FrameHistory history;
  for (const bool inked : {true, false}) {
    history.Back().Start(FrameBase::Desktop, inked);
    history.Back().Add(10, 10, Rect{0, 0, kCellWidth, kCellHeight});
    history.Flipped();
  }
  const Rect* rects = nullptr;
  std::size_t count = 0;
  EXPECT_FALSE(history.ChangedSinceShown(rects, count)) << "the shown buffer's cells carry no ink";
}

}  // namespace
}  // namespace nupe::test
