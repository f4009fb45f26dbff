// The Wayland backend's displays and input, driven directly inside a
// headless sway (run_in_sway.sh starts it; SWAY_PID names it and
// NUPE_POINTER_TOOL is the virtual pointer): outputs as monitors, frames
// painted as the X11 presenter paints them, damage of only what changed,
// presents the compositor cannot take, a surface without a size, keys,
// the pointer, a quit request, the desktop's picture, the xdg-shell way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/present_pixels.h"
#include "platform/present_region.h"
#include "platform/quit_signals.h"
#include "wayland/wayland_display.h"
#include "wayland/wayland_video.h"

namespace nupe::platform_detail {
namespace {

// The bar and the background of sway_session.sh's desktop.
constexpr std::uint32_t kBar = 0x3366CC, kDesk = 0x204020;

[[noreturn]] void LostInTest(const std::string& line) {
  std::fprintf(stderr, "%s", line.c_str());
  std::abort();  // the test fails; it never passes by ending early
}

std::unique_ptr<Video> Open(bool layerShell = true, bool screencopy = true) {
  WaylandOptions options;
  options.LayerShell = layerShell;
  options.Screencopy = screencopy;
  options.OnLost = LostInTest;
  std::string error;
  std::unique_ptr<Video> video = OpenWaylandVideo(options, &error);
  EXPECT_NE(video, nullptr) << error;
  return video;
}

// What a command prints.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// An output's picture as grim takes it: 0x00RRGGBB values.
struct Shot {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

Shot Screenshot(const std::string& output) {
  const std::string ppm = Output("grim -t ppm -o " + output + " -");
  Shot shot;
  int max = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &shot.Width, &shot.Height, &max, &used) != 3) return Shot{};
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  const std::size_t count = static_cast<std::size_t>(shot.Width) * shot.Height;
  if (ppm.size() < start + 3 * count) return Shot{};
  shot.Pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + 3 * i);
    shot.Pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return shot;
}

// The output's names, as sway lists them.
std::vector<std::string> OutputNames() {
  const std::string json = Output("swaymsg -t get_outputs -r");
  std::vector<std::string> names;
  for (std::size_t at = json.find("\"name\": \""); at != std::string::npos; at = json.find("\"name\": \"", at + 1)) {
    const std::size_t start = at + 9;
    names.push_back(json.substr(start, json.find('"', start) - start));
  }
  return names;
}

// A further output of width × height; its name.
std::string AddOutput(int width, int height) {
  const std::vector<std::string> before = OutputNames();
  Output("swaymsg -q create_output");
  for (const std::string& name : OutputNames()) {
    if (std::find(before.begin(), before.end(), name) != before.end()) continue;
    Output("swaymsg -q output " + name + " mode " + std::to_string(width) + "x" + std::to_string(height));
    return name;
  }
  return {};
}

pid_t Sway() {
  const char* pid = std::getenv("SWAY_PID");
  return pid != nullptr ? static_cast<pid_t>(std::atoi(pid)) : 0;
}

// Calls `check` until it holds or `seconds` have passed, serving the
// connection meanwhile through `video`'s monitors.
template <typename Check>
bool Eventually(Video& video, Check check, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (check()) return true;
    video.Monitors();  // reads what came
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return check();
}

// A picture of blocks of random colours, in `format`.
TBitmap Pattern(int width, int height, TPixelFormat format, unsigned seed) {
  TBitmap picture(width, height, pf32bit);
  std::mt19937 random(seed);
  std::vector<std::uint32_t> colours(64);
  for (auto& c : colours) c = random() & 0x00FFFFFFu;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.Pixels().SetValue(x, y, colours[static_cast<std::size_t>(((y / 5) * 7 + x / 7) % 64)]);
  picture.SetPixelFormat(format);
  return picture;
}

// What the X11 presenter puts in a 24-bit window of the output's size for
// `frame`: FramePainter's picture, bars and all.
Shot Painted(const PixelBuffer& frame, int width, int height) {
  FramePainter painter;
  const WindowPixels pixels{32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  painter.Configure(frame.Width, frame.Height, frame.Format, width, height, pixels);
  std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height);
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  painter.Clear(bytes, width * 4);
  painter.Paint(frame, painter.Shown(), bytes, width * 4);
  Shot shot{width, height, std::move(image)};
  for (auto& p : shot.Pixels) p &= 0x00FFFFFFu;
  return shot;
}

