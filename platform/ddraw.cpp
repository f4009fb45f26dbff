// The DirectDraw object and its surfaces, whatever shows the frames.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_flip.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_presenter.h"
#include "platform/ddraw_undo.h"
#include "platform/keyed_copy.h"

namespace nupe {

namespace platform_detail {

namespace {

constexpr std::int32_t kMaxSurfaceSide = 16384;
static_assert(kMaxSurfaceSide <= KeyedRuns::kMaxWidth);

struct DisplayState {
  std::unique_ptr<Presenter> presenter;
  bool released = false;
  bool exclusive = false;
  WindowId window = 0;
  bool modeSet = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  TPixelFormat format = pf32bit;
  bool primaryExists = false;
};

enum class SurfaceKind { Primary, BackBuffer, OffscreenPlain };

class Surface final : public IDirectDrawSurface {
 public:
  // An offscreen surface starts as one black row read for every row: memory
  // for all its pixels is taken only when something draws into it.
  Surface(std::shared_ptr<DisplayState> display, SurfaceKind kind, std::int32_t width, std::int32_t height,
          TPixelFormat format)
      : display_(std::move(display)), kind_(kind),
        pixels_(width, kind == SurfaceKind::OffscreenPlain ? 1 : height, format) {
    if (kind == SurfaceKind::OffscreenPlain) KeepOneRow(height);
    dc_.Pixels = &pixels_;
  }

  std::uint32_t Release() override {
    if (kind_ == SurfaceKind::BackBuffer) {
      // Part of the primary's chain: it goes when the primary goes.
      if (refs_ > 0) --refs_;
      return refs_;
    }
    if (--refs_ > 0) return refs_;
    if (kind_ == SurfaceKind::Primary) display_->primaryExists = false;
    delete this;
    return 0;
  }

  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override {
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (kind_ != SurfaceKind::Primary || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0) return DDERR_NOTFOUND;
    ++back_->refs_;
    *surface = back_.get();
    return DD_OK;
  }

  HRESULT GetDC(HDC* dc) override {
    if (!dc) return DDERR_INVALIDPARAMS;
    if (dcOut_) return DDERR_DCALREADYCREATED;
    // One row stays one row until a drawing needs every row (filling the
    // background does not).
    dc_.RowsFailed = false;
    dc_.MakeRows = nullptr;
    if (pixels_.Pitch == 0) {
      dc_.Owner = this;
      dc_.MakeRows = [](DeviceContext& dc) { return static_cast<Surface*>(dc.Owner)->EveryRow(); };
    }
    dcOut_ = true;
    spansStale_ = true;  // drawing through the context may change any pixel
    *dc = &dc_;
    return DD_OK;
  }

  HRESULT ReleaseDC(HDC dc) override {
    if (!dcOut_ || dc != &dc_) return DDERR_INVALIDPARAMS;
    dcOut_ = false;
    dc_.MakeRows = nullptr;
    // A picture of one colour (the background) goes back to one row.
    if (kind_ == SurfaceKind::OffscreenPlain && RowsAlike()) KeepOneRow(pixels_.Height);
    // A drawing left undone for want of memory.
    return dc_.RowsFailed ? DDERR_OUTOFMEMORY : DD_OK;
  }

  HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) override {
    if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
    if (!key) {
      keyed_ = false;
      return DD_OK;
    }
    keyed_ = true;
    keyLow_ = key->dwColorSpaceLowValue;
    keyHigh_ = std::max(key->dwColorSpaceHighValue, key->dwColorSpaceLowValue);
    try {
      spans_.Build(pixels_, keyLow_, keyHigh_);
    } catch (const std::bad_alloc&) {
      keyed_ = false;
      return DDERR_OUTOFMEMORY;
    }
    spansStale_ = false;
    return DD_OK;
  }

  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, Rect* sourceRect,
                  std::uint32_t flags) override {
    if ((flags & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT)) != 0) return DDERR_INVALIDPARAMS;
    // Only surfaces of ours can be copied from (an exact type test: this is
    // called a thousand times a frame).
    if (!source || typeid(*source) != typeid(Surface)) return DDERR_INVALIDPARAMS;
    auto* src = static_cast<Surface*>(source);
    if (src->pixels_.Format != pixels_.Format) return DDERR_GENERIC;
    Rect r = sourceRect ? *sourceRect : Rect{0, 0, src->pixels_.Width, src->pixels_.Height};
    if (r.right < r.left || r.bottom < r.top) return DDERR_INVALIDRECT;
    int dx = static_cast<std::int32_t>(x), dy = static_cast<std::int32_t>(y);
    if (!ClipCopy(*src, r, dx, dy)) return DD_OK;

    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0 && src->keyed_;
    if (!EveryRow()) return DDERR_OUTOFMEMORY;
    spansStale_ = true;
    if (src == this) return CopyWithin(r, dx, dy, keyed);
    if (!keyed) {
      CopyRect(src->pixels_, r, dx, dy);
      return DD_OK;
    }
    if (!src->SpansReady()) return DDERR_OUTOFMEMORY;
    src->spans_.Copy(src->pixels_, r, pixels_, dx, dy);
    return DD_OK;
  }

