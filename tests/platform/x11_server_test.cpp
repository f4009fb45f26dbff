// Without an X server the backend says so in one sentence; one that goes
// away under the saver's displays and input ends the run as every end does:
// one line on stderr, exit code 0, whether it goes while a frame is
// presented or while the input waits. Each loss runs in a process of its
// own on an Xvfb of its own, which it kills.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend_videos.h"
#include "platform/hosted_window.h"
#include "platform/video.h"
#include "tests/platform/x11_test_screen.h"

namespace nupe {
namespace {

using test::Colours;
using test::Differing;
using test::Pattern;
using test::Shown;
using test::TestScreen;

enum class Doing { Presenting, Waiting };

// An Xvfb of the process's own; its PID, DISPLAY set to it. With
// `noSharedMemory`, the server offers no MIT shared memory, as one on
// another machine cannot.
pid_t StartServer(bool noSharedMemory = false) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::freopen("/dev/null", "w", stderr);
    const std::string fd = std::to_string(fds[1]);
    if (noSharedMemory) {
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
             "-extension", "MIT-SHM", static_cast<char*>(nullptr));
    } else {
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Shows frames and waits for input until the server is killed under it; the
// loss handling ends the process from inside the X calls.
[[noreturn]] void RunUntilTheServerGoes(Doing doing, int signal) {
  const pid_t server = StartServer();
  if (server <= 0) _exit(2);
  std::string error;
  const auto video = OpenVideo(&error);
  if (!video) _exit(3);
  auto input = video->OpenSaverInput();
  DisplayOptions options;
  options.Paced = false;
  auto display = video->OpenDisplay(video->Monitors().front(), options);
  if (!display || display->Enter(640, 480, 32) != DisplayStatus::Ok ||
      display->MakeFrameBuffers() != DisplayStatus::Ok || display->Present(nullptr, 0) != DisplayStatus::Ok)
    _exit(4);
  kill(server, signal);
  waitpid(server, nullptr, 0);
  for (int i = 0; i < 1000; ++i) {
    if (doing == Doing::Presenting) {
      display->BackBuffer()->Fill(static_cast<COLORREF>(i));
      display->Present(nullptr, 0);
    } else {
      input->Wait(10);
      InputEvent event;
      while (input->Poll(event)) {
      }
    }
  }
  _exit(5);  // it never noticed
}

// On a server without shared memory the frames go over the connection:
// whole, then only a changed rectangle, exactly. Exit code 0 when the
// screen showed each; 1 when not; more when the display could not be made.
[[noreturn]] void ShowFramesWithoutSharedMemory() {
  const pid_t server = StartServer(true);
  if (server <= 0) _exit(2);
  std::string error;
  const auto video = OpenVideo(&error);
  DisplayOptions options;
  options.Paced = false;
  auto display = video ? video->OpenDisplay(video->Monitors().front(), options) : nullptr;
  if (!display || display->Enter(640, 480, 32) != DisplayStatus::Ok || display->MakeFrameBuffers() != DisplayStatus::Ok)
    _exit(3);
  TestScreen screen;
  int opcode = 0, event = 0, errorBase = 0;
  if (XQueryExtension(screen.X(), "MIT-SHM", &opcode, &event, &errorBase)) _exit(5);  // not the case meant
  const auto frame = [&](std::uint32_t seed) {
    display->BackBuffer()->Fill(Pattern(640, 480, seed));
    return Colours(*display->BackBuffer());
  };
  const std::vector<COLORREF> first = frame(1);
  if (display->Present(nullptr, 0) != DisplayStatus::Ok) _exit(4);
  bool exact = Differing(screen.Pixels(), Shown(screen, first, 640, 480, 640, 480)) == 0;
  std::vector<COLORREF> mixed = first;
  const std::vector<COLORREF> second = frame(2);
  const Rect changed{40, 40, 120, 80};
  if (display->Present(&changed, 1) != DisplayStatus::Ok) _exit(4);
  for (int y = changed.top; y < changed.bottom; ++y)
    for (int x = changed.left; x < changed.right; ++x) mixed[y * 640 + x] = second[y * 640 + x];
  exact = exact && Differing(screen.Pixels(), Shown(screen, mixed, 640, 480, 640, 480)) == 0;
  kill(server, SIGTERM);
  _exit(exact ? 0 : 1);
}

TEST(XServerWithoutSharedMemory, FramesGoOverTheConnectionExactly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowFramesWithoutSharedMemory(), ::testing::ExitedWithCode(0), "");
}

TEST(NoXServer, TheVideoSaysSoInOneSentence) {
  // The X11 backend's own sentence, and the one of the choice between the
  // backends, which names both (no Wayland display either, here).
  struct Case {
    const char* display;  // null: unset
    const char* x11;
    const char* chosen;
  };
  unsetenv("WAYLAND_DISPLAY");
  for (const Case c : {Case{nullptr, "nupe needs an X11 display, but DISPLAY is not set.",
                            "nupe needs a Wayland or X11 display, but neither WAYLAND_DISPLAY nor DISPLAY is set."},
                       Case{"", "nupe needs an X11 display, but DISPLAY is not set.",
                            "nupe needs a Wayland or X11 display, but neither WAYLAND_DISPLAY nor DISPLAY is set."},
                       Case{":59999", "nupe needs an X11 display, but cannot open :59999.",
                            "nupe needs a Wayland or X11 display, but cannot open :59999."}}) {
    if (c.display) {
      setenv("DISPLAY", c.display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    std::string error;
    EXPECT_EQ(OpenX11Video(&error), nullptr);
    EXPECT_EQ(error, c.x11);
    EXPECT_EQ(OpenVideo(&error), nullptr);
    EXPECT_EQ(error, c.chosen);
    EXPECT_EQ(OpenVideo(&error, VideoBackend::X11), nullptr);
    EXPECT_EQ(error, c.x11);
    HostedWindowInfo info;
    EXPECT_FALSE(GetHostedWindowInfo(0x200001, info));
  }
}

TEST(LostXServer, EndsTheRunWithOneLineAndExitCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* line = "^nupe lost its X11 display :[0-9]+ and ends\\.\n$";
  EXPECT_EXIT(RunUntilTheServerGoes(Doing::Presenting, SIGKILL), ::testing::ExitedWithCode(0), line);
  EXPECT_EXIT(RunUntilTheServerGoes(Doing::Presenting, SIGTERM), ::testing::ExitedWithCode(0), line);
  EXPECT_EXIT(RunUntilTheServerGoes(Doing::Waiting, SIGKILL), ::testing::ExitedWithCode(0), line);
  EXPECT_EXIT(RunUntilTheServerGoes(Doing::Waiting, SIGTERM), ::testing::ExitedWithCode(0), line);
}

}  // namespace
}  // namespace nupe
