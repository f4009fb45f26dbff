// The saver's input on a real X server (the test's own Xvfb, 1024 × 768):
// typed events from xdotool's keys, clicks, wheel and moves; the pointer in
// pixels of the primary display's mode, moved and read; a quit signal; the
// wait; the pointer hidden and the X screen saver held off while the input
// lives, both given back when it goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/quit_signals.h"
#include "platform/video.h"
#include "tests/platform/x11_test_screen.h"
#include "x11/x11_connection.h"

#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>

namespace nupe {
namespace {

using test::TestScreen;

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// The events waiting once the server has had time to send them.
std::vector<InputEvent> Events(Input& input) {
  std::vector<InputEvent> events;
  for (int i = 0; i < 20; ++i) {
    input.Wait(20);
    InputEvent event;
    while (input.Poll(event)) events.push_back(event);
  }
  return events;
}

// The input's events taken once the server has had time to send them: the
// pointer is followed from them.
void TakeEvents(Input& input) {
  bool took = false;
  for (int i = 0; i < 20; ++i) {
    input.Wait(20);
    InputEvent event;
    bool now = false;
    while (input.Poll(event)) now = true;
    if (took && !now) return;
    took = took || now;
  }
}

struct InputOnScreen : ::testing::Test {
  void SetUp() override {
    std::string error;
    video = OpenVideo(&error);
    ASSERT_NE(video, nullptr) << error;
    ASSERT_EQ(screen.Width(), 1024);
    ASSERT_EQ(screen.Height(), 768);
  }

  // The primary display entered at width × height (listed for it), a frame
  // shown.
  void Show(std::int32_t width, std::int32_t height) {
    DisplayOptions options;
    options.Paced = false;
    options.Modes = std::vector<DisplaySetting>{{width, height, 32}};
    display = video->OpenDisplay(video->Monitors().front(), options);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->Enter(width, height, 32), DisplayStatus::Ok);
    ASSERT_EQ(display->MakeFrameBuffers(), DisplayStatus::Ok);
    ASSERT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);
  }

  TestScreen screen;
  std::unique_ptr<Video> video;
  std::unique_ptr<Display> display;
};

TEST_F(InputOnScreen, KeysButtonsWheelAndMovesAreTypedEvents) {
  auto input = video->OpenSaverInput();
  Show(512, 384);  // half the screen's size: mode pixels are two screen pixels
  Shell("xdotool mousemove 600 300");
  Events(*input);  // the move's

  // Keys: the keysym of each key pressed, unshifted.
  struct Keys {
    const char* xdotool;
    std::vector<std::uint32_t> keys;
  };
  for (const Keys& c : {Keys{"key a", {XK_a}}, Keys{"key shift+a", {XK_Shift_L, XK_a}}, Keys{"key Escape", {XK_Escape}},
                        Keys{"key F1 Return", {XK_F1, XK_Return}}}) {
    SCOPED_TRACE(c.xdotool);
    Shell(std::string("xdotool ") + c.xdotool);
    std::vector<std::uint32_t> keys;
    for (const InputEvent& e : Events(*input)) {
      EXPECT_EQ(e.What, InputEvent::Kind::Key);
      keys.push_back(e.Key);
    }
    EXPECT_EQ(keys, c.keys) << "a press is one event; releases are none";
  }

  // Buttons where the pointer is, in mode pixels; the wheel in steps.
  struct Click {
    const char* xdotool;
    InputEvent::Kind kind;
    MouseButton button;
    std::int32_t steps;
  };
  for (const Click& c : {Click{"click 1", InputEvent::Kind::Button, MouseButton::Left, 0},
                         Click{"click 2", InputEvent::Kind::Button, MouseButton::Middle, 0},
                         Click{"click 3", InputEvent::Kind::Button, MouseButton::Right, 0},
                         Click{"click 4", InputEvent::Kind::Wheel, MouseButton::Left, 1},
                         Click{"click 5", InputEvent::Kind::Wheel, MouseButton::Left, -1}}) {
    SCOPED_TRACE(c.xdotool);
    Shell(std::string("xdotool ") + c.xdotool);
    const std::vector<InputEvent> events = Events(*input);
    ASSERT_EQ(events.size(), 1u);
    const InputEvent& e = events.front();
    EXPECT_EQ(e.What, c.kind);
    if (c.kind == InputEvent::Kind::Button) {
      EXPECT_EQ(e.Button, c.button);
      EXPECT_EQ(e.At.x, 300);
      EXPECT_EQ(e.At.y, 150);
    } else {
      EXPECT_EQ(e.Steps, c.steps);
    }
  }

  // Sideways wheels give nothing.
  Shell("xdotool click 6 click 7");
  EXPECT_TRUE(Events(*input).empty());

  Shell("xdotool mousemove 700 500");
  const std::vector<InputEvent> moves = Events(*input);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().What, InputEvent::Kind::Motion);
  EXPECT_EQ(moves.back().At.x, 350);
  EXPECT_EQ(moves.back().At.y, 250);
}

