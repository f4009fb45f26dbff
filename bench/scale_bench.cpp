// The figures drawn N times larger (--scale N) against the figures at their
// own size, on a screen of 3840 × 2160 ($NUPE_BENCH_SCREEN to change it)
// with 500 figures over the desktop, in the same run.
//
// BM_ScaledFrame/N: the frame composed and flipped through the offscreen
// display, the crowd as it starts and walks. "allocs" counts the heap
// allocations per steady frame (none is wanted).
//
// BM_ScaledSaverFrame/N: the frame as the saver makes and presents it on an
// Xvfb of that size the benchmark starts itself; "saver_us", "server_us"
// and "total_us" are this process's CPU, the X server's and both per frame,
// "sent_kpx" the thousands of pixels in the rectangles a present of what
// changed sends, and "ns_per_px" the CPU of both per pixel sent.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "display/headless_display.h"
#include "platform/video.h"
#include "private_xvfb.h"
#include "saver/frame.h"
#include "saver/still_host.h"

// Every allocation of the process is counted: operator new is this file's,
// over malloc (which GCC, seeing both inlined, takes for a mismatch).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace nupe {
namespace {

// NUPE_BENCH_SCREEN's size, else 3840 x 2160.
BenchScreenSize ScaleScreen() { return BenchScreen(3840, 2160); }

TBitmap DesktopPicture(std::int32_t w, std::int32_t h) {
  TBitmap desktop(w, h, pf32bit);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFFu;
  return desktop;
}

void StartSaver(SaverState& s, std::int32_t w, std::int32_t h, std::int32_t scale) {
  s = SaverState{};
  s.Options = Settings{};
  s.Options.Count = kCrowdSize;
  s.Options.DesktopBackground = true;
  s.Mode = DisplayMode{w, h, 32};
  s.Scale = scale;
  s.Rng.SeedRandom(7);
  StartCrowd(s.Figures, s.Params(), s.Rng);
}

void BM_ScaledFrame(benchmark::State& state) {
  const BenchScreenSize screen = ScaleScreen();
  static SaverState s;
  StartSaver(s, screen.W, screen.H, static_cast<std::int32_t>(state.range(0)));
  SetUpSaverDisplay(s, HeadlessDisplayServices(DesktopPicture(screen.W, screen.H)));
  if (!s.Active) return state.SkipWithError("display set-up failed");
  StillHost host;
  const auto frame = [&] {
    ComposeFrame(s, MouseShake{}, FrameInput{});
    benchmark::ClobberMemory();
    PresentFrame(s, host);
  };
  for (int i = 0; i < 20; ++i) frame();
  for (auto _ : state) frame();
  // Steady frames: the keyed copy's cache of clipped cells fills in the
  // first few hundred frames (at most 1024 lists); after them, nothing.
  const long before = g_allocations.load();
  for (int i = 0; i < 200; ++i) frame();
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - before) / 200;
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_ScaledFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

// The benchmark's own Xvfb of the screen's size, ended at exit.
PrivateXvfb& Server() {
  static PrivateXvfb server(ScaleScreen());
  return server;
}

void BM_ScaledSaverFrame(benchmark::State& state) {
  PrivateXvfb& x = Server();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  static const std::unique_ptr<Video> video = OpenVideo(nullptr);
  if (!video) return state.SkipWithError("no X display");
  const BenchScreenSize screen = ScaleScreen();
  static SaverState s;
  StartSaver(s, screen.W, screen.H, static_cast<std::int32_t>(state.range(0)));
  DisplayServices services = HeadlessDisplayServices(DesktopPicture(screen.W, screen.H), 32);
  const Monitor monitor{0, 0, screen.W, screen.H, true};
  services.OpenDisplay = [monitor] { return video->OpenDisplay(monitor, DisplayOptions{false, {}}); };
  SetUpSaverDisplay(s, services);
  if (!s.Active) return state.SkipWithError("display set-up failed");
  StillHost host;
  const auto frame = [&] {
    ComposeFrame(s, MouseShake{}, FrameInput{});
    PresentFrame(s, host);
  };
  for (int i = 0; i < 20; ++i) frame();  // the first frames are sent whole
  const std::int64_t ownBefore = OwnCpuNanoseconds(), serverBefore = x.CpuNanoseconds();
  double sent = 0;
  for (auto _ : state) {
    ComposeFrame(s, MouseShake{}, FrameInput{});
    const Rect* rects = nullptr;
    std::size_t count = 0;
    if (s.Frames.ChangedSinceShown(rects, count))
      for (std::size_t k = 0; k < count; ++k)
        sent += static_cast<double>(rects[k].right - rects[k].left) * (rects[k].bottom - rects[k].top);
    PresentFrame(s, host);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["sent_kpx"] = sent / frames / 1000;
  const double own = static_cast<double>(OwnCpuNanoseconds() - ownBefore) / 1000.0 / frames;
  const double server = static_cast<double>(x.CpuNanoseconds() - serverBefore) / 1000.0 / frames;
  state.counters["saver_us"] = own;
  state.counters["server_us"] = server;
  state.counters["total_us"] = own + server;
  // The figures cover N x N times the pixels: what each changed pixel costs.
  if (sent > 0) state.counters["ns_per_px"] = (own + server) * 1000 / (sent / frames);
  if (host.Ends != 0) state.SkipWithError("the frame asked to end the saver");
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_ScaledSaverFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace nupe

BENCHMARK_MAIN();