  // See UndoKeyedCopy in ddraw_undo.h; `shape` and `base` are surfaces of ours
  // other than this one.
  HRESULT UndoKeyedCopy(std::uint32_t x, std::uint32_t y, Surface& base, Surface& shape, const Rect* shapeRect) {
    if (base.pixels_.Width != pixels_.Width || base.pixels_.Height != pixels_.Height ||
        base.pixels_.Format != pixels_.Format || shape.pixels_.Format != pixels_.Format)
      return DDERR_INVALIDPARAMS;
    Rect r = shapeRect ? *shapeRect : Rect{0, 0, shape.pixels_.Width, shape.pixels_.Height};
    if (r.right < r.left || r.bottom < r.top) return DDERR_INVALIDRECT;
    int dx = static_cast<std::int32_t>(x), dy = static_cast<std::int32_t>(y);
    if (!ClipCopy(shape, r, dx, dy)) return DD_OK;
    if (!EveryRow()) return DDERR_OUTOFMEMORY;
    spansStale_ = true;
    if (!shape.keyed_) {
      // An unkeyed shape covered its whole rectangle.
      CopyRect(base.pixels_, Rect{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)}, dx, dy);
      return DD_OK;
    }
    if (!shape.SpansReady()) return DDERR_OUTOFMEMORY;
    shape.spans_.Undo(shape.pixels_, r, pixels_, base.pixels_, dx, dy);
    return DD_OK;
  }

  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t /*flags*/) override {
    if (kind_ != SurfaceKind::Primary) return DDERR_NOTFLIPPABLE;
    if (target && target != back_.get()) return DDERR_INVALIDPARAMS;
    return FlipShowing(nullptr, 0);
  }

  // Flip, sending the presenter only `changed` (null: all of it).
  HRESULT FlipShowing(const Rect* changed, std::size_t count) {
    if (display_->released || !display_->presenter) return DDERR_SURFACELOST;
    if (display_->presenter->Lost()) return DDERR_SURFACELOST;
    // A later mode change leaves this chain of the old mode behind.
    if (pixels_.Width != display_->width || pixels_.Height != display_->height ||
        pixels_.Format != display_->format)
      return DDERR_SURFACELOST;
    const HRESULT hr = display_->presenter->Present(back_->pixels_, changed, count);
    if (hr != DD_OK) return hr;
    // The shown frame becomes the primary's; the old one is the new back buffer.
    swap(pixels_.Bytes, back_->pixels_.Bytes);
    spansStale_ = back_->spansStale_ = true;
    return DD_OK;
  }

  bool IsPrimary() const { return kind_ == SurfaceKind::Primary; }

  HRESULT Restore() override {
    if (kind_ == SurfaceKind::OffscreenPlain) return DD_OK;  // memory is never lost
    if (display_->released || !display_->presenter) return DDERR_SURFACELOST;
    return display_->presenter->Restore();
  }

  struct Deleter {
    void operator()(Surface* s) const { delete s; }
  };

  void AttachBackBuffer(std::unique_ptr<Surface, Deleter> back) {
    back_ = std::move(back);
    back_->refs_ = 0;
  }

  // The surface's pixels, every row of them.
  PixelBuffer Picture() const {
    if (pixels_.Pitch != 0 || pixels_.Height == 0) return pixels_;
    PixelBuffer all(pixels_.Width, pixels_.Height, pixels_.Format);
    all.Palette = pixels_.Palette;
    all.PaletteSize = pixels_.PaletteSize;
    // New rows are 0 already: a row of 0 (a surface not drawn yet) costs no copies.
    const std::uint8_t* row = pixels_.Row(0);
    const std::size_t n = static_cast<std::size_t>(all.Pitch);
    if (std::any_of(row, row + n, [](std::uint8_t b) { return b != 0; }))
      for (std::int32_t y = 0; y < all.Height; ++y) std::memcpy(all.Row(y), row, n);
    return all;
  }

 private:
  ~Surface() override = default;

  // One row of pixels stands for all `height` rows (Row(y) is the same row
  // for every y), so a surface of one colour, or none yet, costs one row.
  // Copies from it read the one row, and copies into it first make every
  // row (EveryRow).
  void KeepOneRow(std::int32_t height) {
    rowPitch_ = pixels_.Pitch != 0 ? pixels_.Pitch : rowPitch_;
    pixels_.Bytes.resize(static_cast<std::size_t>(rowPitch_));
    pixels_.Height = height;
    pixels_.Pitch = 0;
  }

  // Memory for every row, before the surface is drawn into; false when
  // there is none.
  bool EveryRow() {
    if (pixels_.Pitch != 0) return true;
    try {
      pixels_ = Picture();
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  bool RowsAlike() const {
    if (pixels_.Pitch == 0) return true;
    const std::size_t n = static_cast<std::size_t>(pixels_.Pitch);
    for (std::int32_t y = 1; y < pixels_.Height; ++y)
      if (std::memcmp(pixels_.Row(y), pixels_.Row(0), n) != 0) return false;
    return true;
  }

  // Clips a copy of `source`'s rectangle r to (dx, dy) to the source, then
  // to this surface; false when nothing is left.
  bool ClipCopy(const Surface& source, Rect& r, int& dx, int& dy) const {
    return platform_detail::ClipCopy(source.pixels_.Width, source.pixels_.Height, pixels_.Width, pixels_.Height, r,
                                     dx, dy);
  }

  // Every pixel of `from`'s rectangle r (clipped already) to (dx, dy).
  void CopyRect(const PixelBuffer& from, const Rect& r, int dx, int dy) {
    const std::size_t bytes = static_cast<std::size_t>(StorageBits(pixels_.Format) / 8);
    const std::size_t n = static_cast<std::size_t>(r.right - r.left) * bytes;
    for (int row = r.top; row < r.bottom; ++row)
      std::memcpy(pixels_.Row(dy + row - r.top) + dx * bytes, from.Row(row) + r.left * bytes, n);
  }

  // The runs of this keyed surface, rebuilt if its pixels may have changed
  // since; false when there was no memory for them.
  bool SpansReady() {
    if (!spansStale_) return true;
    try {
      spans_.Build(pixels_, keyLow_, keyHigh_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    spansStale_ = false;
    return true;
  }

  HRESULT CopyWithin(const Rect& r, int dx, int dy, bool keyed) {
    const PixelBuffer snapshot = pixels_;
    for (int row = r.top; row < r.bottom; ++row) {
      for (int col = r.left; col < r.right; ++col) {
        const std::uint32_t v = snapshot.Value(col, row);
        if (keyed && KeyedRuns::IsKey(v, keyLow_, keyHigh_)) continue;
        pixels_.SetValue(dx + col - r.left, dy + row - r.top, v);
      }
    }
    return DD_OK;
  }

  std::shared_ptr<DisplayState> display_;
  SurfaceKind kind_;
  PixelBuffer pixels_;
  std::int32_t rowPitch_ = 0;  // bytes of one row, while one row stands for all
  DeviceContext dc_;
  std::uint32_t refs_ = 1;
  bool dcOut_ = false;
  bool keyed_ = false;
  std::uint32_t keyLow_ = 0;
  std::uint32_t keyHigh_ = 0;
  KeyedRuns spans_;
  bool spansStale_ = true;
  std::unique_ptr<Surface, Deleter> back_;

  friend struct SurfaceAccess;
};


class DirectDrawObject final : public IDirectDraw {
 public:
  explicit DirectDrawObject(std::unique_ptr<Presenter> presenter) : display_(std::make_shared<DisplayState>()) {
    display_->presenter = std::move(presenter);
  }

  std::uint32_t Release() override {
    if (--refs_ > 0) return refs_;
    if (display_->presenter) display_->presenter->Leave();
    display_->presenter.reset();
    display_->released = true;
    delete this;
    return 0;
  }

  HRESULT SetCooperativeLevel(WindowId window, std::uint32_t flags) override {
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0, fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    if (exclusive != fullscreen) return DDERR_INVALIDPARAMS;
    display_->exclusive = exclusive;
    display_->window = window;
    return DD_OK;
  }

  HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) override {
    if (!display_->exclusive) return DDERR_NOEXCLUSIVEMODE;
    if (width == 0 || height == 0) return DDERR_INVALIDPARAMS;
    TPixelFormat format;
    if (bitsPerPixel != 15 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
      return DDERR_UNSUPPORTEDMODE;
    PixelFormatOfDepth(static_cast<std::int32_t>(bitsPerPixel), format);
    if (!SizeListed(width, height)) return DDERR_UNSUPPORTEDMODE;
    const HRESULT hr = display_->presenter->Enter(display_->window, static_cast<std::int32_t>(width),
                                                  static_cast<std::int32_t>(height), format);
    if (hr != DD_OK) return hr;
    display_->modeSet = true;
    display_->width = static_cast<std::int32_t>(width);
    display_->height = static_cast<std::int32_t>(height);
    display_->format = format;
    return DD_OK;
  }

  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (outer || !desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    const std::uint32_t caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
    try {
      if (caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(*desc, caps, surface);
      return CreatePlain(*desc, surface);
    } catch (const std::bad_alloc&) {
      return DDERR_OUTOFMEMORY;
    }
  }

 private:
  ~DirectDrawObject() override = default;

  bool SizeListed(std::uint32_t width, std::uint32_t height) const {
    const DisplaySetting desktop = display_->presenter->Desktop();
    if (static_cast<std::uint32_t>(desktop.Width) == width && static_cast<std::uint32_t>(desktop.Height) == height)
      return true;
    for (const DisplaySetting& m : display_->presenter->Modes())
      if (static_cast<std::uint32_t>(m.Width) == width && static_cast<std::uint32_t>(m.Height) == height) return true;
    return false;
  }

  HRESULT CreatePrimary(const DDSURFACEDESC& desc, std::uint32_t caps, IDirectDrawSurface** surface) {
    // Only the flipping chain with one back buffer is made.
    const std::uint32_t chain = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if ((caps & chain) != chain || !(desc.dwFlags & DDSD_BACKBUFFERCOUNT) || desc.dwBackBufferCount != 1)
      return DDERR_INVALIDPARAMS;
    if (!display_->exclusive || !display_->modeSet) return DDERR_NOEXCLUSIVEMODE;
    if (display_->primaryExists) return DDERR_GENERIC;
    std::unique_ptr<Surface, Surface::Deleter> back(
        new Surface(display_, SurfaceKind::BackBuffer, display_->width, display_->height, display_->format));
    auto* primary =
        new Surface(display_, SurfaceKind::Primary, display_->width, display_->height, display_->format);
    primary->AttachBackBuffer(std::move(back));
    display_->primaryExists = true;
    *surface = primary;
    return DD_OK;
  }

  HRESULT CreatePlain(const DDSURFACEDESC& desc, IDirectDrawSurface** surface) {
    if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc.dwWidth == 0 || desc.dwHeight == 0 || desc.dwWidth > kMaxSurfaceSide ||
        desc.dwHeight > kMaxSurfaceSide)
      return DDERR_INVALIDPARAMS;
    TPixelFormat format = display_->format;
    if (!display_->modeSet && !PixelFormatOfDepth(display_->presenter->Desktop().BitsPerPixel, format))
      format = pf32bit;
    *surface = new Surface(display_, SurfaceKind::OffscreenPlain, static_cast<std::int32_t>(desc.dwWidth),
                           static_cast<std::int32_t>(desc.dwHeight), format);
    return DD_OK;
  }

  std::shared_ptr<DisplayState> display_;
  std::uint32_t refs_ = 1;

  friend struct SurfaceAccess;
};

// Shows nothing; the frames stay in the surfaces.
class OffscreenPresenter final : public Presenter {
 public:
  OffscreenPresenter(DisplaySetting desktop, std::vector<DisplaySetting> modes)
      : desktop_(desktop), modes_(std::move(modes)) {}
  DisplaySetting Desktop() const override { return desktop_; }
  std::vector<DisplaySetting> Modes() const override { return modes_; }
  HRESULT Enter(WindowId, std::int32_t, std::int32_t, TPixelFormat) override { return DD_OK; }
  HRESULT Present(const PixelBuffer&, const Rect*, std::size_t) override { return DD_OK; }
  bool ShowsFrames() const override { return false; }
  bool Lost() const override { return lost_; }
  HRESULT Restore() override {
    lost_ = false;
    return DD_OK;
  }
  void Leave() override {}
  void Lose() override { lost_ = true; }

 private:
  DisplaySetting desktop_;
  std::vector<DisplaySetting> modes_;
  bool lost_ = false;
};

struct SurfaceAccess {
  static const Surface* Of(IDirectDrawSurface* surface) { return dynamic_cast<Surface*>(surface); }
  static TPixelFormat FormatOf(const Surface& s) { return s.pixels_.Format; }
  static Presenter* PresenterOf(IDirectDraw* object) {
    auto* o = dynamic_cast<DirectDrawObject*>(object);
    return o ? o->display_->presenter.get() : nullptr;
  }
};

}  // namespace

HRESULT CreateDirectDrawObject(std::unique_ptr<Presenter> presenter, IDirectDraw** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!presenter) return DDERR_GENERIC;
  try {
    *object = new DirectDrawObject(std::move(presenter));
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return DD_OK;
}

}  // namespace platform_detail

HRESULT DirectDrawCreateOffscreen(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t depth,
                                  const std::vector<DisplaySetting>& modes, IDirectDraw** object) {
  return platform_detail::CreateDirectDrawObject(
      std::make_unique<platform_detail::OffscreenPresenter>(DisplaySetting{screenWidth, screenHeight, depth}, modes),
      object);
}

bool ReadSurface(IDirectDrawSurface* surface, TBitmap& picture) {
  const platform_detail::Surface* s = platform_detail::SurfaceAccess::Of(surface);
  if (!s) return false;
  PixelBuffer pixels = s->Picture();
  picture = TBitmap(pixels.Width, pixels.Height, pixels.Format);
  picture.Pixels() = std::move(pixels);
  return true;
}

bool ReadSurfacePicture(IDirectDrawSurface* surface, TBitmap& picture) {
  if (!ReadSurface(surface, picture)) return false;
  picture.SetPixelFormat(pf32bit);
  return true;
}

bool HasUndoKeyedCopy(IDirectDraw* object) {
  return object && typeid(*object) == typeid(platform_detail::DirectDrawObject);
}

HRESULT UndoKeyedCopy(IDirectDrawSurface* target, std::uint32_t x, std::uint32_t y, IDirectDrawSurface* base,
                      IDirectDrawSurface* shape, Rect* shapeRect) {
  using platform_detail::Surface;
  if (!target || !base || !shape) return DDERR_INVALIDPARAMS;
  if (typeid(*target) != typeid(Surface) || typeid(*base) != typeid(Surface) || typeid(*shape) != typeid(Surface))
    return DDERR_UNSUPPORTED;
  if (target == base || target == shape) return DDERR_INVALIDPARAMS;
  return static_cast<Surface*>(target)->UndoKeyedCopy(x, y, *static_cast<Surface*>(base),
                                                       *static_cast<Surface*>(shape), shapeRect);
}

bool HasFlipChanged(IDirectDraw* object) {
  if (object == nullptr || typeid(*object) != typeid(platform_detail::DirectDrawObject)) return false;
  const platform_detail::Presenter* presenter = platform_detail::SurfaceAccess::PresenterOf(object);
  return presenter != nullptr && presenter->ShowsFrames();
}

HRESULT FlipChanged(IDirectDrawSurface* primary, const Rect* rects, std::size_t count) {
  using platform_detail::Surface;
  if (!primary || typeid(*primary) != typeid(Surface) || !static_cast<Surface*>(primary)->IsPrimary() ||
      (rects == nullptr && count != 0))
    return DDERR_INVALIDPARAMS;
  static const Rect kNothing{};
  return static_cast<Surface*>(primary)->FlipShowing(rects ? rects : &kNothing, count);
}

bool SimulateDisplayLoss(IDirectDraw* object) {
  platform_detail::Presenter* presenter = platform_detail::SurfaceAccess::PresenterOf(object);
  if (!presenter) return false;
  presenter->Lose();
  return true;
}

std::int32_t SurfaceDepth(IDirectDrawSurface* surface) {
  const platform_detail::Surface* s = platform_detail::SurfaceAccess::Of(surface);
  return s ? static_cast<std::int32_t>(platform_detail::SurfaceAccess::FormatOf(*s)) : 0;
}

}  // namespace nupe
