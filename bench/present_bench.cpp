// A frame's present on an X server, and the start of a display, through the
// X11 backend. The benchmark starts an Xvfb of its own, one monitor of
// $NUPE_BENCH_SCREEN (1920x1080 unless set).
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
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/monitors.h"
#include "platform/video.h"
#include "private_xvfb.h"

namespace nupe {
namespace {

// The benchmark's own Xvfb, started on first use and ended at exit.
// The screen's size: NUPE_BENCH_SCREEN, else 1920 x 1080.
PrivateXvfb& Server() {
  static PrivateXvfb server(BenchScreen(1920, 1080));
  return server;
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

// A display at the monitor's size, its back buffer holding a picture.
class Presenter {
 public:
  explicit Presenter(const Monitor& m) {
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
  bool Ready() const { return ready_; }
  // Null: the whole frame.
  bool Present(const std::vector<Rect>* rects) {
    return (rects ? display_->Present(rects->data(), rects->size()) : display_->Present(nullptr, 0)) ==
           DisplayStatus::Ok;
  }

 private:
  std::unique_ptr<Video> video_;
  std::unique_ptr<Display> display_;
  bool ready_ = false;
};

void Presents(benchmark::State& state, bool whole) {
  PrivateXvfb& x = Server();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  const Monitor monitor{0, 0, x.Width(), x.Height(), true};
  auto p = std::make_unique<Presenter>(monitor);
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

void BM_PresentCells(benchmark::State& state) { Presents(state, false); }
void BM_PresentWhole(benchmark::State& state) { Presents(state, true); }
BENCHMARK(BM_PresentCells)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentWhole)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

// In the started process: the saver's start up to its first present;
// "microseconds sockets" on stdout.
int StartChild(std::chrono::steady_clock::time_point began) {
  bool ok = false;
  std::string error;
  std::unique_ptr<Video> video = OpenVideo(&error);
  std::unique_ptr<Input> input;
  std::unique_ptr<Display> display;
  if (video) {
    input = video->OpenSaverInput();
    const Monitor m = video->Monitors().front();
    display = video->OpenDisplay(m);
    ok = display && display->Enter(m.Width, m.Height, 32) == DisplayStatus::Ok &&
         display->MakeFrameBuffers() == DisplayStatus::Ok && display->Present(nullptr, 0) == DisplayStatus::Ok;
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
  std::printf("%lld %d\n", static_cast<long long>(took.count()), Sockets());
  std::fflush(stdout);
  return ok ? 0 : 1;
}

void BM_Start(benchmark::State& state) {
  PrivateXvfb& x = Server();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  int sockets = 0;
  for (auto _ : state) {
    const std::string command = g_self + " --start-child";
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

BENCHMARK(BM_Start)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nupe

int main(int argc, char** argv) {
  const auto began = std::chrono::steady_clock::now();
  if (argc == 2 && std::strcmp(argv[1], "--start-child") == 0) return nupe::StartChild(began);
  nupe::g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