// How many pixels differ (all of them when the sizes do).
std::size_t Differing(const Shot& a, const Shot& b) {
  if (a.Width != b.Width || a.Height != b.Height) return static_cast<std::size_t>(-1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.Pixels.size(); ++i) n += a.Pixels[i] != b.Pixels[i];
  return n;
}

// Waits for `output` to show `want`; the pixels that still differ.
std::size_t ShownWithin(const std::string& output, const Shot& want, double seconds = 3) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t differing = 0;
  do {
    differing = Differing(Screenshot(output), want);
    if (differing == 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return differing;
}

// The primary's display, entered at width × height × depth with its frame
// buffers made.
std::unique_ptr<Display> Entered(Video& video, int width, int height, int depth, bool paced = true) {
  const std::vector<Monitor> monitors = video.Monitors();
  DisplayOptions options;
  options.Paced = paced;
  options.Modes = std::vector<DisplaySetting>{{width, height, depth}};
  std::unique_ptr<Display> display = video.OpenDisplay(monitors.front(), options);
  if (!display) return nullptr;
  if (display->Enter(width, height, depth) != DisplayStatus::Ok) return nullptr;
  if (display->MakeFrameBuffers() != DisplayStatus::Ok) return nullptr;
  return display;
}

WaylandDisplay& Ours(Display& display) { return static_cast<WaylandDisplay&>(display); }

// Presents until the compositor took a commit (the primary's present waits
// for it up to a refresh). A present it could not take still flipped the
// buffers: the frame is put back into the back buffer, and presented again
// with nothing new, so that what was held goes out.
DisplayStatus PresentShown(Display& display, const Rect* changed, std::size_t count) {
  static const Rect none{};
  const std::uint64_t before = Ours(display).Sent().Commits;
  DisplayStatus status = display.Present(changed, count);
  for (int i = 0; i < 100 && status == DisplayStatus::Ok && Ours(display).Sent().Commits == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MemorySurface& shown = *Ours(display).FrontBuffer();
    display.BackBuffer()->Copy(Point{0, 0}, shown, Rect{0, 0, shown.Width(), shown.Height()}, false);
    status = display.Present(&none, 0);
  }
  return status;
}

TEST(WaylandVideo, TheOutputsAreTheMonitorsThePrimaryFirst) {
  auto video = Open();
  ASSERT_TRUE(video);
  const std::vector<Monitor> before = video->Monitors();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before[0].X, 0);
  EXPECT_EQ(before[0].Y, 0);
  EXPECT_EQ(before[0].Width, 1024);
  EXPECT_EQ(before[0].Height, 768);
  EXPECT_TRUE(before[0].Primary);
  EXPECT_EQ(video->DesktopDepth(), 32);
  const std::vector<DisplaySetting> modes = video->Modes();
  EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [](const DisplaySetting& m) {
    return m.Width == 1024 && m.Height == 768 && m.BitsPerPixel == 32;
  }));

  // One comes: sway puts it to the right of the others.
  std::int32_t right = 0;
  for (const Monitor& m : before) right = std::max(right, m.X + m.Width);
  const std::string added = AddOutput(640, 480);
  ASSERT_FALSE(added.empty());
  ASSERT_TRUE(Eventually(*video, [&] { return video->Monitors().size() == before.size() + 1; }));
  const std::vector<Monitor> monitors = video->Monitors();
  EXPECT_TRUE(monitors[0].Primary);
  EXPECT_EQ(monitors[0].Width, 1024);
  const Monitor& last = monitors.back();
  EXPECT_EQ(last.X, right);
  EXPECT_EQ(last.Y, 0);
  EXPECT_EQ(last.Width, 640);
  EXPECT_EQ(last.Height, 480);
  EXPECT_FALSE(last.Primary);

  // A display on it shows frames there.
  std::unique_ptr<Display> display = video->OpenDisplay(last);
  ASSERT_TRUE(display);
  ASSERT_EQ(display->Enter(640, 480, 32), DisplayStatus::Ok);
  ASSERT_EQ(display->MakeFrameBuffers(), DisplayStatus::Ok);
  ASSERT_EQ(display->BackBuffer()->Fill(COLORREF{0x0000FF00}), DisplayStatus::Ok);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  const Shot green{640, 480, std::vector<std::uint32_t>(640 * 480, 0x00FF00u)};
  EXPECT_EQ(ShownWithin(added, green), 0u);
}

