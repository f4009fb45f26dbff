// One whole saver frame against its floor, a memcpy of one 1920 × 1080 × 32
// frame, measured in the same run.
//
// Composed only (BM_WholeFrame*, BM_Part*): background, the desktop copy
// (on), 500 snore glyphs and 500 figures, flipped through the offscreen
// display, which shows nothing. The frame is measured as the saver makes it
// frame after frame (its buffer still holds the frame before last, whose
// cells are taken off), as it is made when the picture must be laid down
// whole (the first frames, after a lost display), and shaken with Earthquake.
//
// What a present sends (BM_PresentPixels/N): N figures as they start and
// walk, per frame the pixels that really change, the pixels the changed
// region sends for them (and their ratio) and its rectangles.
//
// Several monitors (BM_WholeFrameMonitors/N/w/h, BM_SaverFrameMonitors/N/count):
// N monitors side by side, each with its own crowd (of 500, or of count) and its own
// desktop, every frame composed and presented on all of them, as the
// frame routine does.
//
// What the user pays (BM_Saver*): the frame as the saver makes and presents
// it on an X server, an Xvfb the benchmark starts itself, three monitors of
// $NUPE_BENCH_SCREEN (1920x1080 unless set) wide, with the crowd as it
// starts and walks, on the first monitor (or on N side by side). The
// counters give, per frame, the CPU of this process (saver_us), of the X
// server (server_us) and both (total_us); the flips are not paced.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/headless_display.h"
#include "platform/clock.h"
#include "platform/memory_display.h"
#include "platform/monitors.h"
#include "platform/present_region.h"
#include "platform/video.h"
#include "private_xvfb.h"
#include "saver/frame.h"
#include "saver/still_host.h"

