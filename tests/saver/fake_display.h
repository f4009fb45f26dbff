#pragma once
// Test doubles of a display and its surfaces: each records the calls made on
// it, and one with pixels carries out colour-keyed copies, so a test can look
// at the back buffer's picture.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "display/display_surfaces.h"
#include "platform/display.h"

namespace nupe::test {

struct CopyCall {
  std::string Target;
  Point At;
  std::string Source;
  Rect Part;
  bool Keyed = false;
};

struct CallLog {
  std::vector<CopyCall> Copies;
  std::vector<std::string> Calls;  // "display.Present", "display.Restore", "back.Undo", ...
};

class FakeSurface final : public Surface {
 public:
  FakeSurface(std::string name, CallLog& log, std::int32_t width = 0, std::int32_t height = 0)
      : Name(std::move(name)), Log(log), W(width), H(height),
        Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u) {}

  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)];
  }
  void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
    Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)] = value;
  }
  void FillWith(std::uint32_t value) { Pixels.assign(Pixels.size(), value); }

  std::int32_t Width() const override { return W; }
  std::int32_t Height() const override { return H; }
  DisplayStatus Copy(Point at, Surface& source, const Rect& part, bool keyed) override {
    auto& from = static_cast<FakeSurface&>(source);
    Log.Copies.push_back(CopyCall{Name, at, from.Name, part, keyed});
    if (CopyResult != DisplayStatus::Ok) return CopyResult;
    if (W == 0 || from.W == 0) return DisplayStatus::Ok;
    keyed = keyed && from.HasKey;
    for (std::int32_t sy = part.top; sy < part.bottom; ++sy) {
      for (std::int32_t sx = part.left; sx < part.right; ++sx) {
        const std::int32_t tx = at.x + sx - part.left;
        const std::int32_t ty = at.y + sy - part.top;
        // The frame routine keeps its copies inside both surfaces.
        if (tx < 0 || ty < 0 || tx >= W || ty >= H) return DisplayStatus::Failed;
        const std::uint32_t v = from.Pixel(sx, sy);
        if (keyed && v == 0) continue;
        SetPixel(tx, ty, v);
      }
    }
    return DisplayStatus::Ok;
  }
  DisplayStatus UndoKeyedCopy(Point, Surface&, Surface&, const Rect&) override {
    Log.Calls.push_back(Name + ".Undo");
    return DisplayStatus::Unsupported;
  }
  DisplayStatus Fill(TBitmap) override { return DisplayStatus::Ok; }
  DisplayStatus Fill(COLORREF) override { return DisplayStatus::Ok; }
  DisplayStatus KeyOnZero() override {
    HasKey = true;
    return DisplayStatus::Ok;
  }
  bool Read(TBitmap&) override { return false; }

  std::string Name;
  CallLog& Log;
  std::int32_t W;
  std::int32_t H;
  std::vector<std::uint32_t> Pixels;
  bool HasKey = false;
  DisplayStatus CopyResult = DisplayStatus::Ok;
};

// Shows nothing and takes back no keyed copy; Present and Restore answer
// as scripted.
class FakeDisplay final : public Display {
 public:
  FakeDisplay(CallLog& log, std::int32_t width, std::int32_t height)
      : Log(log), Back(std::make_unique<FakeSurface>("back", log, width, height)) {}

  DisplaySetting DesktopMode() const override { return {Back->W, Back->H, 32}; }
  std::vector<DisplaySetting> Modes() const override { return {}; }
  DisplayStatus Enter(std::int32_t, std::int32_t, std::int32_t) override { return DisplayStatus::Ok; }
  DisplayStatus MakeFrameBuffers() override { return DisplayStatus::Ok; }
  Surface* BackBuffer() override { return Back.get(); }
  void ReleaseFrameBuffers() override { Log.Calls.push_back("display.ReleaseFrameBuffers"); }
  DisplayStatus MakeSurface(std::int32_t, std::int32_t, std::unique_ptr<Surface>&) override {
    return DisplayStatus::Failed;
  }
  DisplayStatus Present(const Rect*, std::size_t) override {
    Log.Calls.push_back("display.Present");
    if (PresentResults.empty()) return DisplayStatus::Ok;
    const DisplayStatus r = PresentResults.front();
    PresentResults.pop_front();
    return r;
  }
  DisplayStatus Restore() override {
    Log.Calls.push_back("display.Restore");
    return RestoreResult;
  }
  bool PresentsChanges() const override { return false; }
  bool CanUndoKeyedCopy() const override { return false; }
  WindowId BoxOwner() override { return 0; }

  CallLog& Log;
  std::unique_ptr<FakeSurface> Back;
  std::deque<DisplayStatus> PresentResults;
  DisplayStatus RestoreResult = DisplayStatus::Ok;
};

// A display and its surfaces of fakes, the pointers kept for the test while
// `surfaces` owns them.
struct FakeSurfaces {
  FakeDisplay* Display = nullptr;
  FakeSurface* Back = nullptr;
  FakeSurface* Atlas = nullptr;
  FakeSurface* Desktop = nullptr;
  FakeSurface* Background = nullptr;
};
inline FakeSurfaces MakeFakeSurfaces(DisplaySurfaces& surfaces, CallLog& log, std::int32_t width, std::int32_t height) {
  FakeSurfaces f;
  auto display = std::make_unique<FakeDisplay>(log, width, height);
  f.Display = display.get();
  f.Back = display->Back.get();
  auto atlas = std::make_unique<FakeSurface>("atlas", log, 1000, 408);
  auto desktop = std::make_unique<FakeSurface>("desktop", log, width, height);
  auto background = std::make_unique<FakeSurface>("background", log, width, height);
  f.Atlas = atlas.get();
  f.Desktop = desktop.get();
  f.Background = background.get();
  surfaces.Screen = std::move(display);
  surfaces.BackBuffer = f.Back;
  surfaces.Atlas = std::move(atlas);
  surfaces.DesktopCopy = std::move(desktop);
  surfaces.Background = std::move(background);
  return f;
}

// Atlas pixels that tell where they came from: cell (row, column) and the
// pixel's place in it, never 0 (the transparent value).
inline std::uint32_t AtlasMark(std::int32_t x, std::int32_t y) {
  return 0x01000000u | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

}  // namespace nupe::test
