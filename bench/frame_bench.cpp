// One whole saver frame at 1920 × 1080 × 32 against its floor, a memcpy of one
// frame, measured in the same run: background, the desktop copy (on), 500
// snore glyphs and 500 figures, without the present. The frame is measured
// as the saver makes it frame after frame (its buffer still holds the frame
// before last, whose cells are taken off), as it is made when the picture
// must be laid down whole (the first frames, after a lost display), and
// shaken with Jishin. The present itself is measured on its own (it needs an
// X display; skipped without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/headless_display.h"
#include "platform/ddraw_offscreen.h"
#include "saver/app_idle.h"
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

TBitmap DesktopPicture() {
  TBitmap desktop(kW, kH, pf32bit);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFFu;
  return desktop;
}

DisplayServices Services(bool onScreen) {
  DisplayServices s = HeadlessDisplayServices(DesktopPicture());
  if (onScreen) s.CreateDirectDraw = [](IDirectDraw** object) { return DirectDrawCreate(nullptr, object, nullptr); };
  return s;
}

// 500 figures dozing on their feet across the screen, in height order as
// the sort leaves them every frame: every one draws a glyph and a figure.
void DozingCrowd(SaverState& s) {
  for (std::int32_t i = 0; i < kCrowdSize; ++i) {
    Figure& f = s.Figures[i];
    f = Figure{(i * 397) % kW, i * (kH + 16) / kCrowdSize - 16, 1, i % 2 ? StandRight : StandLeft, 2, EvNone,
               40 + i % 60, 0, 2.0};
  }
}

bool SetUp(SaverState& s, bool onScreen) {
  s.Options = Settings{};
  s.Options.Count = kCrowdSize;
  s.Options.Desktop = true;
  s.Mode = DisplayMode{kW, kH, 32};
  s.Rng.SeedRandom(1);
  SetUpSaverDisplay(s, 0, Services(onScreen));
  return s.Active;
}

enum class Laying { FromBuffer, Whole };

void WholeFrame(benchmark::State& state, Laying laying, const MouseShake& shake) {
  static SaverState s;
  if (!SetUp(s, false)) {
    state.SkipWithError("display set-up failed");
    return;
  }
  s.Options.Jishin = shake.Quake > 0;
  // Flips through the offscreen display, which shows nothing: the two
  // buffers change places as on the screen.
  StillHost host;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Back to 500 dozers now and then (they wake up slowly); a 20 kB copy.
    if (frames++ % 16 == 0) DozingCrowd(s);
    if (laying == Laying::Whole) s.Frames.Forget();
    ComposeFrame(s, shake, FrameInput{});
    benchmark::ClobberMemory();
    PresentFrame(s, host);
  }
  ReleaseSaverDisplay(s);
}

void BM_WholeFrame(benchmark::State& state) { WholeFrame(state, Laying::FromBuffer, MouseShake{}); }
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

// The desktop copied whole under the cells.
void BM_WholeFrameLaidDown(benchmark::State& state) { WholeFrame(state, Laying::Whole, MouseShake{}); }
BENCHMARK(BM_WholeFrameLaidDown)->Unit(benchmark::kMicrosecond);

// Jishin shaking the desktop (the figures stumble too): the shifted desktop
// and the strips of background it uncovers.
void BM_WholeFrameShaken(benchmark::State& state) { WholeFrame(state, Laying::FromBuffer, MouseShake{3, -2, 11}); }
BENCHMARK(BM_WholeFrameShaken)->Unit(benchmark::kMicrosecond);

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

// Flip of a 1920 × 1080 back buffer onto the screen (vsync as the renderer has it).
void BM_Present(benchmark::State& state) {
  if (!HaveDisplay()) {
    state.SkipWithError("no X display");
    return;
  }
  static SaverState s;
  if (!SetUp(s, true)) {
    state.SkipWithError("display set-up failed (the screen must list 1920x1080)");
    return;
  }
  for (auto _ : state) {
    HRESULT r;
    do {
      r = s.Display.PrimarySurface->Flip(nullptr, 0);
    } while (r == DDERR_WASSTILLDRAWING);
    if (r != DD_OK) {
      state.SkipWithError("flip failed");
      break;
    }
  }
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_Present)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nupe



namespace nupe {
namespace {
// Parts of the frame, to see where its time goes.
void BM_PartDesktopCopyOnly(benchmark::State& state) {
  static SaverState s;
  if (!SetUp(s, false)) return state.SkipWithError("display set-up failed");
  RECT whole{0, 0, kW, kH};
  for (auto _ : state) {
    s.Display.BackBuffer->BltFast(0, 0, s.Display.DesktopSurface, &whole, DDBLTFAST_WAIT);
    benchmark::ClobberMemory();
  }
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_PartDesktopCopyOnly)->Unit(benchmark::kMicrosecond);

void BM_PartCellsOnly(benchmark::State& state) {
  static SaverState s;
  if (!SetUp(s, false)) return state.SkipWithError("display set-up failed");
  DozingCrowd(s);
  const DrawTarget t = s.Target();
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCrowdSize; ++i) DrawSnore(t, s.Figures[i], 0, 0);
    DrawFigures(t, s.Figures, kCrowdSize);
    benchmark::ClobberMemory();
  }
  ReleaseSaverDisplay(s);
}
BENCHMARK(BM_PartCellsOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
}  // namespace nupe
BENCHMARK_MAIN();
