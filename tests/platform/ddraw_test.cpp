// The DirectDraw object without a window: its rules, and keyed copies
// against the pixel-by-pixel rule.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_flip.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_undo.h"

namespace nupe {
namespace {

const std::vector<DisplaySetting> kModes = {{640, 480, 32}, {800, 600, 16}, {800, 600, 32}};

IDirectDraw* Offscreen(std::int32_t depth = 32) {
  IDirectDraw* dd = nullptr;
  EXPECT_EQ(DirectDrawCreateOffscreen(1024, 768, depth, kModes, &dd), DD_OK);
  return dd;
}

IDirectDrawSurface* Plain(IDirectDraw* dd, std::uint32_t w, std::uint32_t h) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = w;
  desc.dwHeight = h;
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
  return s;
}

HRESULT Primary(IDirectDraw* dd, IDirectDrawSurface** primary) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  return dd->CreateSurface(&desc, primary, nullptr);
}

TEST(DirectDraw, DisplayModesAreTheListedSizesAndTheDepthsItCanMake) {
  struct Case {
    std::uint32_t w, h, depth;
    HRESULT expected;
  };
  const Case cases[] = {
      {1024, 768, 32, DD_OK},  // the desktop size, listed or not
      {1024, 768, 16, DD_OK},
      {800, 600, 24, DD_OK},   // a listed size at a depth made in memory
      {640, 480, 15, DD_OK},
      {640, 400, 32, DDERR_UNSUPPORTEDMODE},
      {1280, 1024, 32, DDERR_UNSUPPORTEDMODE},
      {640, 480, 8, DDERR_UNSUPPORTEDMODE},
      {640, 480, 12, DDERR_UNSUPPORTEDMODE},
      {0, 480, 32, DDERR_INVALIDPARAMS},
  };
  for (const Case& c : cases) {
    IDirectDraw* dd = Offscreen();
    ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(c.w, c.h, c.depth), c.expected) << c.w << "x" << c.h << "x" << c.depth;
    dd->Release();
  }
  IDirectDraw* dd = Offscreen();
  EXPECT_EQ(dd->SetDisplayMode(1024, 768, 32), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  dd->Release();
}

TEST(DirectDraw, PrimaryChainAndPlainSurfacesTakeTheModesFormat) {
  IDirectDraw* dd = Offscreen();
  IDirectDrawSurface* primary = nullptr;
  EXPECT_EQ(Primary(dd, &primary), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
  ASSERT_EQ(Primary(dd, &primary), DD_OK);
  IDirectDrawSurface* second = nullptr;
  EXPECT_NE(Primary(dd, &second), DD_OK);
  EXPECT_EQ(second, nullptr);
  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  IDirectDrawSurface* plain = Plain(dd, 1000, 408);
  EXPECT_EQ(SurfaceDepth(primary), 16);
  EXPECT_EQ(SurfaceDepth(back), 16);
  EXPECT_EQ(SurfaceDepth(plain), 16);
  TBitmap picture;
  ASSERT_TRUE(ReadSurface(back, picture));
  EXPECT_EQ(picture.Width(), 800);
  EXPECT_EQ(picture.Height(), 600);
  EXPECT_EQ(plain->GetAttachedSurface(&caps, &back), DDERR_NOTFOUND);

  DDSURFACEDESC bad;
  bad.dwSize = 100;
  bad.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  bad.dwWidth = bad.dwHeight = 4;
  IDirectDrawSurface* none = nullptr;
  EXPECT_EQ(dd->CreateSurface(&bad, &none, nullptr), DDERR_INVALIDPARAMS);
  bad.dwSize = sizeof(DDSURFACEDESC);
  bad.dwWidth = 0;
  EXPECT_EQ(dd->CreateSurface(&bad, &none, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(none, nullptr);

  plain->Release();
  primary->Release();  // takes the back buffer
  dd->Release();
}

TEST(DirectDraw, DeviceContextIsHandedOutOnceAtATime) {
  IDirectDraw* dd = Offscreen();
  IDirectDrawSurface* s = Plain(dd, 8, 8);
  HDC dc = nullptr, again = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  EXPECT_EQ(s->GetDC(&again), DDERR_DCALREADYCREATED);
  SetPixel(dc, 3, 4, 0x00336699);
  EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_INVALIDPARAMS);
  TBitmap picture;
  ASSERT_TRUE(ReadSurfacePicture(s, picture));
  EXPECT_EQ(picture.Canvas().Pixel(3, 4), 0x00336699u);
  // 32-bit pixels keep their unused byte 0.
  const std::uint8_t* row = picture.ScanLine(4);
  EXPECT_EQ(row[3 * 4 + 3], 0);
  s->Release();
  dd->Release();
}

TEST(DirectDraw, FlipShowsTheBackBufferAndHandsBackTheOldFrame) {
  IDirectDraw* dd = Offscreen();
  ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32), DD_OK);
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(Primary(dd, &primary), DD_OK);
  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  HDC dc;
  ASSERT_EQ(back->GetDC(&dc), DD_OK);
  SetPixel(dc, 10, 10, 0x00FF00);
  back->ReleaseDC(dc);
  EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
  TBitmap shown, next;
  ReadSurfacePicture(primary, shown);
  ReadSurfacePicture(back, next);
  EXPECT_EQ(shown.Canvas().Pixel(10, 10), 0x00FF00u);
  EXPECT_EQ(next.Canvas().Pixel(10, 10), 0u);

  ASSERT_TRUE(SimulateDisplayLoss(dd));
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Restore(), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);

  // A chain of an earlier mode is lost for good after a mode change.
  ASSERT_EQ(dd->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);

  // Without its DirectDraw object the chain shows nothing more.
  dd->Release();
  EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Restore(), DDERR_SURFACELOST);
  primary->Release();
}