// The names of the runtime folder's entries that start with `prefix`.
std::vector<std::string> RuntimeEntries(const std::string& prefix) {
  std::vector<std::string> names;
  const std::string listing = Output("ls \"$XDG_RUNTIME_DIR\"");
  std::size_t at = 0;
  while (at < listing.size()) {
    const std::size_t end = listing.find('\n', at);
    const std::string name = listing.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (name.rfind(prefix, 0) == 0 && name.find(".lock") == std::string::npos) names.push_back(name);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names;
}

// headless sway cannot take an output away; a sway inside it can: its
// outputs are windows of the outer one, and closing the window takes the
// output away.
TEST(WaylandVideo, AnOutputThatGoesAwayLeavesTheMonitorsAndItsDisplayIsLost) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
  const std::string config = home + "/inner-sway.conf";
  {
    FILE* f = std::fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("xwayland disable\nswaynag_command -\n", f);
    std::fclose(f);
  }
  const std::vector<std::string> sockets = RuntimeEntries("wayland-");
  const pid_t inner = fork();
  ASSERT_GE(inner, 0);
  if (inner == 0) {
    setenv("WLR_BACKENDS", "wayland", 1);
    unsetenv("SWAYSOCK");
    execlp("sway", "sway", "-c", config.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  std::string display, ipc = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/sway-ipc." + std::to_string(getuid()) +
                             "." + std::to_string(inner) + ".sock";
  for (int i = 0; i < 100 && (display.empty() || access(ipc.c_str(), F_OK) != 0); ++i) {
    for (const std::string& name : RuntimeEntries("wayland-"))
      if (std::find(sockets.begin(), sockets.end(), name) == sockets.end()) display = name;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Ended, and its windows gone from the outer sway's desktop.
  const auto stop = [inner] {
    kill(inner, SIGTERM);
    waitpid(inner, nullptr, 0);
    for (int i = 0; i < 100 && Output("swaymsg -t get_tree").find("wlroots - WL") != std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  if (display.empty() || access(ipc.c_str(), F_OK) != 0) {
    stop();
    FAIL() << "the inner sway did not start";
  }
  const std::string outer = std::getenv("WAYLAND_DISPLAY");
  const std::string innerIpc = "SWAYSOCK=" + ipc + " ";
  Output(innerIpc + "swaymsg -q create_output");
  setenv("WAYLAND_DISPLAY", display.c_str(), 1);
  auto video = Open();
  setenv("WAYLAND_DISPLAY", outer.c_str(), 1);
  ASSERT_TRUE(video);
  EXPECT_TRUE(Eventually(*video, [&] { return video->Monitors().size() == 2; }));
  const std::vector<Monitor> monitors = video->Monitors();
  ASSERT_EQ(monitors.size(), 2u);
  std::unique_ptr<Display> shown = video->OpenDisplay(monitors[1]);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->Enter(monitors[1].Width, monitors[1].Height, 32), DisplayStatus::Ok);
  ASSERT_EQ(shown->MakeFrameBuffers(), DisplayStatus::Ok);
  EXPECT_EQ(shown->Present(nullptr, 0), DisplayStatus::Ok);

  Output("swaymsg -q '[title=\"wlroots - WL-2\"] kill'");
  EXPECT_TRUE(Eventually(*video, [&] { return video->Monitors().size() == 1; }));
  EXPECT_EQ(shown->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(shown->Restore(), DisplayStatus::Lost);
  EXPECT_EQ(video->OpenDisplay(monitors[1]), nullptr);
  EXPECT_TRUE(video->Monitors().front().Primary);
  shown.reset();
  video.reset();
  stop();
}

struct ModeCase {
  int Width, Height, Depth;
};

class WaylandFrames : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WaylandFrames, AreShownAsTheX11PresenterPaintsThem) {
  const ModeCase mode = GetParam();
  auto video = Open();
  ASSERT_TRUE(video);
  auto display = Entered(*video, mode.Width, mode.Height, mode.Depth);
  ASSERT_TRUE(display);
  TPixelFormat format = pf32bit;
  ASSERT_TRUE(PixelFormatOfDepth(mode.Depth, format));
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(mode.Width, mode.Height, format, 7)), DisplayStatus::Ok);
  TBitmap frame;
  ASSERT_TRUE(display->BackBuffer()->Read(frame));
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u)
      << mode.Width << "x" << mode.Height << "x" << mode.Depth;
}

INSTANTIATE_TEST_SUITE_P(Modes, WaylandFrames,
                         ::testing::Values(ModeCase{1024, 768, 32}, ModeCase{800, 480, 32}, ModeCase{640, 480, 16},
                                           ModeCase{320, 400, 15}));

TEST(WaylandDisplay, DamagesOnlyWhatChanged) {
  auto video = Open();
  ASSERT_TRUE(video);
  auto display = Entered(*video, 1024, 768, 32);
  ASSERT_TRUE(display);
  auto& ours = Ours(*display);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(1024, 768, pf32bit, 3)), DisplayStatus::Ok);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  ASSERT_EQ(ours.Sent().LastDamage.size(), 1u);  // the first frame whole

  // The next frame is the shown one with two small changes (one already
  // on the tiles' grid, one not).
  MemorySurface& front = *ours.FrontBuffer();
  Surface& back = *display->BackBuffer();
  ASSERT_EQ(back.Copy(Point{0, 0}, front, Rect{0, 0, 1024, 768}, false), DisplayStatus::Ok);
  std::unique_ptr<Surface> ink;
  ASSERT_EQ(display->MakeSurface(40, 40, ink), DisplayStatus::Ok);
  ASSERT_EQ(ink->Fill(COLORREF{0x000000FF}), DisplayStatus::Ok);
  const Rect changes[] = {{500, 300, 520, 340}, {10, 9, 31, 19}};
  for (const Rect& r : changes)
    ASSERT_EQ(back.Copy(Point{r.left, r.top}, *ink, Rect{0, 0, r.right - r.left, r.bottom - r.top}, false),
              DisplayStatus::Ok);
  TBitmap frame;
  ASSERT_TRUE(back.Read(frame));
  ASSERT_EQ(PresentShown(*display, changes, 2), DisplayStatus::Ok);

  // What ChangeRegion makes of them, whole tiles, and nothing else.
  ChangeRegion region;
  region.Reset(1024, 768);
  for (const Rect& r : changes) region.Mark(r);
  const std::vector<Rect> want = region.Take();
  const std::vector<Rect>& got = ours.Sent().LastDamage;
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].left, want[i].left);
    EXPECT_EQ(got[i].top, want[i].top);
    EXPECT_EQ(got[i].right, want[i].right);
    EXPECT_EQ(got[i].bottom, want[i].bottom);
  }
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);

  // A present that changed nothing sends the compositor nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last frame's callback
  const std::uint64_t commits = ours.Sent().Commits;
  static const Rect none{};
  ASSERT_EQ(display->Present(&none, 0), DisplayStatus::Ok);
  EXPECT_EQ(ours.Sent().Commits, commits);
}