// A window manager's request to close the window (WM_DELETE_WINDOW).
TEST_F(InputOnScreen, AManagersCloseIsClose) {
  auto input = video->OpenSaverInput();
  Show(1024, 768);
  const std::vector<::Window> windows = screen.SaverWindows();
  ASSERT_EQ(windows.size(), 1u);
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = windows[0];
  close.xclient.message_type = XInternAtom(screen.X(), "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(screen.X(), "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(screen.X(), windows[0], False, NoEventMask, &close);
  XSync(screen.X(), False);
  const std::vector<InputEvent> events = Events(*input);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].What, InputEvent::Kind::Close);
}

// The pointer is read in mode pixels through the viewport of the primary
// display; with none, in desktop pixels. Buttons held show. While the
// display holds the pointer it is followed from the events taken, with no
// round trip; without one it is asked for.
TEST_F(InputOnScreen, PointerIsReadAndMovedInModePixels) {
  auto input = video->OpenSaverInput();
  PointerState p;
  input->MovePointer(Point{100, 50});
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_EQ(p.At.x, 100);
  EXPECT_EQ(p.At.y, 50);
  Show(512, 384);
  input->MovePointer(Point{300, 200});
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_EQ(p.At.x, 300);
  EXPECT_EQ(p.At.y, 200);
  TakeEvents(*input);  // the warp's own motion
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_EQ(p.At.x, 300);
  EXPECT_EQ(p.At.y, 200);
  Shell("test \"$(xdotool getmouselocation --shell | head -n2 | tr '\\n' ' ')\" = 'X=600 Y=400 '");
  EXPECT_FALSE(p.Left);
  EXPECT_FALSE(p.Right);
  ::Display* connection = platform_detail::XConnection();
  const unsigned long asked = NextRequest(connection);
  Shell("xdotool mousedown 1");
  TakeEvents(*input);
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_TRUE(p.Left);
  EXPECT_FALSE(p.Right);
  Shell("xdotool mouseup 1 mousedown 3");
  TakeEvents(*input);
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_FALSE(p.Left);
  EXPECT_TRUE(p.Right);
  Shell("xdotool mouseup 3 mousemove 610 420");
  TakeEvents(*input);
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_FALSE(p.Right);
  EXPECT_EQ(p.At.x, 310) << "moved by the desktop pixels it moved";
  EXPECT_EQ(p.At.y, 220);
  EXPECT_EQ(NextRequest(connection), asked) << "followed from its events: nothing asked of the server";

  // A pointer already there is left alone: nothing is sent to the server.
  input->MovePointer(Point{200, 100});
  const unsigned long before = NextRequest(connection);
  input->MovePointer(Point{200, 100});
  EXPECT_EQ(NextRequest(connection), before);
  display.reset();
  ASSERT_TRUE(input->ReadPointer(p));
  EXPECT_EQ(p.At.x, 400) << "no display: desktop pixels";
  EXPECT_EQ(p.At.y, 200);
}

// In a smaller mode shown scaled (640 × 480 on 1024 × 768, 1.6 screen pixels
// a mode pixel), the pointer moves by the pixels it moves on the screen, as
// on a screen really set to that mode: a movement of 3 is 3, so the 2-pixel
// rule and the earthquake feel the same in every mode. It stays within the
// mode.
TEST_F(InputOnScreen, PointerInAScaledModeMovesInModePixels) {
  auto input = video->OpenSaverInput();
  Show(640, 480);
  struct Move {
    int dx, dy;
    Point want;
  };
  for (const Move m : {Move{3, 0, {323, 240}}, Move{1, 1, {321, 241}}, Move{-2, 0, {318, 240}}, Move{0, -7, {320, 233}},
                       Move{500, 0, {639, 240}}}) {
    input->MovePointer(Point{320, 240});  // the pin
    PointerState p;
    ASSERT_TRUE(input->ReadPointer(p));
    EXPECT_EQ(p.At.x, 320);
    EXPECT_EQ(p.At.y, 240);
    Shell("xdotool mousemove_relative -- " + std::to_string(m.dx) + " " + std::to_string(m.dy));
    TakeEvents(*input);
    ASSERT_TRUE(input->ReadPointer(p));
    EXPECT_EQ(p.At.x, m.want.x) << m.dx << ", " << m.dy;
    EXPECT_EQ(p.At.y, m.want.y) << m.dx << ", " << m.dy;
  }
}