// The rule a keyed copy must give: within both surfaces, every source pixel
// whose value is not the key lands at its place; nothing else changes.
void ReferenceBlt(TBitmap& dest, int x, int y, const TBitmap& source, Rect r, bool keyed) {
  const PixelBuffer& s = source.Pixels();
  PixelBuffer& d = dest.Pixels();
  for (int sy = std::max(r.top, 0); sy < std::min(r.bottom, s.Height); ++sy)
    for (int sx = std::max(r.left, 0); sx < std::min(r.right, s.Width); ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (!d.Contains(dx, dy)) continue;
      const std::uint32_t v = s.Value(sx, sy);
      if (keyed && v == 0) continue;
      d.SetValue(dx, dy, v);
    }
}

// Where a keyed copy lands, the base picture's pixel; elsewhere no change.
void ReferenceUndo(TBitmap& dest, int x, int y, const TBitmap& shape, Rect r, const TBitmap& base) {
  const PixelBuffer& s = shape.Pixels();
  PixelBuffer& d = dest.Pixels();
  for (int sy = std::max(r.top, 0); sy < std::min(r.bottom, s.Height); ++sy)
    for (int sx = std::max(r.left, 0); sx < std::min(r.right, s.Width); ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (d.Contains(dx, dy) && s.Value(sx, sy) != 0) d.SetValue(dx, dy, base.Pixels().Value(dx, dy));
    }
}

