// The X11 backend's displays on a real X server (the test's own Xvfb,
// 800 × 600 × 24): frames reach the screen exactly, at 1:1 and scaled between
// black bars; only what changed is sent; an expose sends the whole frame; the
// window over the monitor takes the focus and the input and gives them back;
// a destroyed window is lost and restored; a manager's window is followed;
// the screen's modes are the primary output's; all on one X connection.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosted_window.h"
#include "platform/memory_display.h"
#include "platform/video.h"
#include "tests/platform/x11_test_screen.h"

namespace nupe {
namespace {

using test::Colours;
using test::Differing;
using test::Pattern;
using test::Shown;
using test::TestScreen;

constexpr int kScreenW = 800, kScreenH = 600;

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

struct Fixture : ::testing::Test {
  void SetUp() override {
    std::string error;
    video = OpenVideo(&error);
    ASSERT_NE(video, nullptr) << error;
    ASSERT_NE(screen.X(), nullptr);
    ASSERT_EQ(screen.Width(), kScreenW);
  }

  // The primary monitor's display, unpaced, listing `modes` (Xvfb lists
  // only its own size).
  std::unique_ptr<Display> Primary(std::vector<DisplaySetting> modes = {}) {
    DisplayOptions options;
    options.Paced = false;
    if (!modes.empty()) options.Modes = std::move(modes);
    return video->OpenDisplay(video->Monitors().front(), options);
  }

  // Enters the mode, makes the frame buffers and draws `picture` into the
  // back buffer; the colours it holds then.
  std::vector<COLORREF> Draw(Display& d, std::int32_t w, std::int32_t h, std::int32_t depth, std::uint32_t seed = 1) {
    EXPECT_EQ(d.Enter(w, h, depth), DisplayStatus::Ok);
    if (d.BackBuffer() == nullptr) {
      EXPECT_EQ(d.MakeFrameBuffers(), DisplayStatus::Ok);
    }
    Surface* back = d.BackBuffer();
    if (back == nullptr) return {};
    EXPECT_EQ(back->Fill(Pattern(w, h, seed)), DisplayStatus::Ok);
    return Colours(*back);
  }

  // A new picture in the back buffer of the mode entered.
  std::vector<COLORREF> Redraw(Display& d, std::uint32_t seed) {
    Surface* back = d.BackBuffer();
    if (back == nullptr) return {};
    EXPECT_EQ(back->Fill(Pattern(back->Width(), back->Height(), seed)), DisplayStatus::Ok);
    return Colours(*back);
  }

  TestScreen screen;
  std::unique_ptr<Video> video;
};

using FullScreenDisplay = Fixture;

// Frames reach the screen exactly: every pixel of the screen is the back
// buffer's, at the desktop's size and in smaller and larger modes shown
// scaled with their aspect kept between black bars (16-bit colours widened
// exactly).
TEST_F(FullScreenDisplay, FramesReachTheScreenExactly) {
  struct Case {
    const char* name;
    std::int32_t w, h, depth;
  };
  for (const Case c :
       {Case{"one_to_one", 800, 600, 32}, Case{"letterboxed_16", 640, 400, 16}, Case{"pillarboxed", 300, 300, 32},
        Case{"scaled_down", 1000, 700, 32}, Case{"one_to_one_15", 800, 600, 15}}) {
    SCOPED_TRACE(c.name);
    auto d = Primary({{640, 400, 32}, {300, 300, 32}, {1000, 700, 32}});
    ASSERT_NE(d, nullptr);
    const std::vector<COLORREF> frame = Draw(*d, c.w, c.h, c.depth);
    ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
    TestScreen::Keep(std::string("full_screen_") + c.name);
    EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, frame, c.w, c.h, kScreenW, kScreenH)), 0);
  }
}