// A crowd's worth of scattered changes, frame after frame, drawn as the
// saver draws them: each frame of the output's size is composed in a
// wl_shm buffer the compositor has given back, each commit damages at most
// 20 rectangles, and the screen still shows every change.
TEST(WaylandDisplay, ScatteredChangesGoOutInFewRectanglesAndAllShow) {
  auto video = Open();
  ASSERT_TRUE(video);
  auto display = Entered(*video, 1024, 768, 32);
  ASSERT_TRUE(display);
  auto& ours = Ours(*display);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(1024, 768, pf32bit, 5)), DisplayStatus::Ok);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  std::unique_ptr<Surface> ink;
  ASSERT_EQ(display->MakeSurface(30, 40, ink), DisplayStatus::Ok);
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::int32_t> x(0, 1024 - 30), y(0, 768 - 40);
  TBitmap frame;
  for (int f = 0; f < 3; ++f) {
    display->AwaitBackBuffer();
    EXPECT_TRUE(ours.FrontBuffer()->Pixels().Bytes.IsBorrowed()) << f;
    MemorySurface& front = *ours.FrontBuffer();
    Surface& back = *display->BackBuffer();
    ASSERT_EQ(back.Copy(Point{0, 0}, front, Rect{0, 0, 1024, 768}, false), DisplayStatus::Ok);
    ASSERT_EQ(ink->Fill(COLORREF{0x00000010u * static_cast<std::uint32_t>(f + 1)}), DisplayStatus::Ok);
    std::vector<Rect> changes;
    for (int i = 0; i < 60; ++i) {
      const Rect r{x(rng), y(rng), 0, 0};
      changes.push_back(Rect{r.left, r.top, r.left + 30, r.top + 40});
      ASSERT_EQ(back.Copy(Point{r.left, r.top}, *ink, Rect{0, 0, 30, 40}, false), DisplayStatus::Ok);
    }
    ASSERT_TRUE(back.Read(frame));
    ASSERT_EQ(PresentShown(*display, changes.data(), changes.size()), DisplayStatus::Ok);
    EXPECT_LE(ours.Sent().LastDamage.size(), CommitDamage::kMaxRects);
  }
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);
}