TEST(DirectDraw, KeyedCopiesFollowThePixelRuleOnRandomPicturesAndRectangles) {
  std::mt19937 random(20240);
  for (std::int32_t depth : {32, 24, 16, 15}) {
    IDirectDraw* dd = Offscreen();
    ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, static_cast<std::uint32_t>(depth)), DD_OK);
    const int sw = 203, sh = 71, dw = 157, dh = 93;
    IDirectDrawSurface* source = Plain(dd, sw, sh);
    IDirectDrawSurface* dest = Plain(dd, dw, dh);
    IDirectDrawSurface* base = Plain(dd, dw, dh);
    // Thin random shapes: mostly key, some runs, some lone pixels, a few
    // values that differ from the key only in one bit.
    HDC dc;
    ASSERT_EQ(source->GetDC(&dc), DD_OK);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw;) {
        const int run = static_cast<int>(random() % 9);
        const bool ink = random() % 3 == 0;
        const std::uint32_t value = (random() % 4 == 0) ? 1u << (random() % 15) : random();
        for (int i = 0; i < run && x < sw; ++i, ++x)
          SetPixelValue(dc, x, y, ink ? value : 0);
      }
    source->ReleaseDC(dc);
    DDCOLORKEY key;
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    TBitmap sourcePicture, expected, actual;
    ReadSurface(source, sourcePicture);
    // Enough distinct rectangles to fill the table of run lists and go past it.
    for (int trial = 0; trial < 1600; ++trial) {
      ASSERT_EQ(dest->GetDC(&dc), DD_OK);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) SetPixelValue(dc, x, y, random());
      dest->ReleaseDC(dc);
      ReadSurface(dest, expected);
      // Rectangles inside, across every edge, and empty ones.
      Rect r;
      r.left = static_cast<int>(random() % (sw + 40)) - 20;
      r.top = static_cast<int>(random() % (sh + 40)) - 20;
      r.right = r.left + static_cast<int>(random() % 80);
      r.bottom = r.top + static_cast<int>(random() % 50);
      const int x = static_cast<int>(random() % (dw + 60)) - 30;
      const int y = static_cast<int>(random() % (dh + 60)) - 30;
      const bool keyed = trial % 4 != 0;
      ReferenceBlt(expected, x, y, sourcePicture, r, keyed);
      const std::uint32_t flags = DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : 0);
      ASSERT_EQ(dest->BltFast(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), source, &r, flags), DD_OK);
      ReadSurface(dest, actual);
      ASSERT_EQ(actual.Pixels().Bytes, expected.Pixels().Bytes)
          << depth << " bits, trial " << trial << " rect " << r.left << "," << r.top << "-" << r.right << ","
          << r.bottom << " at " << x << "," << y;
      if (!keyed) continue;

      // Taking the copy back from a base picture touches the same pixels.
      ASSERT_EQ(base->GetDC(&dc), DD_OK);
      for (int py = 0; py < dh; ++py)
        for (int px = 0; px < dw; ++px) SetPixelValue(dc, px, py, random());
      base->ReleaseDC(dc);
      TBitmap basePicture;
      ReadSurface(base, basePicture);
      ReferenceUndo(expected, x, y, sourcePicture, r, basePicture);
      ASSERT_EQ(UndoKeyedCopy(dest, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), base, source, &r),
                DD_OK);
      ReadSurface(dest, actual);
      ASSERT_EQ(actual.Pixels().Bytes, expected.Pixels().Bytes)
          << "undo: " << depth << " bits, trial " << trial << " rect " << r.left << "," << r.top << "-" << r.right
          << "," << r.bottom << " at " << x << "," << y;
    }
    EXPECT_EQ(UndoKeyedCopy(dest, 0, 0, source, source, nullptr), DDERR_INVALIDPARAMS) << "base of another size";
    EXPECT_EQ(UndoKeyedCopy(dest, 0, 0, dest, source, nullptr), DDERR_INVALIDPARAMS) << "base is the target";
    base->Release();
    Rect inverted{10, 10, 5, 20};
    EXPECT_EQ(dest->BltFast(0, 0, source, &inverted, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    source->Release();
    dest->Release();
    dd->Release();
  }
}

