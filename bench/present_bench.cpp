// A frame's present on an X server, and the start of a display, by the two
// X11 paths side by side: the DirectDraw object on SDL ("ddraw") and the
// display seam's own X11 backend ("seam"). The benchmark starts an Xvfb of
// its own, one monitor of $NUPE_BENCH_SCREEN (1920x1080 unless set).
//
// BM_Present*: one 32-bit frame of the monitor's size presented again and
// again, unpaced: whole (every pixel sent), or as the saver sends a frame
// of 500 figures, their cells' rectangles only. The counters give, per
// present, the CPU of this process (saver_us), of the X server (server_us)
// and both (total_us).
//
// BM_Start*: a fresh process each time (this program started again) takes
// the primary monitor as the saver does (the connection, the input, the
// display at the monitor's mode, its frame buffers) and presents one frame;
// the time is from the process's first instruction of its own to that
// present's end. x_connections counts the process's sockets then: its
// connections to the X server.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ddraw.h"
#include "platform/ddraw_flip.h"
#include "platform/ddraw_monitor.h"
#include "platform/ddraw_offscreen.h"
#include "platform/monitors.h"
#include "platform/screen.h"
#include "platform/video.h"
#include "platform/x11_window.h"

namespace nupe {
namespace {

// The benchmark's own Xvfb, started on first use and ended at exit.
class XServer {
 public:
  static XServer& Get() {
    static XServer server;
    return server;
  }
  bool Running() const { return pid_ > 0; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // CPU the server has used, in nanoseconds (the scheduler's own count).
  std::int64_t CpuNanoseconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  XServer() {
    const char* size = std::getenv("NUPE_BENCH_SCREEN");
    if (size == nullptr || std::sscanf(size, "%dx%d", &width_, &height_) != 2) {
      width_ = 1920;
      height_ = 1080;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ < 0 || number.empty()) {
      pid_ = -1;
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  pid_t pid_ = -1;
  std::int32_t width_ = 0, height_ = 0;
};

std::int64_t OwnCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// 500 figures' cells (50 × 34) across the screen, and their snore glyphs'
// over them: the rectangles a frame of the walking crowd changes.
std::vector<Rect> CellRectangles(std::int32_t w, std::int32_t h) {
  std::vector<Rect> rects;
  for (std::int32_t i = 0; i < 1000; ++i) {
    const std::int32_t x = (i * 397) % w - 25, y = (i % 500) * (h + 16) / 500 - 16 - (i >= 500 ? 30 : 0);
    rects.push_back(Rect{x, y, x + 50, y + 34});
  }
  return rects;
}

// One path's present, made ready: a display at the monitor's size, its
// back buffer holding a picture.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual bool Ready() const = 0;
  // Null: the whole frame.
  virtual bool Present(const std::vector<Rect>* rects) = 0;
};

class DirectDrawPresenter final : public Presenter {
 public:
  explicit DirectDrawPresenter(const Monitor& m) {
    if (DirectDrawCreateUnpacedOnMonitor(m, &dd_) != DD_OK) return;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface* back = nullptr;
    ready_ = dd_->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
             dd_->SetDisplayMode(static_cast<std::uint32_t>(m.Width), static_cast<std::uint32_t>(m.Height), 32) == DD_OK &&
             dd_->CreateSurface(&desc, &primary_, nullptr) == DD_OK && primary_->GetAttachedSurface(&caps, &back) == DD_OK &&
             HasFlipChanged(dd_);
    // Both buffers of the chain drawn, as the seam's are: memory never
    // written reads as the one zero page, which flatters any copy from it.
    for (int i = 0; ready_ && i < 2; ++i) {
      HDC dc = nullptr;
      ready_ = back->GetDC(&dc) == DD_OK;
      if (!ready_) break;
      HBRUSH brush = CreateSolidBrush(0x00336699);
      const Rect all{0, 0, m.Width, m.Height};
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      ready_ = back->ReleaseDC(dc) == DD_OK && primary_->Flip(nullptr, 0) == DD_OK;
    }
  }
  ~DirectDrawPresenter() override {
    if (primary_) primary_->Release();
    if (dd_) dd_->Release();
  }
  bool Ready() const override { return ready_; }
  bool Present(const std::vector<Rect>* rects) override {
    return (rects ? FlipChanged(primary_, rects->data(), rects->size()) : primary_->Flip(nullptr, 0)) == DD_OK;
  }

 private:
  IDirectDraw* dd_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  bool ready_ = false;
};

class SeamPresenter final : public Presenter {
 public:
  explicit SeamPresenter(const Monitor& m) {
    std::string error;
    video_ = OpenVideo(&error);
    if (!video_) return;
    DisplayOptions options;
    options.Paced = false;
    display_ = video_->OpenDisplay(m, options);
    ready_ = display_ && display_->Enter(m.Width, m.Height, 32) == DisplayStatus::Ok &&
             display_->MakeFrameBuffers() == DisplayStatus::Ok &&
             display_->BackBuffer()->Fill(COLORREF{0x00336699}) == DisplayStatus::Ok &&
             display_->Present(nullptr, 0) == DisplayStatus::Ok &&
             display_->BackBuffer()->Fill(COLORREF{0x00336699}) == DisplayStatus::Ok;
  }
  bool Ready() const override { return ready_; }
  bool Present(const std::vector<Rect>* rects) override {
    return (rects ? display_->Present(rects->data(), rects->size()) : display_->Present(nullptr, 0)) ==
           DisplayStatus::Ok;
  }

 private:
  std::unique_ptr<Video> video_;
  std::unique_ptr<Display> display_;
  bool ready_ = false;
};

enum class Path { DirectDraw, Seam };

void Presents(benchmark::State& state, Path path, bool whole) {
  XServer& x = XServer::Get();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  const Monitor monitor{0, 0, x.Width(), x.Height(), true};
  std::unique_ptr<Presenter> p;
  if (path == Path::DirectDraw) {
    p = std::make_unique<DirectDrawPresenter>(monitor);
  } else {
    p = std::make_unique<SeamPresenter>(monitor);
  }
  if (!p->Ready()) return state.SkipWithError("the display could not be taken");
  const std::vector<Rect> cells = CellRectangles(x.Width(), x.Height());
  const std::vector<Rect>* rects = whole ? nullptr : &cells;
  for (int i = 0; i < 10; ++i) p->Present(rects);
  const std::int64_t ownBefore = OwnCpuNanoseconds(), serverBefore = x.CpuNanoseconds();
  for (auto _ : state)
    if (!p->Present(rects)) return state.SkipWithError("a present failed");
  const double n = static_cast<double>(state.iterations());
  const double own = static_cast<double>(OwnCpuNanoseconds() - ownBefore) / 1000.0 / n;
  const double server = static_cast<double>(x.CpuNanoseconds() - serverBefore) / 1000.0 / n;
  state.counters["saver_us"] = own;
  state.counters["server_us"] = server;
  state.counters["total_us"] = own + server;
}

void BM_PresentCells_ddraw(benchmark::State& state) { Presents(state, Path::DirectDraw, false); }
void BM_PresentCells_seam(benchmark::State& state) { Presents(state, Path::Seam, false); }
void BM_PresentWhole_ddraw(benchmark::State& state) { Presents(state, Path::DirectDraw, true); }
void BM_PresentWhole_seam(benchmark::State& state) { Presents(state, Path::Seam, true); }
BENCHMARK(BM_PresentCells_ddraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentCells_seam)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentWhole_ddraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentWhole_seam)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The start, in a fresh process ----

std::string g_self;  // this program, to start again

int Sockets() {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat s {};
    if (stat(entry.path().c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) ++n;
  }
  return n;
}

// In the started process: the saver's start by one path, up to its first
// present; "microseconds sockets" on stdout.
int StartChild(const std::string& path, std::chrono::steady_clock::time_point began) {
  bool ok = false;
  std::unique_ptr<Video> video;
  std::unique_ptr<Input> input;
  std::unique_ptr<Display> display;
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = nullptr;
  if (path == "seam") {
    std::string error;
    video = OpenVideo(&error);
    if (video) {
      input = video->OpenSaverInput();
      const Monitor m = video->Monitors().front();
      display = video->OpenDisplay(m);
      ok = display && display->Enter(m.Width, m.Height, 32) == DisplayStatus::Ok &&
           display->MakeFrameBuffers() == DisplayStatus::Ok && display->Present(nullptr, 0) == DisplayStatus::Ok;
    }
  } else {
    std::string error;
    // What the saver's application object does as it starts (app.h, whose
    // PointerState is input.h's twin and cannot share a file with it): no
    // input method, no session bus of its own, SDL's video.
    setenv("XMODIFIERS", "@im=none", 1);
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const std::string bus = std::string("unix:path=") + (std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "/nonexistent") + "/bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 0);
    if (OpenXDisplay(&error) && OpenScreen(&error)) {
      DDSURFACEDESC desc;
      desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
      desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
      desc.dwBackBufferCount = 1;
      const Monitor m = PrimaryMonitor();
      ok = DirectDrawCreate(nullptr, &dd, nullptr) == DD_OK &&
           dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
           dd->SetDisplayMode(static_cast<std::uint32_t>(m.Width), static_cast<std::uint32_t>(m.Height), 32) == DD_OK &&
           dd->CreateSurface(&desc, &primary, nullptr) == DD_OK && primary->Flip(nullptr, 0) == DD_OK;
    }
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  std::printf("%lld %d\n", static_cast<long long>(took.count()), Sockets());
  std::fflush(stdout);
  if (primary) primary->Release();
  if (dd) dd->Release();
  return ok ? 0 : 1;
}

void Start(benchmark::State& state, const char* path) {
  XServer& x = XServer::Get();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  int sockets = 0;
  for (auto _ : state) {
    const std::string command = g_self + " --start-child=" + path;
    FILE* child = popen(command.c_str(), "r");
    long long us = 0;
    if (child == nullptr || std::fscanf(child, "%lld %d", &us, &sockets) != 2) {
      if (child) pclose(child);
      return state.SkipWithError("the started process said nothing");
    }
    if (pclose(child) != 0) return state.SkipWithError("the started process failed");
    state.SetIterationTime(static_cast<double>(us) / 1e6);
  }
  state.counters["x_connections"] = sockets;
}

void BM_Start_ddraw(benchmark::State& state) { Start(state, "ddraw"); }
void BM_Start_seam(benchmark::State& state) { Start(state, "seam"); }
BENCHMARK(BM_Start_ddraw)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_seam)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nupe

int main(int argc, char** argv) {
  const auto began = std::chrono::steady_clock::now();
  constexpr char kChild[] = "--start-child=";
  if (argc == 2 && std::strncmp(argv[1], kChild, sizeof kChild - 1) == 0)
    return nupe::StartChild(argv[1] + sizeof kChild - 1, began);
  nupe::g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
