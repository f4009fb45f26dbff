// The frame's colour-keyed cell copies against the floor of one frame's
// memcpy, both on a 1920 × 1080 × 32 back buffer, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "display/atlas.h"
#include "platform/memory_display.h"

namespace nupe {
namespace {

constexpr int kW = 1920, kH = 1080, kCells = 1000;

struct Scene {
  MemoryDisplay display{DisplaySetting{kW, kH, 32}, {}};
  Surface* back = nullptr;
  std::unique_ptr<Surface> atlas;
  struct Cell {
    Point at;
    Rect source;
  };
  std::vector<Cell> cells;

  Scene() {
    display.Enter(kW, kH, 32);
    display.MakeFrameBuffers();
    back = display.BackBuffer();
    TBitmap picture;
    if (!LoadAtlasPicture(picture)) std::abort();
    display.MakeSurface(picture.Width(), picture.Height(), atlas);
    Settings colours;
    colours.Outline = true;  // the outline makes the most pixels to copy
    PaintAtlas(picture, colours, pf32bit, *atlas);
    // Figures and glyphs from the cells the crowd uses, anywhere on screen.
    std::mt19937 random(1);
    for (int i = 0; i < kCells; ++i) {
      const int row = 1 + static_cast<int>(random() % 12);
      const int column = static_cast<int>(random() % (row >= 11 ? 11 : 17));
      const Rect source{column * kCellWidth, (row - 1) * kCellHeight, column * kCellWidth + kCellWidth,
                        row * kCellHeight};
      cells.push_back({Point{static_cast<std::int32_t>(random() % (kW - kCellWidth)),
                             static_cast<std::int32_t>(random() % (kH - kCellHeight))},
                       source});
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_KeyedCells1000(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (const Scene::Cell& c : s.cells) s.back->Copy(c.at, *s.atlas, c.source, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyedCells1000);

// The same cells taken off again, back to a still picture of the frame's
// size: what a frame built on its buffer does instead of two full copies.
void BM_UndoKeyedCells1000(benchmark::State& state) {
  Scene& s = TheScene();
  std::unique_ptr<Surface> still;
  s.display.MakeSurface(kW, kH, still);
  for (auto _ : state) {
    for (const Scene::Cell& c : s.cells) s.back->UndoKeyedCopy(c.at, *still, *s.atlas, c.source);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UndoKeyedCells1000);

// The pixel-by-pixel rule, for scale: what a keyed copy costs without runs.
void BM_KeyedCells1000PixelByPixel(benchmark::State& state) {
  Scene& s = TheScene();
  TBitmap atlas, back;
  s.atlas->Read(atlas);
  s.back->Read(back);
  for (auto _ : state) {
    for (Scene::Cell& c : s.cells) {
      for (int y = 0; y < kCellHeight; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(atlas.ScanLine(c.source.top + y)) + c.source.left;
        auto* to = reinterpret_cast<std::uint32_t*>(back.ScanLine(c.at.y + y)) + c.at.x;
        for (int x = 0; x < kCellWidth; ++x)
          if (from[x] != 0) to[x] = from[x];
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyedCells1000PixelByPixel);

// The floor: one whole frame moved with memcpy.
void BM_FrameMemcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(kW) * kH * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameMemcpy);

// The frame's two full copies: background, then desktop, into the back buffer.
void BM_FullSurfaceBltFast(benchmark::State& state) {
  Scene& s = TheScene();
  std::unique_ptr<Surface> background;
  s.display.MakeSurface(kW, kH, background);
  const Rect all{0, 0, kW, kH};
  for (auto _ : state) {
    s.back->Copy(Point{}, *background, all, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullSurfaceBltFast);

}  // namespace
}  // namespace nupe

BENCHMARK_MAIN();