// A surface whose rows are all alike (the saver's background, of one
// colour; here upright stripes, so that a column read wrongly shows) is kept
// as one row standing for all: copies from it, copies taken back onto a
// picture from it, and drawing into it afterwards all behave as with every
// row there.
TEST(DirectDraw, SurfacesOfAlikeRowsCopyAndTakeBackAsFullOnes) {
  std::mt19937 random(77);
  for (std::int32_t depth : {32, 24, 16}) {
    IDirectDraw* dd = Offscreen();
    ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, static_cast<std::uint32_t>(depth)), DD_OK);
    const int w = 120, h = 90;
    IDirectDrawSurface* shape = Plain(dd, 60, 40);
    IDirectDrawSurface* solid = Plain(dd, w, h);
    IDirectDrawSurface* dest = Plain(dd, w, h);
    HDC dc;
    ASSERT_EQ(shape->GetDC(&dc), DD_OK);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) SetPixelValue(dc, x, y, random() % 3 == 0 ? random() : 0);
    shape->ReleaseDC(dc);
    DDCOLORKEY key;
    ASSERT_EQ(shape->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(solid->GetDC(&dc), DD_OK);
    for (int x = 0; x < w; x += 3) {
      const Rect stripe{x, 0, x + 3, h};
      HBRUSH brush = CreateSolidBrush(0x00336699u ^ static_cast<COLORREF>(x * 0x030507));
      FillRect(dc, &stripe, brush);
      DeleteObject(brush);
    }
    ASSERT_EQ(solid->ReleaseDC(dc), DD_OK);
    TBitmap shapePicture, solidPicture, expected, actual;
    ReadSurface(shape, shapePicture);
    ASSERT_TRUE(ReadSurface(solid, solidPicture));
    ASSERT_EQ(solidPicture.Height(), h);
    EXPECT_EQ(solidPicture.Canvas().Pixel(5, h - 1), solidPicture.Canvas().Pixel(5, 0));
    for (int trial = 0; trial < 200; ++trial) {
      ASSERT_EQ(dest->GetDC(&dc), DD_OK);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixelValue(dc, x, y, random());
      dest->ReleaseDC(dc);
      ReadSurface(dest, expected);
      const Rect r{static_cast<int>(random() % 70) - 5, static_cast<int>(random() % 50) - 5,
                   static_cast<int>(random() % 70), static_cast<int>(random() % 50)};
      if (r.right < r.left || r.bottom < r.top) continue;
      const int x = static_cast<int>(random() % (w + 20)) - 10, y = static_cast<int>(random() % (h + 20)) - 10;
      if (trial % 2 == 0) {
        ReferenceBlt(expected, x, y, solidPicture, r, false);
        ASSERT_EQ(dest->BltFast(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), solid, const_cast<Rect*>(&r), DDBLTFAST_WAIT), DD_OK);
      } else {
        ReferenceUndo(expected, x, y, shapePicture, r, solidPicture);
        ASSERT_EQ(UndoKeyedCopy(dest, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), solid, shape,
                                const_cast<Rect*>(&r)),
                  DD_OK);
      }
      ReadSurface(dest, actual);
      ASSERT_EQ(actual.Pixels().Bytes, expected.Pixels().Bytes) << depth << " bits, trial " << trial;
    }
    // Drawn into, it holds every row again.
    Rect cell{0, 0, 60, 40};
    ASSERT_EQ(solid->BltFast(10, 20, shape, &cell, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
    ReferenceBlt(solidPicture, 10, 20, shapePicture, cell, true);
    ReadSurface(solid, actual);
    EXPECT_EQ(actual.Pixels().Bytes, solidPicture.Pixels().Bytes);
    shape->Release();
    solid->Release();
    dest->Release();
    dd->Release();
  }
}

// A surface of one colour stays one row through fills of its full height,
// and makes its rows for anything else: drawn through its context it ends
// as the same drawing on a bitmap does.
TEST(DirectDraw, OneRowSurfacesDrawAsFullOnes) {
  IDirectDraw* dd = Offscreen();
  ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(dd->SetDisplayMode(640, 480, 32), DD_OK);
  TBitmap source(8, 6, pf32bit);
  source.Canvas().SetPixel(2, 3, 0x00123456u);
  const std::vector<std::function<void(HDC, HDC)>> drawings = {
      [](HDC dc, HDC) {  // a full-height fill, then one of part of the height
        const Rect all{-5, -5, 50, 40}, part{3, 10, 20, 12};
        HBRUSH a = CreateSolidBrush(0x00800000u), b = CreateSolidBrush(0x0000FF00u);
        FillRect(dc, &all, a);
        FillRect(dc, &part, b);
        DeleteObject(a);
        DeleteObject(b);
      },
      [](HDC dc, HDC) { SetPixel(dc, 7, 9, 0x00FFFFFFu); },
      [](HDC dc, HDC) { SetPixelValue(dc, 1, 29, 0x00ABCDEFu); },
      [](HDC dc, HDC from) { BitBlt(dc, 30, 20, 8, 6, from, 0, 0, SRCCOPY); },
      [](HDC dc, HDC from) { StretchBlt(dc, 0, 0, 40, 30, from, 0, 0, 8, 6, SRCCOPY); },
  };
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    IDirectDrawSurface* s = Plain(dd, 40, 30);
    TBitmap expected(40, 30, pf32bit);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    drawings[i](dc, source.Canvas().Handle());
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    drawings[i](expected.Canvas().Handle(), source.Canvas().Handle());
    TBitmap actual;
    ASSERT_TRUE(ReadSurfacePicture(s, actual));
    EXPECT_EQ(actual.Pixels().Bytes, expected.Pixels().Bytes) << "drawing " << i;
    s->Release();
  }
  dd->Release();
}