class HeldPresents : public ::testing::TestWithParam<bool> {};

// Presents while the compositor is stopped: it sends no frame callback and
// gives no buffer back. Frames are drawn as the saver draws them, into a
// buffer it has given back while there is one, else into memory of their
// own. Each present returns (the primary's after at most a refresh, the
// others' at once) without showing anything; once the compositor goes on,
// the next frame shown holds every change made meanwhile.
TEST_P(HeldPresents, ShowNothingAndKeepTheirChangesForTheNextFrame) {
  const bool paced = GetParam();
  ASSERT_GT(Sway(), 0) << "SWAY_PID is not set";
  auto video = Open();
  ASSERT_TRUE(video);
  auto display = Entered(*video, 1024, 768, 32, paced);
  ASSERT_TRUE(display);
  auto& ours = Ours(*display);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(1024, 768, pf32bit, 11)), DisplayStatus::Ok);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  std::unique_ptr<Surface> ink;
  ASSERT_EQ(display->MakeSurface(16, 16, ink), DisplayStatus::Ok);

  ASSERT_EQ(kill(Sway(), SIGSTOP), 0);
  alarm(60);  // a present that blocks for good ends the test
  const std::uint64_t commits = ours.Sent().Commits, held = ours.Sent().Held;
  TBitmap frame;
  for (int i = 0; i < 30; ++i) {
    display->AwaitBackBuffer();
    Surface& back = *display->BackBuffer();
    ASSERT_EQ(back.Copy(Point{0, 0}, *ours.FrontBuffer(), Rect{0, 0, 1024, 768}, false), DisplayStatus::Ok);
    ASSERT_EQ(ink->Fill(COLORREF{static_cast<std::uint32_t>(0x00102030 + i * 0x00050301)}), DisplayStatus::Ok);
    const Rect changed{30 * i, 20 * i, 30 * i + 16, 20 * i + 16};
    ASSERT_EQ(back.Copy(Point{changed.left, changed.top}, *ink, Rect{0, 0, 16, 16}, false), DisplayStatus::Ok);
    ASSERT_TRUE(back.Read(frame));
    ASSERT_EQ(display->Present(&changed, 1), DisplayStatus::Ok) << "present " << i;
  }
  // At most the one the compositor had made room for before it stopped.
  EXPECT_LE(ours.Sent().Commits - commits, 1u);
  EXPECT_GE(ours.Sent().Held - held, 29u);
  ASSERT_EQ(kill(Sway(), SIGCONT), 0);
  alarm(0);
  // The last frame again with nothing new: only what was held goes out.
  ASSERT_EQ(display->BackBuffer()->Copy(Point{0, 0}, *ours.FrontBuffer(), Rect{0, 0, 1024, 768}, false),
            DisplayStatus::Ok);
  static const Rect none{};
  ASSERT_EQ(PresentShown(*display, &none, 0), DisplayStatus::Ok);
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);
}