// A frame that differs everywhere, presented with one changed rectangle:
// only that rectangle reaches the screen. An expose then sends the whole
// frame at the next present, even one that says nothing changed.
TEST_F(FullScreenDisplay, OnlyTheChangedRectanglesAreSentUntilAnExpose) {
  auto d = Primary();
  ASSERT_NE(d, nullptr);
  const std::vector<COLORREF> first = Draw(*d, kScreenW, kScreenH, 32, 1);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  const std::vector<COLORREF> second = Redraw(*d, 2);
  // On whole tiles of 4 × 4 pixels, which changes are gathered in, so that
  // what is sent is exactly them; the second reaches past the edge.
  const Rect changed[] = {{100, 48, 180, 88}, {700, 500, 900, 700}};
  ASSERT_EQ(d->Present(changed, 2), DisplayStatus::Ok);
  std::vector<COLORREF> mixed = first;
  for (const Rect& r : changed)
    for (int y = r.top; y < std::min(r.bottom, kScreenH); ++y)
      for (int x = r.left; x < std::min(r.right, kScreenW); ++x) mixed[y * kScreenW + x] = second[y * kScreenW + x];
  TestScreen::Keep("full_screen_changed_only");
  EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, mixed, kScreenW, kScreenH, kScreenW, kScreenH)), 0);

  // Nothing changed: nothing is sent.
  Redraw(*d, 3);
  ASSERT_EQ(d->Present(changed, 0), DisplayStatus::Ok);
  EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, mixed, kScreenW, kScreenH, kScreenW, kScreenH)), 0);

  // A window over part of the screen, shown and taken away.
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0x00FF00FF;
  const ::Window over = XCreateWindow(screen.X(), screen.Root(), 100, 80, 300, 200, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(screen.X(), over);
  XSync(screen.X(), False);
  XDestroyWindow(screen.X(), over);
  XSync(screen.X(), False);
  const std::vector<COLORREF> fourth = Redraw(*d, 4);
  ASSERT_EQ(d->Present(changed, 0), DisplayStatus::Ok);
  EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, fourth, kScreenW, kScreenH, kScreenW, kScreenH)), 0)
      << "after an expose the whole frame is sent";
}

TEST_F(FullScreenDisplay, ASizeItDoesNotListIsRefused) {
  auto d = Primary({{640, 400, 32}});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DesktopMode().Width, kScreenW);
  EXPECT_EQ(d->DesktopMode().BitsPerPixel, 32);
  EXPECT_EQ(d->Enter(640, 480, 32), DisplayStatus::UnsupportedMode);
  EXPECT_EQ(d->Enter(kScreenW, kScreenH, 8), DisplayStatus::UnsupportedMode);
  EXPECT_TRUE(screen.SaverWindows().empty()) << "a refused mode shows no window";
  EXPECT_EQ(d->Enter(640, 400, 24), DisplayStatus::Ok);
  EXPECT_EQ(d->Enter(kScreenW, kScreenH, 32), DisplayStatus::Ok) << "its own size, listed or not";
}

// The window covers the monitor, no window manager's (override-redirect),
// is called メイン and of class nupe; mapped and raised once entered.
TEST_F(FullScreenDisplay, ItsWindowCoversTheMonitor) {
  auto d = Primary();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(screen.SaverWindows().empty()) << "no window before the display is entered";
  Draw(*d, kScreenW, kScreenH, 32);
  const std::vector<::Window> windows = screen.SaverWindows();
  ASSERT_EQ(windows.size(), 1u);
  bool mapped = false;
  const Rect at = screen.Geometry(windows[0], &mapped);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(at.left, 0);
  EXPECT_EQ(at.top, 0);
  EXPECT_EQ(at.right, kScreenW);
  EXPECT_EQ(at.bottom, kScreenH);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(screen.X(), windows[0], &a));
  EXPECT_TRUE(a.override_redirect);
  Shell("xwininfo -root -tree | grep -q '\"メイン\": (\"nupe\" \"nupe\")'");
  d.reset();
  EXPECT_TRUE(screen.SaverWindows().empty()) << "the window goes with the display";
}