// A DirectDraw object and surface of someone else's, as a system's own
// DirectDraw would hand out.
class ForeignDirectDraw : public IDirectDraw {
 public:
  std::uint32_t Release() override { return 0; }
  HRESULT SetCooperativeLevel(WindowId, std::uint32_t) override { return DD_OK; }
  HRESULT SetDisplayMode(std::uint32_t, std::uint32_t, std::uint32_t) override { return DD_OK; }
  HRESULT CreateSurface(DDSURFACEDESC*, IDirectDrawSurface**, void*) override { return DDERR_GENERIC; }
};
class ForeignSurface : public IDirectDrawSurface {
 public:
  std::uint32_t Release() override { return 0; }
  HRESULT GetAttachedSurface(DDSCAPS*, IDirectDrawSurface**) override { return DDERR_NOTFOUND; }
  HRESULT GetDC(HDC*) override { return DDERR_GENERIC; }
  HRESULT ReleaseDC(HDC) override { return DDERR_GENERIC; }
  HRESULT SetColorKey(std::uint32_t, DDCOLORKEY*) override { return DD_OK; }
  HRESULT BltFast(std::uint32_t, std::uint32_t, IDirectDrawSurface*, Rect*, std::uint32_t) override { return DD_OK; }
  HRESULT Flip(IDirectDrawSurface*, std::uint32_t) override { return DD_OK; }
  HRESULT Restore() override { return DD_OK; }
};

TEST(DirectDraw, OnlyItsOwnObjectsAndSurfacesTakeBackKeyedCopies) {
  IDirectDraw* dd = Offscreen();
  ForeignDirectDraw foreignObject;
  EXPECT_TRUE(HasUndoKeyedCopy(dd));
  EXPECT_FALSE(HasUndoKeyedCopy(&foreignObject));
  EXPECT_FALSE(HasUndoKeyedCopy(nullptr));
  // An offscreen object's frames reach no screen: no changed flips to send.
  EXPECT_FALSE(HasFlipChanged(dd));
  EXPECT_FALSE(HasFlipChanged(&foreignObject));
  IDirectDrawSurface* a = Plain(dd, 8, 8);
  IDirectDrawSurface* b = Plain(dd, 8, 8);
  IDirectDrawSurface* shape = Plain(dd, 4, 4);
  ForeignSurface foreign;
  EXPECT_EQ(UndoKeyedCopy(a, 0, 0, b, shape, nullptr), DD_OK);
  EXPECT_EQ(UndoKeyedCopy(&foreign, 0, 0, b, shape, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(UndoKeyedCopy(a, 0, 0, &foreign, shape, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(UndoKeyedCopy(a, 0, 0, b, &foreign, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(UndoKeyedCopy(a, 0, 0, nullptr, shape, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(UndoKeyedCopy(a, 0, 0, b, a, nullptr), DDERR_INVALIDPARAMS);
  shape->Release();
  b->Release();
  a->Release();
  dd->Release();
}

TEST(DirectDraw, KeyedCopiesSeePixelsDrawnAfterTheKeyWasSet) {
  IDirectDraw* dd = Offscreen();
  IDirectDrawSurface* source = Plain(dd, 4, 1);
  IDirectDrawSurface* dest = Plain(dd, 4, 1);
  DDCOLORKEY key;
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  HDC dc;
  source->GetDC(&dc);
  SetPixel(dc, 2, 0, 0x0000FF);
  source->ReleaseDC(dc);
  ASSERT_EQ(dest->BltFast(0, 0, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  TBitmap out;
  ReadSurfacePicture(dest, out);
  EXPECT_EQ(out.Canvas().Pixel(2, 0), 0x0000FFu);
  source->Release();
  dest->Release();
  dd->Release();
}

}  // namespace
}  // namespace nupe