namespace nupe {
namespace {

constexpr std::int32_t kW = 1920;
constexpr std::int32_t kH = 1080;

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(static_cast<std::size_t>(kW) * kH * 4, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_FrameMemcpy);

TBitmap DesktopPicture(std::int32_t w, std::int32_t h) {
  TBitmap desktop(w, h, pf32bit);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFFu;
  return desktop;
}

// 500 figures dozing on their feet across a screen of w × h, in height
// order as the sort leaves them every frame: every one draws a glyph and a
// figure.
void DozingCrowd(Crowd& crowd, std::int32_t w = kW, std::int32_t h = kH) {
  for (std::int32_t i = 0; i < kCrowdSize; ++i) {
    Figure& f = crowd[i];
    f = Figure{(i * 397) % w,
               i * (h + 16) / kCrowdSize - 16,
               1,
               i % 2 ? StandRight : StandLeft,
               2,
               EvNone,
               40 + i % 60,
               0,
               2.0};
  }
}
void DozingCrowd(SaverState& s) { DozingCrowd(s.Figures); }

bool SetUpOffscreen(SaverState& s) {
  s.Options = Settings{};
  s.Options.Count = kCrowdSize;
  s.Options.DesktopBackground = true;
  s.Mode = DisplayMode{kW, kH, 32};
  s.Rng.SeedRandom(1);
  SetUpSaverDisplay(s, HeadlessDisplayServices(DesktopPicture(kW, kH)));
  return s.Active;
}

// The pixel stores of a new display are fresh pages that the first frames
// fault in: a cost of the start, which the first-frame figure counts, not
// of every frame. Two frames draw into both buffers of the flipping chain.
template <typename Frame>
void WarmUp(Frame& frame) {
  for (int i = 0; i < 2; ++i) frame();
}

enum class Laying { FromBuffer, Whole };

void WholeFrame(benchmark::State& state, Laying laying, const MouseShake& shake) {
  static SaverState s;
  if (!SetUpOffscreen(s)) {
    state.SkipWithError("display set-up failed");
    return;
  }
  s.Options.Earthquake = shake.Quake > 0;
  StillHost host;
  std::int64_t frames = 0;
  const auto frame = [&] {
    // Back to 500 dozers now and then (they wake up slowly); a 20 kB copy.
    if (frames++ % 16 == 0) DozingCrowd(s);
    if (laying == Laying::Whole) s.Frames.Forget();
    ComposeFrame(s, shake, FrameInput{});
    benchmark::ClobberMemory();
    PresentFrame(s, host);
  };
  WarmUp(frame);
  for (auto _ : state) frame();
  ReleaseSaverDisplay(s);
}

void BM_WholeFrame(benchmark::State& state) { WholeFrame(state, Laying::FromBuffer, MouseShake{}); }
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

// The desktop copied whole under the cells.
void BM_WholeFrameLaidDown(benchmark::State& state) { WholeFrame(state, Laying::Whole, MouseShake{}); }
BENCHMARK(BM_WholeFrameLaidDown)->Unit(benchmark::kMicrosecond);

// Earthquake shaking the desktop (the figures stumble too): the shifted desktop
// and the strips of background it uncovers.
void BM_WholeFrameShaken(benchmark::State& state) { WholeFrame(state, Laying::FromBuffer, MouseShake{3, -2, 11}); }
BENCHMARK(BM_WholeFrameShaken)->Unit(benchmark::kMicrosecond);

// N monitors of w × h (the arguments N, w, h) side by side, each with 500
// dozers over its own desktop: the frame's cost for N times the pixels and
// the figures. Each monitor's frames take three buffers of w × h × 4 bytes
// (the two of the flipping chain and the desktop); "memory_mb" counts them.
// Two monitors of 1920 × 1080 cost more than twice one where those buffers
// no longer fit the processor's cache; one monitor of 3840 × 1080, the same
// pixels and buffers, is the fair comparison for them. At 480 × 270 they fit
// either way.
void BM_WholeFrameMonitors(benchmark::State& state) {
  static SaverState s;
  const auto monitors = static_cast<std::size_t>(state.range(0));
  const auto w = static_cast<std::int32_t>(state.range(1)), h = static_cast<std::int32_t>(state.range(2));
  s = SaverState{};
  s.Options = Settings{};
  s.Options.Count = kCrowdSize;
  s.Options.DesktopBackground = true;
  s.Mode = DisplayMode{w, h, 32};
  s.Rng.SeedRandom(1);
  std::vector<MonitorDisplay> others;
  for (std::size_t k = 1; k < monitors; ++k)
    others.push_back(MonitorDisplay{w, h, HeadlessDisplayServices(DesktopPicture(w, h))});
  StartOtherCrowds(s, others);
  SetUpSaverDisplay(s, HeadlessDisplayServices(DesktopPicture(w, h)), others);
  if (!s.Active) return state.SkipWithError("display set-up failed");
  StillHost host;
  std::int64_t frames = 0;
  const auto frame = [&] {
    if (frames++ % 16 == 0) {
      DozingCrowd(s.Figures, w, h);
      for (MonitorCrowd& m : s.Others) DozingCrowd(m.Figures, w, h);
    }
    ComposeAllFrames(s, MouseShake{}, FrameInput{});
    benchmark::ClobberMemory();
    PresentAllFrames(s, host);
  };
  WarmUp(frame);
  for (auto _ : state) frame();
  state.counters["memory_mb"] = static_cast<double>(monitors) * 3.0 * w * h * 4.0 / (1 << 20);
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_WholeFrameMonitors)
    ->Args({1, kW, kH})
    ->Args({2, kW, kH})
    ->Args({1, 2 * kW, kH})
    ->Args({1, kW / 4, kH / 4})
    ->Args({2, kW / 4, kH / 4})
    ->Unit(benchmark::kMicrosecond);

// Parts of the frame, to see where its time goes.
void BM_PartDesktopCopyOnly(benchmark::State& state) {
  static SaverState s;
  if (!SetUpOffscreen(s)) return state.SkipWithError("display set-up failed");
  const Rect whole{0, 0, kW, kH};
  const auto copy = [&] {
    s.Display.BackBuffer->Copy(Point{}, *s.Display.DesktopCopy, whole, false);
    benchmark::ClobberMemory();
  };
  WarmUp(copy);
  for (auto _ : state) copy();
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_PartDesktopCopyOnly)->Unit(benchmark::kMicrosecond);

void BM_PartCellsOnly(benchmark::State& state) {
  static SaverState s;
  if (!SetUpOffscreen(s)) return state.SkipWithError("display set-up failed");
  DozingCrowd(s);
  const DrawTarget t = s.Target();
  const auto cells = [&] {
    for (std::int32_t i = 0; i < kCrowdSize; ++i) DrawSnore(t, s.Figures[i], 0, 0);
    DrawFigures(t, s.Figures, kCrowdSize);
    benchmark::ClobberMemory();
  };
  WarmUp(cells);
  for (auto _ : state) cells();
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_PartCellsOnly)->Unit(benchmark::kMicrosecond);

// ---- What a present sends ----

// A display in memory that presents what changed as the X11 and Wayland
// ones do, through the changed region, and counts per present the pixels
// that really differ from the frame shown, the pixels the region sends, its
// rectangles and the time it takes to gather them (what each rectangle
// costs this side: fewer pixels sent in more rectangles is no gain when
// gathering them costs more than sending the pixels).
class CountingDisplay final : public MemoryDisplay {
 public:
  CountingDisplay(std::int32_t w, std::int32_t h) : MemoryDisplay(DisplaySetting{w, h, 32}, {}) { region_.Reset(w, h); }
  std::int64_t Presents = 0, Changed = 0, Sent = 0, Rectangles = 0, GatherNanoseconds = 0;