INSTANTIATE_TEST_SUITE_P(PacedOrNot, HeldPresents, ::testing::Bool());

TEST(WaylandDisplay, WithoutASizeShowsNothingUntilOneComes) {
  ASSERT_GT(Sway(), 0) << "SWAY_PID is not set";
  auto video = Open();
  ASSERT_TRUE(video);
  ASSERT_EQ(kill(Sway(), SIGSTOP), 0);
  alarm(60);
  auto display = Entered(*video, 1024, 768, 32);  // no configure comes
  ASSERT_TRUE(display);
  auto& ours = Ours(*display);
  EXPECT_EQ(ours.SurfaceWidth(), 0);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(1024, 768, pf32bit, 5)), DisplayStatus::Ok);
  TBitmap frame;
  ASSERT_TRUE(display->BackBuffer()->Read(frame));
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);
  EXPECT_EQ(ours.Sent().Commits, 0u);
  EXPECT_EQ(ours.Sent().Held, 1u);
  ASSERT_EQ(kill(Sway(), SIGCONT), 0);
  alarm(0);
  // The frame shown: the back buffer holds the older one now; put the
  // frame back and present it whole once the size has come.
  ASSERT_TRUE(Eventually(*video, [&] { return ours.SurfaceWidth() == 1024; }));
  ASSERT_EQ(display->BackBuffer()->Fill(std::move(frame)), DisplayStatus::Ok);
  ASSERT_TRUE(display->BackBuffer()->Read(frame));
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);
}

TEST(WaylandDisplay, AToplevelFillsTheOutputWhereThereIsNoLayerShell) {
  auto video = Open(/*layerShell=*/false);
  ASSERT_TRUE(video);
  auto display = Entered(*video, 800, 600, 32);
  ASSERT_TRUE(display);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(800, 600, pf32bit, 9)), DisplayStatus::Ok);
  TBitmap frame;
  ASSERT_TRUE(display->BackBuffer()->Read(frame));
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  EXPECT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);
}

TEST(WaylandDisplay, StepsAsideForABox) {
  auto video = Open();
  ASSERT_TRUE(video);
  auto display = Entered(*video, 1024, 768, 32);
  ASSERT_TRUE(display);
  ASSERT_EQ(display->BackBuffer()->Fill(Pattern(1024, 768, pf32bit, 2)), DisplayStatus::Ok);
  TBitmap frame;
  ASSERT_TRUE(display->BackBuffer()->Read(frame));
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  ASSERT_EQ(ShownWithin("HEADLESS-1", Painted(frame.Pixels(), 1024, 768)), 0u);
  EXPECT_EQ(display->BoxOwner(), 0u);
  ASSERT_TRUE(Eventually(*video, [] {
    const Shot shot = Screenshot("HEADLESS-1");
    return shot.Width > 0 && shot.At(100, 2) == kBar && shot.At(100, 400) == kDesk;
  }));
}

