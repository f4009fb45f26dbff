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
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "display/headless_display.h"
#include "platform/video.h"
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

struct ScreenSize {
  std::int32_t W = 3840, H = 2160;
};

ScreenSize BenchScreen() {
  ScreenSize s;
  const char* size = std::getenv("NUPE_BENCH_SCREEN");
  if (size != nullptr && std::sscanf(size, "%dx%d", &s.W, &s.H) != 2) s = ScreenSize{};
  return s;
}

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
  const ScreenSize screen = BenchScreen();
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
class XServer {
 public:
  static XServer& Get() {
    static XServer server;
    return server;
  }
  bool Running() const { return pid_ > 0; }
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
    const ScreenSize size = BenchScreen();
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(size.W) + "x" + std::to_string(size.H) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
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
};

std::int64_t OwnCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void BM_ScaledSaverFrame(benchmark::State& state) {
  XServer& x = XServer::Get();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  static const std::unique_ptr<Video> video = OpenVideo(nullptr);
  if (!video) return state.SkipWithError("no X display");
  const ScreenSize screen = BenchScreen();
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