 protected:
  bool ShowsFrames() const override { return true; }
  DisplayStatus Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) override {
    const PixelBuffer& shown = FrontBuffer()->Pixels();
    const auto start = std::chrono::steady_clock::now();
    if (changed == nullptr) {
      region_.MarkAll();
    } else {
      for (std::size_t i = 0; i < count; ++i) region_.Mark(changed[i]);
    }
    const std::vector<Rect>& rects = region_.Take();
    GatherNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (shown.Pitch == frame.Pitch && shown.Height == frame.Height) {
      for (std::int32_t y = 0; y < frame.Height; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(frame.Row(y));
        const auto* b = reinterpret_cast<const std::uint32_t*>(shown.Row(y));
        for (std::int32_t x = 0; x < frame.Width; ++x) Changed += a[x] != b[x];
      }
    }
    for (const Rect& r : rects)
      Sent += static_cast<std::int64_t>(r.right - r.left) * static_cast<std::int64_t>(r.bottom - r.top);
    Rectangles += static_cast<std::int64_t>(rects.size());
    ++Presents;
    return DisplayStatus::Ok;
  }

 private:
  platform_detail::ChangeRegion region_;
};

// The crowd of `count` as it starts and walks, on the background: per
// frame, the pixels that change, the pixels sent (sent_per_changed is
// their ratio), the rectangles they go in and the region's time to gather
// them (gather_us).
void BM_PresentPixels(benchmark::State& state) {
  static SaverState s;
  s = SaverState{};
  s.Options = Settings{};
  s.Options.Count = static_cast<std::int32_t>(state.range(0));
  s.Mode = DisplayMode{kW, kH, 32};
  s.Rng.SeedRandom(7);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  CountingDisplay* display = nullptr;
  DisplayServices services = HeadlessDisplayServices(DesktopPicture(kW, kH), 32);
  services.OpenDisplay = [&display]() -> std::unique_ptr<Display> {
    auto d = std::make_unique<CountingDisplay>(kW, kH);
    display = d.get();
    return d;
  };
  SetUpSaverDisplay(s, services);
  if (!s.Active || display == nullptr) return state.SkipWithError("display set-up failed");
  StillHost host;
  const auto frame = [&] {
    ComposeFrame(s, MouseShake{}, FrameInput{});
    PresentFrame(s, host);
  };
  for (int i = 0; i < 20; ++i) frame();  // the first frames are sent whole
  display->Presents = display->Changed = display->Sent = display->Rectangles = display->GatherNanoseconds = 0;
  for (auto _ : state) frame();
  const double n = static_cast<double>(std::max<std::int64_t>(display->Presents, 1));
  state.counters["changed_px"] = static_cast<double>(display->Changed) / n;
  state.counters["sent_px"] = static_cast<double>(display->Sent) / n;
  state.counters["sent_per_changed"] = static_cast<double>(display->Sent) /
                                       static_cast<double>(std::max<std::int64_t>(display->Changed, 1));
  state.counters["rectangles"] = static_cast<double>(display->Rectangles) / n;
  state.counters["gather_us"] = static_cast<double>(display->GatherNanoseconds) / 1000.0 / n;
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_PresentPixels)->Arg(50)->Arg(500)->Iterations(300)->Unit(benchmark::kMicrosecond);

// ---- On an X server ----

// The benchmark's own Xvfb, started on first use and ended at exit. The
// process keeps the one X connection it opens, so every benchmark that
// shows frames shares this server.
// Three monitors of kW x kH (or NUPE_BENCH_SCREEN's size) side by side.
PrivateXvfb& Server() {
  static PrivateXvfb server(BenchScreen(kW, kH), 3);
  return server;
}

// The saver at one monitor's size with `count` figures as they start, its
// frames made and presented as the frame routine makes them (without the
// pause and the pointer), on `monitors` monitors side by side; with `shaken`, Earthquake
// shakes the desktop every frame, so every frame is sent whole.
void SaverOnX(benchmark::State& state, std::int32_t count, bool desktop, bool shaken, std::uint32_t pauseMs = 0,
              std::size_t monitors = 1) {
  PrivateXvfb& x = Server();
  if (!x.Running()) return state.SkipWithError("Xvfb did not start");
  static const std::unique_ptr<Video> video = OpenVideo(nullptr);
  if (!video) return state.SkipWithError("no X display");
  static SaverState s;
  s = SaverState{};
  s.Options = Settings{};
  s.Options.Count = count;
  s.Options.DesktopBackground = desktop;
  s.Options.Earthquake = shaken;
  s.Mode = DisplayMode{x.Width(), x.Height(), 0};
  s.Rng.SeedRandom(7);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  const auto services = [&](std::size_t k) {
    DisplayServices d = HeadlessDisplayServices(DesktopPicture(x.Width(), x.Height()), 32);
    const Monitor monitor{static_cast<std::int32_t>(k) * x.Width(), 0, x.Width(), x.Height(), k == 0};
    d.OpenDisplay = [monitor] { return video->OpenDisplay(monitor, DisplayOptions{false, {}}); };
    return d;
  };
  std::vector<MonitorDisplay> others;
  for (std::size_t k = 1; k < monitors; ++k) others.push_back(MonitorDisplay{x.Width(), x.Height(), services(k)});
  StartOtherCrowds(s, others);
  SetUpSaverDisplay(s, services(0), others);
  if (!s.Active) return state.SkipWithError("display set-up failed");
  StillHost host;
  std::int32_t frame = 0;
  auto one = [&] {
    // A shake of 3 pixels one way, then back.
    const MouseShake shake = shaken ? ShakeOf(Point{frame % 2 ? 3 : -3, 0}, Point{0, 0}) : MouseShake{};
    ComposeAllFrames(s, shake, FrameInput{shake.Quake, false, false});
    PresentAllFrames(s, host);
    ++frame;
  };
  for (int i = 0; i < 20; ++i) one();  // the first frames are sent whole
  const std::int64_t ownBefore = OwnCpuNanoseconds(), serverBefore = x.CpuNanoseconds();
  rusage usageBefore{};
  getrusage(RUSAGE_SELF, &usageBefore);
  for (auto _ : state) {
    one();
    if (pauseMs > 0) SleepMilliseconds(pauseMs);  // as at Speed 2: the caches cool between frames
  }
  const double frames = static_cast<double>(state.iterations());
  const double own = static_cast<double>(OwnCpuNanoseconds() - ownBefore) / 1000.0 / frames;
  const double server = static_cast<double>(x.CpuNanoseconds() - serverBefore) / 1000.0 / frames;
  state.counters["saver_us"] = own;
  state.counters["server_us"] = server;
  state.counters["total_us"] = own + server;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["faults"] = static_cast<double>(usage.ru_minflt - usageBefore.ru_minflt) / frames;
  if (host.Ends != 0) state.SkipWithError("the frame asked to end the saver");
  ReleaseSaverDisplay(s);
}

void BM_SaverFrame(benchmark::State& state) {
  SaverOnX(state, static_cast<std::int32_t>(state.range(0)), false, false);
}
BENCHMARK(BM_SaverFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// At the default Speed the frames are 20 ms apart: what each costs then.
void BM_SaverFramePaused(benchmark::State& state) {
  SaverOnX(state, static_cast<std::int32_t>(state.range(0)), false, false, 20);
}
BENCHMARK(BM_SaverFramePaused)->Arg(50)->Iterations(250)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaverFrameOverDesktop(benchmark::State& state) {
  SaverOnX(state, static_cast<std::int32_t>(state.range(0)), true, false);
}
BENCHMARK(BM_SaverFrameOverDesktop)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaverFrameShaken(benchmark::State& state) {
  SaverOnX(state, static_cast<std::int32_t>(state.range(0)), true, true);
}
BENCHMARK(BM_SaverFrameShaken)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 50 and 500 figures over the desktop on one monitor, then on two and three
// side by side, each with a crowd of its own.
void BM_SaverFrameMonitors(benchmark::State& state) {
  SaverOnX(state, static_cast<std::int32_t>(state.range(1)), true, false, 0, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_SaverFrameMonitors)
    ->ArgsProduct({{1, 2, 3}, {50, kCrowdSize}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace nupe

BENCHMARK_MAIN();