TEST(WaylandVideo, TheDesktopPictureIsEveryOutputInItsPlace) {
  auto video = Open();
  ASSERT_TRUE(video);
  // Two outputs at least: the first test added one of 640 x 480.
  if (video->Monitors().size() < 2) {
    ASSERT_FALSE(AddOutput(640, 480).empty());
    ASSERT_TRUE(Eventually(*video, [&] { return video->Monitors().size() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its bar drawn
  }
  // As the desktop shows now (a window an earlier test closed may take a
  // frame or two to go).
  TBitmap picture;
  ASSERT_TRUE(
      Eventually(*video, [&] { return video->CaptureDesktop(picture) && picture.Pixels().Value(100, 400) == kDesk; }));
  EXPECT_GE(picture.Width(), 1024 + 640);
  EXPECT_EQ(picture.Height(), 768);
  EXPECT_EQ(picture.PixelFormat(), pf32bit);
  const PixelBuffer& p = picture.Pixels();
  EXPECT_EQ(p.Value(100, 2), kBar);
  EXPECT_EQ(p.Value(100, 400), kDesk);
  EXPECT_EQ(p.Value(1024 + 100, 2), kBar);
  EXPECT_EQ(p.Value(1024 + 100, 400), kDesk);
  EXPECT_EQ(p.Value(1024 + 100, 600), 0u);  // below the smaller output: nothing

  auto without = Open(true, /*screencopy=*/false);
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->CaptureDesktop(picture));
}

// Waits for input events until `want` has seen what it wants.
template <typename Want>
bool Events(Input& input, Want want, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  InputEvent event;
  while (std::chrono::steady_clock::now() < until) {
    while (input.Poll(event))
      if (want(event)) return true;
    input.Wait(50);
  }
  return false;
}

TEST(WaylandInput, KeysAreTheirKeysyms) {
  auto video = Open();
  ASSERT_TRUE(video);
  auto input = video->OpenSaverInput();
  auto display = Entered(*video, 1024, 768, 32);  // it takes the keyboard
  ASSERT_TRUE(display);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  std::thread typist([] { Output("wtype -s 500 aZ -k Return"); });
  std::vector<std::uint32_t> keys;
  Events(*input, [&](const InputEvent& e) {
    if (e.What == InputEvent::Kind::Key) keys.push_back(e.Key);
    return !keys.empty() && keys.back() == XKB_KEY_Return;
  });
  typist.join();
  const std::vector<std::uint32_t> want = {XKB_KEY_a, XKB_KEY_Z, XKB_KEY_Return};
  EXPECT_EQ(keys, want);
}

TEST(WaylandInput, ThePointerMovesByThePixelsItMovedFromWhereItWasPut) {
  const char* tool = std::getenv("NUPE_POINTER_TOOL");
  ASSERT_NE(tool, nullptr) << "NUPE_POINTER_TOOL is not set";
  auto video = Open();
  ASSERT_TRUE(video);
  auto input = video->OpenSaverInput();
  auto display = Entered(*video, 1024, 768, 32);
  ASSERT_TRUE(display);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  PointerState pointer;
  EXPECT_FALSE(input->ReadPointer(pointer));  // no pointer on the seat yet
  // Put somewhere once it has moved; then it moves by (7, 3).
  std::thread hand([tool] {
    Output(std::string(tool) + " -s 500 move 5 5 sleep 1000 move 7 3 sleep 300 left sleep 200 wheel -2 sleep 500");
  });
  bool moved = false, clicked = false, wheeled = false;
  Events(*input, [&](const InputEvent& e) {
    if (e.What == InputEvent::Kind::Motion && !moved) {
      moved = true;
      input->MovePointer(Point{100, 100});
    }
    if (e.What == InputEvent::Kind::Button && e.Button == MouseButton::Left) clicked = true;
    if (e.What == InputEvent::Kind::Wheel) {
      wheeled = true;
      EXPECT_EQ(e.Steps, 2);  // away from the user
    }
    return wheeled;
  });
  ASSERT_TRUE(input->ReadPointer(pointer));
  hand.join();
  EXPECT_TRUE(moved);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(wheeled);
  EXPECT_EQ(pointer.At.x, 107);
  EXPECT_EQ(pointer.At.y, 103);
  EXPECT_FALSE(pointer.Left);  // let go again
}

TEST(WaylandInput, AToplevelAskedToCloseSaysSo) {
  auto video = Open(/*layerShell=*/false);
  ASSERT_TRUE(video);
  auto input = video->OpenSaverInput();
  auto display = Entered(*video, 1024, 768, 32);
  ASSERT_TRUE(display);
  ASSERT_EQ(PresentShown(*display, nullptr, 0), DisplayStatus::Ok);
  Output("swaymsg -q '[app_id=\"nupe\"] kill'");
  EXPECT_TRUE(Events(*input, [](const InputEvent& e) { return e.What == InputEvent::Kind::Close; }));
}

TEST(WaylandInputDeathTest, AQuitRequestWakesTheWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CatchQuitSignals();
        auto video = Open();
        auto input = video->OpenSaverInput();
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          kill(getpid(), SIGTERM);
        }).detach();
        const auto start = std::chrono::steady_clock::now();
        input->Wait(60000);
        const bool woke = std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
        InputEvent event;
        const bool told = input->Poll(event) && event.What == InputEvent::Kind::Quit;
        std::_Exit(woke && told ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace nupe::platform_detail