// A pointer off the mode's picture (on its black bars) is not pulled onto
// it: left still it reads still, and it moves by the pixels it moved.
TEST_F(InputOnScreen, PointerOffTheModesPictureReadsWhereItIs) {
  auto input = video->OpenSaverInput();
  Show(640, 400);  // 1024 × 640 between bars of 64 rows
  Shell("xdotool mousemove 500 20");
  PointerState first, again, moved;
  ASSERT_TRUE(input->ReadPointer(first));
  EXPECT_LT(first.At.y, 0);
  ASSERT_TRUE(input->ReadPointer(again));
  EXPECT_EQ(again.At.x, first.At.x);
  EXPECT_EQ(again.At.y, first.At.y);
  Shell("xdotool mousemove_relative 5 0");
  TakeEvents(*input);
  ASSERT_TRUE(input->ReadPointer(moved));
  EXPECT_EQ(moved.At.x, first.At.x + 5);
  EXPECT_EQ(moved.At.y, first.At.y);
}

std::int64_t CpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Wait sleeps until an event comes or the time is up, in one poll(): not
// awake meanwhile, not woken by what is the displays' (an expose).
TEST_F(InputOnScreen, WaitSleepsUntilAnEventAQuitOrTheTime) {
  using Clock = std::chrono::steady_clock;
  auto input = video->OpenSaverInput();
  Show(1024, 768);
  Events(*input);
  InputEvent event;
  ASSERT_FALSE(input->Poll(event));

  // Nothing comes, but the display's window is exposed meanwhile: a window
  // over it, shown and taken away, on a connection of the thread's own.
  std::thread cover([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::Display* x = XOpenDisplay(nullptr);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    const ::Window over = XCreateWindow(x, DefaultRootWindow(x), 100, 80, 300, 200, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &a);
    XMapRaised(x, over);
    XSync(x, False);
    XDestroyWindow(x, over);
    XCloseDisplay(x);
  });
  auto start = Clock::now();
  const std::int64_t cpu = CpuMicroseconds();
  input->Wait(600);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(600));
  EXPECT_LT(CpuMicroseconds() - cpu, 100000) << "waiting costs no processor time";
  cover.join();
  EXPECT_FALSE(input->Poll(event)) << "the window's exposure is the display's";
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);

  // A key comes.
  std::thread key([] { std::system("sleep 0.2; xdotool key space"); });
  start = Clock::now();
  input->Wait(10000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  key.join();
  ASSERT_TRUE(input->Poll(event));
  EXPECT_EQ(event.What, InputEvent::Kind::Key);
  EXPECT_EQ(event.Key, static_cast<std::uint32_t>(XK_space));
}

bool XScreenSaverIsOn(::Display* x) {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  const bool on = XScreenSaverQueryInfo(x, DefaultRootWindow(x), info) && info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

// While the input lives the pointer is invisible over the saver's window and
// the X screen saver stays off, a forced start included; both come back
// when it goes.
TEST_F(InputOnScreen, HidesThePointerAndHoldsTheScreenSaverOff) {
  const std::string probe = std::string("python3 ") + NUPE_SOURCE_DIR + "/tests/saver/xprobe.py cursor-hidden";
  Show(1024, 768);
  Shell("xdotool mousemove 400 300");
  EXPECT_NE(std::system(probe.c_str()), 0) << "a pointer before the input";
  Shell("xset s 2 2");
  {
    auto input = video->OpenSaverInput();
    Shell(probe);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Events(*input);
    EXPECT_FALSE(XScreenSaverIsOn(screen.X())) << "held off while idle";
    Shell("xset s activate");
    Events(*input);
    EXPECT_FALSE(XScreenSaverIsOn(screen.X())) << "a forced start is turned off again";

    // A display made while the input lives gets the invisible pointer too.
    display.reset();
    Show(1024, 768);
    Shell("xdotool mousemove 410 300");
    Shell(probe);
  }
  EXPECT_NE(std::system(probe.c_str()), 0) << "the pointer is back";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(XScreenSaverIsOn(screen.X())) << "the screen saver comes on again, so the checks above prove something";
  Shell("xset s reset && xset s off");
}

// A quit signal (SIGTERM) wakes the wait and is Quit, once. Last: the
// request stays for the rest of the process.
TEST_F(InputOnScreen, SigtermWakesTheWaitAndIsQuitOnce) {
  using Clock = std::chrono::steady_clock;
  auto input = video->OpenSaverInput();
  Show(1024, 768);
  InputEvent event;
  CatchQuitSignals();
  std::thread quit([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(getpid(), SIGTERM);
  });
  auto start = Clock::now();
  input->Wait(10000);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  quit.join();
  ASSERT_TRUE(input->Poll(event));
  EXPECT_EQ(event.What, InputEvent::Kind::Quit);
  EXPECT_FALSE(input->Poll(event)) << "once";
  start = Clock::now();
  input->Wait(300);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300)) << "a quit delivered wakes nothing any more";
}

}  // namespace
}  // namespace nupe