// The primary's window takes the focus, the keyboard and the pointer; it
// gives them back, the focus where it was, when it steps aside for a box
// and when it goes.
TEST_F(FullScreenDisplay, TakesTheInputAndGivesItAndTheFocusBack) {
  ::Display* x = screen.X();
  const ::Window mine = XCreateSimpleWindow(x, screen.Root(), 10, 10, 100, 100, 0, 0, 0);
  XMapWindow(x, mine);
  XSync(x, False);
  XSetInputFocus(x, mine, RevertToParent, CurrentTime);
  XSync(x, False);
  const auto focus = [&] {
    ::Window f = 0;
    int revert = 0;
    XGetInputFocus(x, &f, &revert);
    return f;
  };
  const auto keyboardFree = [&] {
    const int result = XGrabKeyboard(x, mine, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(x, CurrentTime);
    XSync(x, False);
    return result == GrabSuccess;
  };
  const auto pointerFree = [&] {
    const int result = XGrabPointer(x, mine, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(x, CurrentTime);
    XSync(x, False);
    return result == GrabSuccess;
  };
  ASSERT_EQ(focus(), mine);

  for (const bool stepAside : {true, false}) {
    SCOPED_TRACE(stepAside ? "stepping aside" : "going");
    auto d = Primary();
    ASSERT_NE(d, nullptr);
    Draw(*d, kScreenW, kScreenH, 32);
    ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
    const std::vector<::Window> windows = screen.SaverWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(focus(), windows[0]);
    EXPECT_FALSE(keyboardFree());
    EXPECT_FALSE(pointerFree());
    if (stepAside) {
      EXPECT_EQ(d->BoxOwner(), 0u);
      bool mapped = true;
      screen.Geometry(windows[0], &mapped);
      EXPECT_FALSE(mapped) << "hidden for the box";
    } else {
      d.reset();
    }
    EXPECT_EQ(focus(), mine);
    EXPECT_TRUE(keyboardFree());
    EXPECT_TRUE(pointerFree());
  }
  XDestroyWindow(x, mine);
}

// A keyboard and a pointer another client holds for longer than the
// display waits at its start are taken once they are free: a saver that
// keeps on running without them would never end on a key.
TEST_F(FullScreenDisplay, TakesTheInputOnceAnotherClientLetsItGo) {
  ::Display* x = screen.X();
  const ::Window other = XCreateSimpleWindow(x, screen.Root(), 10, 10, 100, 100, 0, 0, 0);
  XMapWindow(x, other);
  XSync(x, False);
  ASSERT_EQ(XGrabKeyboard(x, other, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  ASSERT_EQ(XGrabPointer(x, other, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime), GrabSuccess);
  XSync(x, False);
  const auto grabbable = [&](bool keyboard) {
    const int result = keyboard
                           ? XGrabKeyboard(x, other, False, GrabModeAsync, GrabModeAsync, CurrentTime)
                           : XGrabPointer(x, other, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) {
      if (keyboard) {
        XUngrabKeyboard(x, CurrentTime);
      } else {
        XUngrabPointer(x, CurrentTime);
      }
    }
    XSync(x, False);
    return result == GrabSuccess;
  };

  auto d = Primary();
  ASSERT_NE(d, nullptr);
  Draw(*d, kScreenW, kScreenH, 32);  // waits for the grabs a moment, in vain
  XUngrabKeyboard(x, CurrentTime);
  XUngrabPointer(x, CurrentTime);
  XSync(x, False);
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  }
  EXPECT_FALSE(grabbable(true)) << "the saver's display holds the keyboard now";
  EXPECT_FALSE(grabbable(false)) << "and the pointer";
  d.reset();
  EXPECT_TRUE(grabbable(true));
  EXPECT_TRUE(grabbable(false));
  XDestroyWindow(x, other);
}

// Lost when its window is destroyed (by whoever) or its device reset (the
// test hook); restored, the whole frame is shown again.
TEST_F(FullScreenDisplay, LostWhenItsWindowIsDestroyedUntilRestored) {
  auto d = Primary();
  ASSERT_NE(d, nullptr);
  Draw(*d, kScreenW, kScreenH, 32, 1);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);

  auto* memory = dynamic_cast<MemoryDisplay*>(d.get());
  ASSERT_NE(memory, nullptr);
  memory->Lose();
  EXPECT_EQ(d->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(d->Restore(), DisplayStatus::Ok);
  std::vector<COLORREF> frame = Redraw(*d, 2);
  const Rect small{0, 0, 4, 4};
  ASSERT_EQ(d->Present(&small, 1), DisplayStatus::Ok);
  EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, frame, kScreenW, kScreenH, kScreenW, kScreenH)), 0)
      << "a restored display sends the whole frame";

  const std::vector<::Window> windows = screen.SaverWindows();
  ASSERT_EQ(windows.size(), 1u);
  XDestroyWindow(screen.X(), windows[0]);
  XSync(screen.X(), False);
  EXPECT_EQ(d->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(d->Present(nullptr, 0), DisplayStatus::Lost) << "it stays lost";
  EXPECT_EQ(d->Restore(), DisplayStatus::Ok) << "a window of its own is made again";
  frame = Redraw(*d, 3);
  ASSERT_EQ(d->Present(&small, 1), DisplayStatus::Ok);
  EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, frame, kScreenW, kScreenH, kScreenW, kScreenH)), 0);
  EXPECT_EQ(screen.SaverWindows().size(), 1u);
}

