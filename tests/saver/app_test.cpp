// The saver's application object on a real X server: the loop, the idle
// handler, the pointer in mode pixels and the mouse buttons.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/ddraw_offscreen.h"

#include <cstdlib>
#include <string>

namespace nupe {
namespace {

TEST(ModeViewport, ConvertsBetweenDesktopAndModePixels) {
  // 640 × 480 shown on 1024 × 768: 1.6 desktop pixels a mode pixel.
  const Rect full{0, 0, 1024, 768};
  EXPECT_EQ(DesktopToMode(Point{512, 384}, 640, 480, full).x, 320);
  EXPECT_EQ(DesktopToMode(Point{1023, 767}, 640, 480, full).y, 479);
  EXPECT_EQ(ModeToDesktop(Point{320, 240}, 640, 480, full).x, 512);
  // Letterboxed: 800 × 600 on 1920 × 1080 lies in x 240..1680.
  const Rect boxed{240, 0, 1680, 1080};
  EXPECT_EQ(DesktopToMode(Point{240, 0}, 800, 600, boxed).x, 0);
  EXPECT_EQ(DesktopToMode(Point{239, 0}, 800, 600, boxed).x, -1);
  // Every mode pixel survives the round trip, so a pinned pointer stays
  // still, whether the mode is smaller or larger than the desktop.
  for (const auto& [w, h, v] : {std::tuple{640, 480, full}, std::tuple{800, 600, boxed},
                                std::tuple{2048, 1536, full}}) {
    for (std::int32_t x = 0; x < w; x += 7) {
      const Point d = ModeToDesktop(Point{x, h / 2}, w, h, v);
      const Point back = DesktopToMode(d, w, h, v);
      const Point again = DesktopToMode(ModeToDesktop(back, w, h, v), w, h, v);
      EXPECT_EQ(again.x, back.x) << w << " " << x;
      if (w <= v.right - v.left) {
        EXPECT_EQ(back.x, x) << w << " " << x;
      }
    }
  }
}

TEST(Application, PointerIsReadFreshInModePixels) {
  TApplication app;
  ASSERT_TRUE(SetCursorPos(100, 50));
  Point p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
  // A mode of half the screen's size (the test screen is 1024 × 768).
  SetModeViewport(512, 384, Rect{0, 0, 1024, 768});
  ASSERT_TRUE(SetCursorPos(300, 200));
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 200);
  ClearModeViewport();
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 400);
  EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_RBUTTON) & 0x8000, 0);
}

// In a smaller mode shown scaled (640 × 480 on the 1024 × 768 test screen,
// 1.6 screen pixels a mode pixel), the pointer moves by the pixels it moves
// on the screen, as on a screen really set to that mode: a movement of 3 is 3,
// not 1 or 2, so the 2-pixel rule and the earthquake feel the same in every
// mode. It stays within the mode.
TEST(Application, PointerInAScaledModeMovesInModePixels) {
  TApplication app;
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateWithModes({{640, 480, 32}}, &dd), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32), DD_OK);
  struct Move {
    int dx, dy;
    Point want;
  };
  for (const Move m : {Move{3, 0, {323, 240}}, Move{1, 1, {321, 241}}, Move{-2, 0, {318, 240}},
                       Move{0, -7, {320, 233}}, Move{500, 0, {639, 240}}}) {
    ASSERT_TRUE(SetCursorPos(320, 240));  // the pin
    Point p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);
    const std::string move = "xdotool mousemove_relative -- " + std::to_string(m.dx) + " " + std::to_string(m.dy);
    ASSERT_EQ(std::system(move.c_str()), 0);
    PointerState state;
    ASSERT_TRUE(ReadPointer(state));
    EXPECT_EQ(state.At.x, m.want.x) << m.dx << ", " << m.dy;
    EXPECT_EQ(state.At.y, m.want.y) << m.dx << ", " << m.dy;
  }
  dd->Release();
}

// A pointer off the mode's picture (beyond its bars, or on another
// monitor) is not pulled onto it: left still it reads still, and it moves
// by the pixels it moved.
TEST(Application, PointerOffAScaledModeReadsWhereItIs) {
  TApplication app;
  ClearModeViewport();
  ASSERT_TRUE(SetCursorPos(800, 600));
  // 512 × 384 shown at half its size in the screen's top-left corner.
  SetModeViewport(512, 384, Rect{0, 0, 256, 192});
  PointerState first, again, moved;
  ASSERT_TRUE(ReadPointer(first));
  ASSERT_TRUE(ReadPointer(again));
  EXPECT_EQ(again.At.x, first.At.x);
  EXPECT_EQ(again.At.y, first.At.y);
  ASSERT_EQ(std::system("xdotool mousemove_relative 5 0"), 0);
  ASSERT_TRUE(ReadPointer(moved));
  EXPECT_EQ(moved.At.x, first.At.x + 5);
  EXPECT_EQ(moved.At.y, first.At.y);
  ClearModeViewport();
}

struct Counter {
  int calls = 0;
  TApplication* app = nullptr;
  static void Idle(void* data, bool& done) {
    auto* self = static_cast<Counter*>(data);
    EXPECT_TRUE(done) << "the application hands Done in as true";
    if (++self->calls == 5) self->app->Terminate();
    done = false;
  }
};

TEST(Application, RunCallsTheIdleHandlerUntilTerminate) {
  TApplication app;
  Counter counter{0, &app};
  app.OnIdle = TIdleEvent{&Counter::Idle, &counter};
  app.Run();
  EXPECT_EQ(counter.calls, 5);
  EXPECT_TRUE(app.Terminated());
}

TEST(Application, CursorCountAndTextInput) {
  TApplication app;
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_EQ(ShowCursor(true), 0);
  WINNLSEnableIME(0, false);
  EXPECT_FALSE(WINNLSEnableIME(0, false)) << "text input stays off";
}

}  // namespace
}  // namespace nupe
