#pragma once
// Test doubles of DirectDraw surfaces: each records the calls made on it, and
// one with pixels carries out colour-keyed copies, so a test can look at the
// back buffer's picture.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ddraw.h"

namespace nupe::test {

struct BltCall {
  std::string Target;
  std::uint32_t X = 0;
  std::uint32_t Y = 0;
  std::string Source;
  Rect Part;
  std::uint32_t Flags = 0;
};

struct CallLog {
  std::vector<BltCall> Blts;
  std::vector<std::string> Calls;  // "name.Flip", "name.Restore", "name.Release"
};

class FakeSurface : public IDirectDrawSurface {
 public:
  FakeSurface(std::string name, CallLog& log, std::int32_t width = 0, std::int32_t height = 0)
      : Name(std::move(name)), Log(log), Width(width), Height(height),
        Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u) {}

  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
  void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
    Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)] = value;
  }
  void Fill(std::uint32_t value) { Pixels.assign(Pixels.size(), value); }

  std::uint32_t Release() override {
    Log.Calls.push_back(Name + ".Release");
    return 0;
  }
  HRESULT GetAttachedSurface(DDSCAPS*, IDirectDrawSurface**) override { return DDERR_GENERIC; }
  HRESULT GetDC(HDC*) override { return DDERR_GENERIC; }
  HRESULT ReleaseDC(HDC) override { return DDERR_GENERIC; }
  HRESULT SetColorKey(std::uint32_t, DDCOLORKEY* key) override {
    HasKey = true;
    Key = key->dwColorSpaceLowValue;
    return DD_OK;
  }
  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, Rect* rect,
                  std::uint32_t flags) override {
    auto* from = static_cast<FakeSurface*>(source);
    Log.Blts.push_back(BltCall{Name, x, y, from->Name, *rect, flags});
    if (BltResult != DD_OK) return BltResult;
    if (Width == 0 || from->Width == 0) return DD_OK;
    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0 && from->HasKey;
    for (std::int32_t sy = rect->top; sy < rect->bottom; ++sy) {
      for (std::int32_t sx = rect->left; sx < rect->right; ++sx) {
        const std::int32_t tx = static_cast<std::int32_t>(x) + sx - rect->left;
        const std::int32_t ty = static_cast<std::int32_t>(y) + sy - rect->top;
        if (tx < 0 || ty < 0 || tx >= Width || ty >= Height) return DDERR_INVALIDPARAMS;
        const std::uint32_t v = from->Pixel(sx, sy);
        if (keyed && v == from->Key) continue;
        SetPixel(tx, ty, v);
      }
    }
    return DD_OK;
  }
  HRESULT Flip(IDirectDrawSurface*, std::uint32_t) override {
    Log.Calls.push_back(Name + ".Flip");
    if (FlipResults.empty()) return DD_OK;
    const HRESULT r = FlipResults.front();
    FlipResults.pop_front();
    return r;
  }
  HRESULT Restore() override {
    Log.Calls.push_back(Name + ".Restore");
    return RestoreResult;
  }

  std::string Name;
  CallLog& Log;
  std::int32_t Width;
  std::int32_t Height;
  std::vector<std::uint32_t> Pixels;
  bool HasKey = false;
  std::uint32_t Key = 0;
  HRESULT BltResult = DD_OK;
  std::deque<HRESULT> FlipResults;
  HRESULT RestoreResult = DD_OK;
};

class FakeDirectDraw : public IDirectDraw {
 public:
  explicit FakeDirectDraw(CallLog& log) : Log(log) {}
  std::uint32_t Release() override {
    Log.Calls.push_back("ddraw.Release");
    return 0;
  }
  HRESULT SetCooperativeLevel(WindowId, std::uint32_t) override { return DD_OK; }
  HRESULT SetDisplayMode(std::uint32_t, std::uint32_t, std::uint32_t) override { return DD_OK; }
  HRESULT CreateSurface(DDSURFACEDESC*, IDirectDrawSurface**, void*) override { return DDERR_GENERIC; }
  CallLog& Log;
};

// Atlas pixels that tell where they came from: cell (row, column) and the
// pixel's place in it, never 0 (the transparent value).
inline std::uint32_t AtlasMark(std::int32_t x, std::int32_t y) {
  return 0x01000000u | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

}  // namespace nupe::test