// Released, the display gives the screen back as it was.
TEST_F(FullScreenDisplay, ReleasedItGivesTheScreenBack) {
  const std::string picture = std::string(std::getenv("NUPE_TEST_SANDBOX")) + "/root.png";
  Shell("convert -size 800x600 plasma:fractal -seed 4 " + picture);
  std::system(("display -window root " + picture).c_str());  // status 1 without a window manager
  const std::vector<std::uint32_t> before = screen.Pixels();
  {
    auto d = Primary();
    ASSERT_NE(d, nullptr);
    Draw(*d, kScreenW, kScreenH, 32);
    ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
    EXPECT_NE(Differing(screen.Pixels(), before), 0);
  }
  EXPECT_EQ(Differing(screen.Pixels(), before), 0);
}

// The desktop's picture and depth, and the modes of the primary output:
// every size once per whole refresh rate, widest, tallest, fastest first.
TEST_F(FullScreenDisplay, TheScreensDepthPictureAndModes) {
  EXPECT_EQ(video->DesktopDepth(), 32);
  TBitmap desktop;
  ASSERT_TRUE(video->CaptureDesktop(desktop));
  EXPECT_EQ(desktop.Width(), kScreenW);
  EXPECT_EQ(desktop.PixelFormat(), pf32bit);

  const auto text = [](const std::vector<DisplaySetting>& modes) {
    std::string t;
    for (const DisplaySetting& m : modes)
      t += std::to_string(m.Width) + "x" + std::to_string(m.Height) + "x" + std::to_string(m.BitsPerPixel) + " ";
    return t;
  };
  EXPECT_EQ(text(video->Modes()), "800x600x32 ");
  // Modes added to the server's output: 60.32 Hz and 59.8 Hz are one rate,
  // 75 Hz another; an interlaced mode counts its lines once.
  Shell(
      "xrandr --newmode m800a 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync && "
      "xrandr --newmode m800b 39.78 800 840 968 1056 600 601 605 630 && "
      "xrandr --newmode m800c 49.50 800 816 896 1056 600 601 604 625 && "
      "xrandr --newmode m640i 12.59 640 656 752 800 480 490 492 525 interlace && "
      "xrandr --newmode m640 25.18 640 656 752 800 480 490 492 525 && "
      "xrandr --newmode m720 27.00 720 736 798 858 400 412 414 449 && "
      "for m in m640i m800a m720 m800b m800c m640; do xrandr --addmode screen $m; done");
  EXPECT_EQ(text(video->Modes()), "800x600x32 800x600x32 800x600x32 720x400x32 640x480x32 640x480x32 ");
  Shell("for m in m640i m800a m720 m800b m800c m640; do xrandr --delmode screen $m && xrandr --rmmode $m; done");
  EXPECT_EQ(text(video->Modes()), "800x600x32 ");
  // The primary monitor's display lists them; another monitor lists its own size alone.
  auto d = video->OpenDisplay(video->Monitors().front());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(text(d->Modes()), "800x600x32 ");
  Monitor other = video->Monitors().front();
  other.Primary = false;
  d = video->OpenDisplay(other);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Modes().empty());
}

