// The frame's colour-keyed cell copies against the floor of one frame's
// memcpy, both on a 1920 × 1080 × 32 back buffer, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/atlas.h"
#include "platform/ddraw.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_undo.h"

namespace nupe {
namespace {

constexpr int kW = 1920, kH = 1080, kCells = 1000;

struct Scene {
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* back = nullptr;
  IDirectDrawSurface* atlas = nullptr;
  struct Cell {
    std::uint32_t x, y;
    Rect source;
  };
  std::vector<Cell> cells;

  Scene() {
    DirectDrawCreateOffscreen(kW, kH, 32, {}, &dd);
    dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    dd->SetDisplayMode(kW, kH, 32);
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    dd->CreateSurface(&desc, &primary, nullptr);
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    primary->GetAttachedSurface(&caps, &back);
    TBitmap picture;
    if (!LoadAtlasPicture(picture)) std::abort();
    DDSURFACEDESC plain;
    plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    plain.dwWidth = static_cast<std::uint32_t>(picture.Width());
    plain.dwHeight = static_cast<std::uint32_t>(picture.Height());
    dd->CreateSurface(&plain, &atlas, nullptr);
    Settings colours;
    colours.Outline = true;  // the outline makes the most pixels to copy
    PaintAtlas(picture, colours, pf32bit, atlas);
    // Figures and glyphs from the cells the crowd uses, anywhere on screen.
    std::mt19937 random(1);
    for (int i = 0; i < kCells; ++i) {
      const int row = 1 + static_cast<int>(random() % 12);
      const int column = static_cast<int>(random() % (row >= 11 ? 11 : 17));
      const Rect source{column * kCellWidth, (row - 1) * kCellHeight, column * kCellWidth + kCellWidth,
                        row * kCellHeight};
      cells.push_back({static_cast<std::uint32_t>(random() % (kW - kCellWidth)),
                       static_cast<std::uint32_t>(random() % (kH - kCellHeight)), source});
    }
  }
  ~Scene() {
    atlas->Release();
    primary->Release();
    dd->Release();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_KeyedCells1000(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (Scene::Cell& c : s.cells)
      s.back->BltFast(c.x, c.y, s.atlas, &c.source, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_KeyedCells1000);


// The same cells taken off again, back to a still picture of the frame's
// size: what a frame built on its buffer does instead of two full copies.
void BM_UndoKeyedCells1000(benchmark::State& state) {
  Scene& s = TheScene();
  DDSURFACEDESC plain;
  plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  plain.dwWidth = kW;
  plain.dwHeight = kH;
  IDirectDrawSurface* still = nullptr;
  s.dd->CreateSurface(&plain, &still, nullptr);
  for (auto _ : state) {
    for (Scene::Cell& c : s.cells) UndoKeyedCopy(s.back, c.x, c.y, still, s.atlas, &c.source);
    benchmark::ClobberMemory();
  }
  still->Release();
}
BENCHMARK(BM_UndoKeyedCells1000);

// The pixel-by-pixel rule, for scale: what a keyed copy costs without runs.
void BM_KeyedCells1000PixelByPixel(benchmark::State& state) {
  Scene& s = TheScene();
  TBitmap atlas, back;
  ReadSurface(s.atlas, atlas);
  ReadSurface(s.back, back);
  for (auto _ : state) {
    for (Scene::Cell& c : s.cells) {
      for (int y = 0; y < kCellHeight; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(atlas.ScanLine(c.source.top + y)) + c.source.left;
        auto* to = reinterpret_cast<std::uint32_t*>(back.ScanLine(static_cast<int>(c.y) + y)) + c.x;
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
  DDSURFACEDESC plain;
  plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  plain.dwWidth = kW;
  plain.dwHeight = kH;
  IDirectDrawSurface* background = nullptr;
  s.dd->CreateSurface(&plain, &background, nullptr);
  Rect all{0, 0, kW, kH};
  for (auto _ : state) {
    s.back->BltFast(0, 0, background, &all, DDBLTFAST_WAIT);
    benchmark::ClobberMemory();
  }
  background->Release();
}
BENCHMARK(BM_FullSurfaceBltFast);

}  // namespace
}  // namespace nupe

BENCHMARK_MAIN();
