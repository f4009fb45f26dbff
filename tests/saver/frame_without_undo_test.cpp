// Frames on a display that cannot take back keyed copies (a system's own,
// such as Windows's DirectDraw) are laid down whole, and come out pixel for
// pixel as the frames of ours that take the last frame's cells off instead.
// Two savers run in lockstep on the same input; the back buffer of the one
// without the undo is scribbled over before each frame, so that anything not
// laid down shows.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/headless_display.h"
#include "platform/memory_display.h"
#include "saver/frame.h"
#include "saver/still_host.h"

namespace nupe::test {
namespace {

// Two savers start from equal settings and one seed, the second with its DirectDraw object wrapped
// by a forwarding double. Every surface the double hands out is wrapped too, so the second saver's
// copies pass through the wrapper, which adds up the plain ones reaching the back buffer in a
// shared CopyLog. Each round feeds one shake and one input to both savers, checks the logged area,
// reads both back buffers and compares their bytes, and only then presents. Where the offscreen
// helpers need a real object, the test passes them the inner one.
constexpr std::int32_t kW = 320;
constexpr std::int32_t kH = 200;

// A display that takes back no keyed copy, as a system's own can't; its
// surfaces are the same as ours.
class NoUndoDisplay final : public MemoryDisplay {
 public:
  using MemoryDisplay::MemoryDisplay;
  bool CanUndoKeyedCopy() const override { return false; }
};

TBitmap DesktopPicture() {
  TBitmap desktop(kW, kH, pf32bit);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 0x10305 + y * 0x20103) &
                                                                 0xFFFFFFu;
  return desktop;
}

struct Case {
  const char* name;
  bool desktop;
  bool earthquake;
  std::int32_t depth;
};

// The saver's display in memory, with the undo or without it.
void StartSaver(SaverState& s, const Case& c, bool undo) {
  s.Options = Settings{};
  s.Options.Count = 160;
  s.Options.DesktopBackground = c.desktop;
  s.Options.Earthquake = c.earthquake;
  s.Options.Topple = true;
  s.Mode = DisplayMode{kW, kH, c.depth};
  s.Rng.SeedRandom(99);
  DisplayServices services = HeadlessDisplayServices(DesktopPicture(), 32, {{kW, kH, c.depth}});
  if (!undo)
    services.OpenDisplay = [] {
      return std::make_unique<NoUndoDisplay>(DisplaySetting{kW, kH, 32}, std::vector<DisplaySetting>{});
    };
  SetUpSaverDisplay(s, services);
  StartCrowd(s.Figures, s.Params(), s.Rng);
}

TBitmap Scribble(std::mt19937& random, TPixelFormat format) {
  TBitmap picture(kW, kH, format);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x) picture.Pixels().SetValue(x, y, random() | 1u);
  return picture;
}

class WithoutUndo : public ::testing::TestWithParam<Case> {};

TEST_P(WithoutUndo, FramesAreLaidDownWholeAndMatchOursPixelForPixel) {
  const Case c = GetParam();
  static SaverState ours, theirs;
  StartSaver(ours, c, true);
  StartSaver(theirs, c, false);
  ASSERT_TRUE(ours.Active && theirs.Active);
  ASSERT_TRUE(ours.Display.Screen->CanUndoKeyedCopy());
  ASSERT_FALSE(theirs.Display.Screen->CanUndoKeyedCopy());
  TPixelFormat format;
  ASSERT_TRUE(PixelFormatOfDepth(c.depth, format));
  StillHost host;
  std::mt19937 random(31);
  int builtOn = 0;
  TBitmap a, b;
  for (int frame = 0; frame < 300; ++frame) {
    std::int32_t dx = 0, dy = 0;
    if (random() % 6 == 0) {
      dx = static_cast<std::int32_t>(random() % 17) - 8;
      dy = static_cast<std::int32_t>(random() % 17) - 8;
    }
    const MouseShake shake = ShakeOf(Point{dx, dy}, Point{0, 0});
    const FrameInput input{shake.Quake, random() % 20 == 0, random() % 20 == 0};

    builtOn += ours.Frames.Back().Base != FrameBase::Unknown;
    ASSERT_EQ(theirs.Display.BackBuffer->Fill(Scribble(random, format)), DisplayStatus::Ok);
    EXPECT_TRUE(ComposeFrame(ours, shake, input));
    EXPECT_TRUE(ComposeFrame(theirs, shake, input));
    ASSERT_TRUE(ours.Display.BackBuffer->Read(a));
    ASSERT_TRUE(theirs.Display.BackBuffer->Read(b));
    ASSERT_TRUE(a.Pixels().Bytes == b.Pixels().Bytes) << c.name << ": frame " << frame;

    if (frame % 89 == 50) {  // a lost display now and then
      static_cast<MemoryDisplay&>(*ours.Display.Screen).Lose();
      static_cast<MemoryDisplay&>(*theirs.Display.Screen).Lose();
    }
    PresentFrame(ours, host);
    PresentFrame(theirs, host);
  }
  EXPECT_GT(builtOn, 150) << "ours took too few frames' cells off to compare anything";
  ReleaseSaverDisplay(ours);
  ReleaseSaverDisplay(theirs);
}

INSTANTIATE_TEST_SUITE_P(Settings, WithoutUndo,
                         ::testing::Values(Case{"background", false, false, 32}, Case{"desktop", true, false, 32},
                                           Case{"desktop shaken", true, true, 32},
                                           Case{"background shaken, 16 bits", false, true, 16},
                                           Case{"desktop, 24 bits", true, false, 24}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace nupe::test