// A manager's window: frames at the size its set-up read, 1:1 whatever the
// window does meanwhile; lost for good once it is destroyed.
TEST_F(FullScreenDisplay, AWindowOfAnotherClientIsFollowed) {
  ::Display* x = screen.X();
  // As a hosted run opens one: the window read once, its display made from that.
  auto OpenHosted = [](WindowId window) {
    HostedWindowInfo info;
    return GetHostedWindowInfo(window, info) ? OpenWindowDisplay(window, info) : nullptr;
  };
  EXPECT_EQ(OpenHosted(0), nullptr);
  EXPECT_EQ(OpenHosted(0x7FFFFF0), nullptr) << "a handle that names no window";
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0x00FF00FF;
  const ::Window host = XCreateWindow(x, screen.Root(), 100, 50, 400, 300, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(x, host);
  XSync(x, False);
  auto d = OpenHosted(host);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DesktopMode().Width, 400);
  EXPECT_EQ(d->DesktopMode().Height, 300);
  ASSERT_EQ(d->Modes().size(), 1u);
  EXPECT_EQ(d->Enter(200, 200, 32), DisplayStatus::UnsupportedMode);
  std::vector<COLORREF> frame = Draw(*d, 400, 300, 32, 5);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  TestScreen::Keep("hosted_window");
  EXPECT_EQ(Differing(screen.Pixels(100, 50, 400, 300), Shown(screen, frame, 400, 300, 400, 300)), 0);

  // The hosted run sets up again for a new size; until it has, the frame
  // stays 1:1 in the window's top-left corner: cut by a smaller window,
  // black beside it in a larger one.
  const auto atTopLeft = [&](const std::vector<COLORREF>& f, int ww, int wh) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(ww) * static_cast<std::size_t>(wh), 0);
    for (int y = 0; y < std::min(wh, 300); ++y)
      for (int xx = 0; xx < std::min(ww, 400); ++xx)
        out[static_cast<std::size_t>(y) * static_cast<std::size_t>(ww) + static_cast<std::size_t>(xx)] = screen.ValueOf(
            f[static_cast<std::size_t>(y) * 400u + static_cast<std::size_t>(xx)]);
    return out;
  };
  XResizeWindow(x, host, 500, 350);
  XSync(x, False);
  frame = Redraw(*d, 6);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  TestScreen::Keep("hosted_window_larger");
  EXPECT_EQ(Differing(screen.Pixels(100, 50, 500, 350), atTopLeft(frame, 500, 350)), 0)
      << "the frame 1:1 at the top left, black beside and below it";
  XResizeWindow(x, host, 200, 300);
  XSync(x, False);
  frame = Redraw(*d, 7);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  TestScreen::Keep("hosted_window_smaller");
  EXPECT_EQ(Differing(screen.Pixels(100, 50, 200, 300), atTopLeft(frame, 200, 300)), 0) << "the frame's left part, 1:1";

  XDestroyWindow(x, host);
  XSync(x, False);
  EXPECT_EQ(d->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(d->Restore(), DisplayStatus::Lost);
}

