// Frames on a DirectDraw that cannot take back keyed copies (a system's own
// DirectDraw, here a double that forwards every call to one of ours without
// being one of ours) are laid down whole, and come out pixel for pixel as the
// frames of ours that take the last frame's cells off instead. Two savers run
// in lockstep on the same input.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/headless_display.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_undo.h"
#include "saver/app_idle.h"
#include "saver/still_host.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 320;
constexpr std::int32_t kH = 200;

// How much of the back buffer one frame's plain copies (background and
// desktop) cover, in pixels.
struct CopyLog {
  IDirectDrawSurface* Back = nullptr;
  std::int64_t PlainArea = 0;
};

class ForwardingDirectDraw;

class ForwardingSurface : public IDirectDrawSurface {
 public:
  ForwardingSurface(IDirectDrawSurface* inner, ForwardingDirectDraw& owner, CopyLog& log)
      : Inner(inner), owner_(owner), log_(log) {}
  std::uint32_t Release() override { return Inner->Release(); }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override;
  HRESULT GetDC(HDC* dc) override { return Inner->GetDC(dc); }
  HRESULT ReleaseDC(HDC dc) override { return Inner->ReleaseDC(dc); }
  HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) override { return Inner->SetColorKey(flags, key); }
  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, Rect* rect,
                  std::uint32_t flags) override {
    if (this == log_.Back && (flags & DDBLTFAST_SRCCOLORKEY) == 0 && rect)
      log_.PlainArea += static_cast<std::int64_t>(rect->right - rect->left) * (rect->bottom - rect->top);
    return Inner->BltFast(x, y, static_cast<ForwardingSurface*>(source)->Inner, rect, flags);
  }
  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t flags) override { return Inner->Flip(target, flags); }
  HRESULT Restore() override { return Inner->Restore(); }

  IDirectDrawSurface* Inner;

 private:
  ForwardingDirectDraw& owner_;
  CopyLog& log_;
};

class ForwardingDirectDraw : public IDirectDraw {
 public:
  ForwardingDirectDraw(IDirectDraw* inner, CopyLog& log) : Inner(inner), log_(log) {}
  std::uint32_t Release() override {
    const std::uint32_t left = Inner->Release();
    delete this;  // the saver has released every surface before
    return left;
  }
  HRESULT SetCooperativeLevel(WindowId window, std::uint32_t flags) override {
    return Inner->SetCooperativeLevel(window, flags);
  }
  HRESULT SetDisplayMode(std::uint32_t w, std::uint32_t h, std::uint32_t bpp) override {
    return Inner->SetDisplayMode(w, h, bpp);
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    IDirectDrawSurface* inner = nullptr;
    const HRESULT r = Inner->CreateSurface(desc, &inner, outer);
    if (r == DD_OK) *surface = Wrap(inner);
    return r;
  }
  ForwardingSurface* Wrap(IDirectDrawSurface* inner) {
    made_.push_back(std::make_unique<ForwardingSurface>(inner, *this, log_));
    return made_.back().get();
  }

  IDirectDraw* Inner;

 private:
  ~ForwardingDirectDraw() override = default;
  CopyLog& log_;
  std::vector<std::unique_ptr<ForwardingSurface>> made_;
};

HRESULT ForwardingSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
  IDirectDrawSurface* inner = nullptr;
  const HRESULT r = Inner->GetAttachedSurface(caps, &inner);
  if (r == DD_OK) *surface = owner_.Wrap(inner);
  return r;
}

TBitmap DesktopPicture() {
  TBitmap desktop(kW, kH, pf32bit);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] =
          static_cast<std::uint32_t>(x * 0x10305 + y * 0x20103) & 0xFFFFFFu;
  return desktop;
}

struct Case {
  const char* name;
  bool desktop;
  bool jishin;
  std::int32_t depth;
};