// A hosted run's wait tells of a new size and of the window's end whichever
// reader of the queue took the event: the wait itself, or the display's
// present before it.
TEST_F(FullScreenDisplay, AHostedWindowsChangeReachesItsWaitThroughThePresent) {
  ::Display* x = screen.X();
  XSetWindowAttributes a{};
  a.override_redirect = True;
  const ::Window host = XCreateWindow(x, screen.Root(), 100, 50, 400, 300, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &a);
  XMapRaised(x, host);
  XSync(x, False);
  HostedWindowInfo info;
  ASSERT_TRUE(GetHostedWindowInfo(host, info));
  auto d = OpenWindowDisplay(host, info);
  ASSERT_NE(d, nullptr);
  Draw(*d, 400, 300, 32, 5);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  WaitForHostedWindow(host, 0);
  EXPECT_FALSE(WaitForHostedWindow(host, 0)) << "nothing changed";

  XResizeWindow(x, host, 500, 350);
  XSync(x, False);
  Redraw(*d, 6);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);  // its events are read here first
  EXPECT_TRUE(WaitForHostedWindow(host, 0)) << "the new size";
  EXPECT_FALSE(WaitForHostedWindow(host, 0)) << "told once";

  XResizeWindow(x, host, 300, 200);
  XSync(x, False);
  EXPECT_TRUE(WaitForHostedWindow(host, 0)) << "the new size, read by the wait itself";

  XDestroyWindow(x, host);
  XSync(x, False);
  Redraw(*d, 7);
  d->Present(nullptr, 0);
  EXPECT_TRUE(WaitForHostedWindow(host, 0)) << "the window's end";
}

// Asked to, the primary's presents come at most at the monitor's refresh
// rate (60 a second where the server gives none, as Xvfb's own mode), as
// flips at vsync do; another monitor's, and an unpaced display's, as fast
// as they are made.
TEST_F(FullScreenDisplay, PresentsArePacedOnlyOnThePrimaryWhenAsked) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  // Twelve presents after a first take eleven intervals; nothing changed in
  // them, so the wait is all they cost.
  const auto twelvePresents = [&](const Monitor& m, bool paced) {
    DisplayOptions options;
    options.Paced = paced;
    auto d = video->OpenDisplay(m, options);
    EXPECT_NE(d, nullptr);
    if (!d) return Clock::duration{};
    Draw(*d, m.Width, m.Height, 32);
    EXPECT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
    const Rect none{};
    const auto start = Clock::now();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d->Present(&none, 0), DisplayStatus::Ok);
    return Clock::now() - start;
  };
  Monitor primary = video->Monitors().front();
  EXPECT_GE(twelvePresents(primary, true), milliseconds(183)) << "11 / 60 s";
  EXPECT_LT(twelvePresents(primary, false), milliseconds(50));
  Monitor other = primary;
  other.Primary = false;
  EXPECT_LT(twelvePresents(other, true), milliseconds(50));

  // The monitor at 75 Hz.
  Shell(
      "xrandr --newmode m75 49.50 800 816 896 1056 600 601 604 625 && xrandr --addmode screen m75 && "
      "xrandr --output screen --mode m75");
  const Clock::duration at75 = twelvePresents(primary, true);
  Shell("xrandr --output screen --mode 800x600 && xrandr --delmode screen m75 && xrandr --rmmode m75");
  EXPECT_GE(at75, milliseconds(146)) << "11 / 75 s";
  EXPECT_LT(at75, milliseconds(175)) << "not at 60 a second";
}

// The X connections of the process, counted by the sockets it holds.
int Sockets() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat s {};
    if (stat(entry.path().c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) ++n;
  }
  return n;
}

// The video, a display shown and presenting, the input: one connection
// (beside the test's own).
TEST_F(FullScreenDisplay, TheSaversWholeX11SideIsOneConnection) {
  EXPECT_EQ(Sockets(), 2);
  auto input = video->OpenSaverInput();
  auto d = Primary();
  ASSERT_NE(d, nullptr);
  Draw(*d, kScreenW, kScreenH, 32);
  ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  PointerState pointer;
  EXPECT_TRUE(input->ReadPointer(pointer));
  InputEvent event;
  while (input->Poll(event)) {
  }
  TBitmap desktop;
  EXPECT_TRUE(video->CaptureDesktop(desktop));
  EXPECT_EQ(Sockets(), 2);
}

}  // namespace
}  // namespace nupe