// The saver's display on an offscreen object of ours, or on the double
// forwarding to one.
void StartSaver(SaverState& s, const Case& c, CopyLog* forwarded) {
  s.Options = Settings{};
  s.Options.Count = 160;
  s.Options.DesktopBackground = c.desktop;
  s.Options.Earthquake = c.jishin;
  s.Options.Topple = true;
  s.Mode = DisplayMode{kW, kH, c.depth};
  s.Rng.SeedRandom(99);
  DisplayServices services = HeadlessDisplayServices(DesktopPicture(), 32, {{kW, kH, c.depth}});
  services.CreateDirectDraw = [forwarded, create = services.CreateDirectDraw](IDirectDraw** object) {
    const HRESULT r = create(object);
    if (r == DD_OK && forwarded) *object = new ForwardingDirectDraw(*object, *forwarded);
    return r;
  };
  SetUpSaverDisplay(s, 0, services);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  if (forwarded) forwarded->Back = s.Display.BackBuffer;
}

class WithoutUndo : public ::testing::TestWithParam<Case> {};

TEST_P(WithoutUndo, FramesAreLaidDownWholeAndMatchOursPixelForPixel) {
  const Case c = GetParam();
  static SaverState ours, theirs;
  CopyLog log;
  StartSaver(ours, c, nullptr);
  StartSaver(theirs, c, &log);
  ASSERT_TRUE(ours.Active && theirs.Active);
  ASSERT_TRUE(HasUndoKeyedCopy(ours.Display.DirectDrawObject));
  ASSERT_FALSE(HasUndoKeyedCopy(theirs.Display.DirectDrawObject));
  IDirectDrawSurface* theirBack = static_cast<ForwardingSurface*>(theirs.Display.BackBuffer)->Inner;
  IDirectDraw* theirObject = static_cast<ForwardingDirectDraw*>(theirs.Display.DirectDrawObject)->Inner;
  StillHost host;
  std::mt19937 random(31);
  int builtOn = 0;
  TBitmap a, b;
  for (int frame = 0; frame < 300; ++frame) {
    std::int32_t dx = 0, dy = 0;
    if (random() % 6 == 0) {
      dx = static_cast<std::int32_t>(random() % 17) - 8;
      dy = static_cast<std::int32_t>(random() % 17) - 8;
    }
    const MouseShake shake = ShakeOf(Point{dx, dy}, Point{0, 0});
    const FrameInput input{shake.Quake, random() % 20 == 0, random() % 20 == 0};

    builtOn += ours.Frames.Back().Base != FrameBase::Unknown;
    log.PlainArea = 0;
    EXPECT_TRUE(ComposeFrame(ours, shake, input));
    EXPECT_TRUE(ComposeFrame(theirs, shake, input));
    ASSERT_GE(log.PlainArea, std::int64_t{kW} * kH) << c.name << ": frame " << frame << " not laid down whole";
    ASSERT_TRUE(ReadSurface(ours.Display.BackBuffer, a));
    ASSERT_TRUE(ReadSurface(theirBack, b));
    ASSERT_TRUE(a.Pixels().Bytes == b.Pixels().Bytes) << c.name << ": frame " << frame;

    if (frame % 89 == 50) {  // a lost display now and then
      SimulateDisplayLoss(ours.Display.DirectDrawObject);
      SimulateDisplayLoss(theirObject);
    }
    PresentFrame(ours, host);
    PresentFrame(theirs, host);
  }
  EXPECT_GT(builtOn, 150) << "ours took too few frames' cells off to compare anything";
  ReleaseSaverDisplay(ours);
  ReleaseSaverDisplay(theirs);
}

INSTANTIATE_TEST_SUITE_P(Settings, WithoutUndo,
                         ::testing::Values(Case{"background", false, false, 32}, Case{"desktop", true, false, 32},
                                           Case{"desktop shaken", true, true, 32},
                                           Case{"background shaken, 16 bits", false, true, 16},
                                           Case{"desktop, 24 bits", true, false, 24}),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace nupe::test
