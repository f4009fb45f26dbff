// The DirectDraw object and its surfaces, whatever shows the frames.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_presenter.h"

namespace nupe {

namespace platform_detail {

namespace {

constexpr std::int32_t kMaxSurfaceSide = 16384;

struct DisplayState {
  std::unique_ptr<Presenter> presenter;
  bool released = false;
  bool exclusive = false;
  HWND_DD window = 0;
  bool modeSet = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  TPixelFormat format = pf32bit;
  bool primaryExists = false;
};

// The non-key pixels of a colour-keyed surface as runs per row, so that keyed
// copies move only the pixels that show: the figures are thin lines and most
// of a cell is key. A copy of a rectangle walks a list of the runs inside
// it, made the first time that rectangle is copied and kept in a small hash
// table (the frame copies the same few hundred cells over and over). The
// table takes at most kMaxPrograms lists: cells clipped at the screen's edges
// come in endless variety, and once it is full a rectangle without a list is
// copied by walking its rows' runs directly, so memory stays flat and frames
// allocate nothing. `blockFirst` finds a row's first run near a given x.
class KeySpans {
 public:
  static bool IsKey(std::uint32_t v, std::uint32_t low, std::uint32_t high) { return v >= low && v <= high; }

  void Build(const PixelBuffer& pixels, std::uint32_t low, std::uint32_t high) {
    const int w = pixels.Width, h = pixels.Height;
    blocks_ = (w >> kBlockShift) + 1;
    rowStart_.assign(static_cast<std::size_t>(h) + 1, 0);
    spans_.clear();
    blockFirst_.assign(static_cast<std::size_t>(h) * blocks_, 0);
    for (int y = 0; y < h; ++y) {
      rowStart_[y] = static_cast<std::uint32_t>(spans_.size());
      int x = 0;
      while (x < w) {
        while (x < w && IsKey(pixels.Value(x, y), low, high)) ++x;
        if (x >= w) break;
        const int begin = x;
        while (x < w && !IsKey(pixels.Value(x, y), low, high)) ++x;
        spans_.push_back({static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(x)});
      }
      const std::uint32_t first = rowStart_[y], last = static_cast<std::uint32_t>(spans_.size());
      std::uint32_t s = first;
      for (int b = 0; b < blocks_; ++b) {
        const int bx = b << kBlockShift;
        while (s < last && spans_[s].end <= bx) ++s;
        blockFirst_[static_cast<std::size_t>(y) * blocks_ + b] = s - first;
      }
    }
    rowStart_[h] = static_cast<std::uint32_t>(spans_.size());
    bytes_ = StorageBits(pixels.Format) / 8;
    cache_.assign(kCacheSlots, Program{});
    programs_ = 0;
  }

  // Copies the non-key pixels of `source`'s rectangle (already clipped to
  // both surfaces) to (dx, dy) of `dest`.
  void Copy(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, int dx, int dy) {
    Program* found = ProgramFor(source, r);
    if (!found) {
      MoveRuns(r, dest, dx, dy, [&](int y) { return source.Row(y); });
      return;
    }
    Program& program = ForPitch(*found, dest.Pitch);
    const std::uint8_t* from = program.packed.data();
    std::uint8_t* to = dest.Row(dy) + static_cast<std::ptrdiff_t>(dx) * bytes_;
    MoveAllPieces<&Piece::sourceOffset>(program, from, to);
  }

  // Puts back, from the same places of `base`, exactly the pixels that
  // Copy(source, r, dest, dx, dy) writes. `base` has dest's size and format.
  void Undo(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, const PixelBuffer& base, int dx, int dy) {
    Program* found = base.Pitch == dest.Pitch ? ProgramFor(source, r) : nullptr;
    if (!found) {
      MoveRuns(r, dest, dx, dy, [&](int y) {
        return base.Row(dy + y - r.top) + static_cast<std::ptrdiff_t>(dx - r.left) * bytes_;
      });
      return;
    }
    Program& program = ForPitch(*found, dest.Pitch);
    const std::ptrdiff_t at = dest.Row(dy) - dest.Row(0) + static_cast<std::ptrdiff_t>(dx) * bytes_;
    const std::uint8_t* from = base.Row(0) + at;
    std::uint8_t* to = dest.Row(0) + at;
    MoveAllPieces<&Piece::destOffset>(program, from, to);
  }

 private:
  static constexpr int kBlockShift = 4;
  static constexpr std::size_t kCacheSlots = 4096;
  static constexpr std::size_t kProbes = 4;
  static constexpr std::size_t kMaxPrograms = 1024;


  struct Span {
    std::uint16_t begin;
    std::uint16_t end;  // exclusive
  };

  // The runs of each row of the rectangle, moved one by one. `fromRow(y)`
  // gives where source row y's pixels come from, indexed by source x: the
  // source itself for a copy, the base picture under the landing place for
  // an undo.
  template <typename FromRow>
  void MoveRuns(const RECT& r, PixelBuffer& dest, int dx, int dy, FromRow fromRow) const {
    for (int y = r.top; y < r.bottom; ++y) {
      const Span* s = FirstSpan(y, r.left);
      const Span* end = spans_.data() + rowStart_[y + 1];
      const std::uint8_t* from = fromRow(y);
      std::uint8_t* to = dest.Row(dy + y - r.top) + static_cast<std::ptrdiff_t>(dx - r.left) * bytes_;
      for (; s < end && s->begin < r.right; ++s) {
        const int b = std::max<int>(s->begin, r.left), e = std::min<int>(s->end, r.right);
        std::memcpy(to + static_cast<std::ptrdiff_t>(b) * bytes_, from + static_cast<std::ptrdiff_t>(b) * bytes_,
                    static_cast<std::size_t>(e - b) * bytes_);
      }
    }
  }

  // The first run of row y that ends after x.
  const Span* FirstSpan(int y, int x) const {
    const Span* s = spans_.data() + rowStart_[y] + blockFirst_[static_cast<std::size_t>(y) * blocks_ + (x >> kBlockShift)];
    const Span* end = spans_.data() + rowStart_[y + 1];
    while (s < end && s->end <= x) ++s;
    return s;
  }
  // A run is copied as pieces of two fixed-size moves, the second one
  // ending where the run ends and overlapping the first rather than reaching
  // past the run: a run of 6 four-byte pixels is 16 bytes at byte 0 and 16
  // at byte 8. Fixed sizes copy without a loop or a branch on the length;
  // pieces of one size are kept together, largest first. The destination
  // offsets are worked out for the pitch of the surface copied to last (the
  // back buffer, frame after frame).
  struct Piece {
    std::uint32_t sourceOffset;  // in the program's packed pixels
    std::uint32_t destOffset;    // from the copy's top-left byte, for destPitch
    std::uint32_t second;        // where the second move starts, from the first
  };
  struct Place {
    std::uint32_t row;    // from the copy's top row
    std::uint32_t byteX;  // from the copy's left edge
  };
  static constexpr std::uint32_t kPieceSizes[5] = {16, 8, 4, 2, 1};
  struct Program {
    bool valid = false;
    RECT rect;
    std::int32_t destPitch = -1;
    std::vector<Piece> pieces;
    std::vector<Place> places;
    // The runs' pixels one after the other: a cell's few hundred pixels in a
    // few cache lines instead of a line or two on each of its rows.
    std::vector<std::uint8_t> packed;
    std::array<std::uint32_t, 6> start{};  // pieces of kPieceSizes[k] are start[k] .. start[k + 1]
  };

  // Each piece's two moves, read at `from` + its offset named by From: the
  // packed pixels for a copy, the base picture for an undo.
  template <std::size_t Size, std::uint32_t Piece::*From>
  static void MovePieces(const Piece* p, const Piece* end, const std::uint8_t* from, std::uint8_t* to) {
    for (; p < end; ++p) {
      const std::uint8_t* s = from + p->*From;
      std::uint8_t* d = to + p->destOffset;
      std::uint8_t a[Size], b[Size];
      std::memcpy(a, s, Size);
      std::memcpy(b, s + p->second, Size);
      std::memcpy(d, a, Size);
      std::memcpy(d + p->second, b, Size);
    }
  }

  template <std::uint32_t Piece::*From>
  static void MoveAllPieces(const Program& program, const std::uint8_t* from, std::uint8_t* to) {
    const Piece* p = program.pieces.data();
    const std::array<std::uint32_t, 6>& at = program.start;
    MovePieces<16, From>(p + at[0], p + at[1], from, to);
    MovePieces<8, From>(p + at[1], p + at[2], from, to);
    MovePieces<4, From>(p + at[2], p + at[3], from, to);
    MovePieces<2, From>(p + at[3], p + at[4], from, to);
    MovePieces<1, From>(p + at[4], p + at[5], from, to);
  }

  // The program with its destination offsets worked out for `pitch`.
  static Program& ForPitch(Program& program, std::int32_t pitch) {
    if (program.destPitch != pitch) {
      for (std::size_t i = 0; i < program.pieces.size(); ++i)
        program.pieces[i].destOffset =
            program.places[i].row * static_cast<std::uint32_t>(pitch) + program.places[i].byteX;
      program.destPitch = pitch;
    }
    return program;
  }

  struct Pending {
    std::uint32_t size;
    std::uint32_t sourceOffset;
    std::uint32_t second;
    Place place;
  };

  // A run of `length` bytes: pieces of two 16-byte moves 32 bytes apart, the
  // last of them closing up on the run's end; short runs take one piece of
  // the largest size that fits twice or once.
  static void AddRun(std::vector<Pending>& out, std::uint32_t sourceOffset, std::uint32_t row,
                     std::uint32_t byteX, std::uint32_t length) {
    if (length >= 16) {
      std::uint32_t at = 0;
      for (; at + 32 < length; at += 32) out.push_back({16, sourceOffset + at, 16, {row, byteX + at}});
      if (length - at < 16) at = length - 16;
      out.push_back({16, sourceOffset + at, length - at - 16, {row, byteX + at}});
      return;
    }
    std::size_t k = 1;
    while (kPieceSizes[k] > length) ++k;
    out.push_back({kPieceSizes[k], sourceOffset, length - kPieceSizes[k], {row, byteX}});
  }

  // The list of the rectangle's runs, made now if there is room for it.
  Program* ProgramFor(const PixelBuffer& source, const RECT& r) {
    const std::uint32_t hash = static_cast<std::uint32_t>(r.left) * 0x9E3779B1u ^
                               static_cast<std::uint32_t>(r.top) * 0x85EBCA77u ^
                               static_cast<std::uint32_t>(r.right) * 0xC2B2AE3Du ^
                               static_cast<std::uint32_t>(r.bottom) * 0x27D4EB2Fu;
    // A few slots in a row may hold the rectangle; a new one takes the
    // first free slot among them, or else the first.
    const std::size_t home = (hash ^ (hash >> 15)) & (kCacheSlots - 1);
    Program* chosen = nullptr;
    for (std::size_t i = 0; i < kProbes; ++i) {
      Program& q = cache_[(home + i) & (kCacheSlots - 1)];
      if (!q.valid) {
        if (!chosen) chosen = &q;
        continue;
      }
      if (q.rect.left == r.left && q.rect.top == r.top && q.rect.right == r.right && q.rect.bottom == r.bottom)
        return &q;
    }
    if (!chosen || programs_ >= kMaxPrograms) return nullptr;
    Program& p = *chosen;
    ++programs_;
    pending_.clear();
    p.packed.clear();
    for (int y = r.top; y < r.bottom; ++y) {
      const Span* s = FirstSpan(y, r.left);
      const Span* end = spans_.data() + rowStart_[y + 1];
      for (; s < end && s->begin < r.right; ++s) {
        const int b = std::max<int>(s->begin, r.left), e = std::min<int>(s->end, r.right);
        const std::uint8_t* run = source.Row(y) + static_cast<std::ptrdiff_t>(b) * bytes_;
        const std::size_t length = static_cast<std::size_t>(e - b) * bytes_;
        AddRun(pending_, static_cast<std::uint32_t>(p.packed.size()), static_cast<std::uint32_t>(y - r.top),
               static_cast<std::uint32_t>((b - r.left) * bytes_), static_cast<std::uint32_t>(length));
        p.packed.insert(p.packed.end(), run, run + length);
      }
    }
    p.valid = true;
    p.rect = r;
    p.destPitch = -1;
    p.pieces.clear();
    p.places.clear();
    for (std::size_t k = 0; k < 5; ++k) {
      p.start[k] = static_cast<std::uint32_t>(p.pieces.size());
      for (const Pending& q : pending_) {
        if (q.size != kPieceSizes[k]) continue;
        p.pieces.push_back({q.sourceOffset, 0, q.second});
        p.places.push_back(q.place);
      }
    }
    p.start[5] = static_cast<std::uint32_t>(p.pieces.size());
    return &p;
  }

  int blocks_ = 0;
  std::int32_t bytes_ = 4;
  std::vector<std::uint32_t> rowStart_;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> blockFirst_;
  std::vector<Program> cache_;
  std::size_t programs_ = 0;
  std::vector<Pending> pending_;
};

enum class SurfaceKind { Primary, BackBuffer, OffscreenPlain };

class Surface final : public IDirectDrawSurface {
 public:
  Surface(std::shared_ptr<DisplayState> display, SurfaceKind kind, std::int32_t width, std::int32_t height,
          TPixelFormat format)
      : display_(std::move(display)), kind_(kind), pixels_(width, height, format) {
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
    dcOut_ = true;
    spansStale_ = true;  // drawing through the context may change any pixel
    *dc = &dc_;
    return DD_OK;
  }

  HRESULT ReleaseDC(HDC dc) override {
    if (!dcOut_ || dc != &dc_) return DDERR_INVALIDPARAMS;
    dcOut_ = false;
    return DD_OK;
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

  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, RECT* sourceRect,
                  std::uint32_t flags) override {
    if ((flags & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT)) != 0) return DDERR_INVALIDPARAMS;
    // Only surfaces of ours can be copied from (an exact type test: this is
    // called a thousand times a frame).
    if (!source || typeid(*source) != typeid(Surface)) return DDERR_INVALIDPARAMS;
    auto* src = static_cast<Surface*>(source);
    if (src->pixels_.Format != pixels_.Format) return DDERR_GENERIC;
    RECT r = sourceRect ? *sourceRect : RECT{0, 0, src->pixels_.Width, src->pixels_.Height};
    if (r.right < r.left || r.bottom < r.top) return DDERR_INVALIDRECT;
    int dx = static_cast<std::int32_t>(x), dy = static_cast<std::int32_t>(y);
    if (!ClipCopy(*src, r, dx, dy)) return DD_OK;

    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0 && src->keyed_;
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

  // See UndoKeyedCopy in ddraw.h; `shape` and `base` are surfaces of ours
  // other than this one.
  HRESULT UndoKeyedCopy(std::uint32_t x, std::uint32_t y, Surface& base, Surface& shape, const RECT* shapeRect) {
    if (base.pixels_.Width != pixels_.Width || base.pixels_.Height != pixels_.Height ||
        base.pixels_.Format != pixels_.Format || shape.pixels_.Format != pixels_.Format)
      return DDERR_INVALIDPARAMS;
    RECT r = shapeRect ? *shapeRect : RECT{0, 0, shape.pixels_.Width, shape.pixels_.Height};
    if (r.right < r.left || r.bottom < r.top) return DDERR_INVALIDRECT;
    int dx = static_cast<std::int32_t>(x), dy = static_cast<std::int32_t>(y);
    if (!ClipCopy(shape, r, dx, dy)) return DD_OK;
    spansStale_ = true;
    if (!shape.keyed_) {
      // An unkeyed shape covered its whole rectangle.
      CopyRect(base.pixels_, RECT{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)}, dx, dy);
      return DD_OK;
    }
    if (!shape.SpansReady()) return DDERR_OUTOFMEMORY;
    shape.spans_.Undo(shape.pixels_, r, pixels_, base.pixels_, dx, dy);
    return DD_OK;
  }

  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t /*flags*/) override {
    if (kind_ != SurfaceKind::Primary) return DDERR_NOTFLIPPABLE;
    if (target && target != back_.get()) return DDERR_INVALIDPARAMS;
    if (display_->released || !display_->presenter) return DDERR_SURFACELOST;
    if (display_->presenter->Lost()) return DDERR_SURFACELOST;
    // A later mode change leaves this chain of the old mode behind.
    if (pixels_.Width != display_->width || pixels_.Height != display_->height ||
        pixels_.Format != display_->format)
      return DDERR_SURFACELOST;
    const HRESULT hr = display_->presenter->Present(back_->pixels_);
    if (hr != DD_OK) return hr;
    // The shown frame becomes the primary's; the old one is the new back buffer.
    std::swap(pixels_.Bytes, back_->pixels_.Bytes);
    spansStale_ = back_->spansStale_ = true;
    return DD_OK;
  }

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

  const PixelBuffer& Pixels() const { return pixels_; }

 private:
  ~Surface() override = default;

  // Clips a copy of `source`'s rectangle r to (dx, dy) to the source, then
  // to this surface; false when nothing is left.
  bool ClipCopy(const Surface& source, RECT& r, int& dx, int& dy) const {
    if (r.left < 0) { dx -= r.left; r.left = 0; }
    if (r.top < 0) { dy -= r.top; r.top = 0; }
    r.right = std::min(r.right, source.pixels_.Width);
    r.bottom = std::min(r.bottom, source.pixels_.Height);
    if (dx < 0) { r.left -= dx; dx = 0; }
    if (dy < 0) { r.top -= dy; dy = 0; }
    r.right = std::min<std::int64_t>(r.right, static_cast<std::int64_t>(r.left) + pixels_.Width - dx);
    r.bottom = std::min<std::int64_t>(r.bottom, static_cast<std::int64_t>(r.top) + pixels_.Height - dy);
    return r.left < r.right && r.top < r.bottom;
  }

  // Every pixel of `from`'s rectangle r (clipped already) to (dx, dy).
  void CopyRect(const PixelBuffer& from, const RECT& r, int dx, int dy) {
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

  HRESULT CopyWithin(const RECT& r, int dx, int dy, bool keyed) {
    const PixelBuffer snapshot = pixels_;
    for (int row = r.top; row < r.bottom; ++row) {
      for (int col = r.left; col < r.right; ++col) {
        const std::uint32_t v = snapshot.Value(col, row);
        if (keyed && KeySpans::IsKey(v, keyLow_, keyHigh_)) continue;
        pixels_.SetValue(dx + col - r.left, dy + row - r.top, v);
      }
    }
    return DD_OK;
  }

  std::shared_ptr<DisplayState> display_;
  SurfaceKind kind_;
  PixelBuffer pixels_;
  DeviceContext dc_;
  std::uint32_t refs_ = 1;
  bool dcOut_ = false;
  bool keyed_ = false;
  std::uint32_t keyLow_ = 0;
  std::uint32_t keyHigh_ = 0;
  KeySpans spans_;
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

  HRESULT SetCooperativeLevel(HWND_DD window, std::uint32_t flags) override {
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
  HRESULT Enter(HWND_DD, std::int32_t, std::int32_t, TPixelFormat) override { return DD_OK; }
  HRESULT Present(const PixelBuffer&) override { return DD_OK; }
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
  static const PixelBuffer* PixelsOf(IDirectDrawSurface* surface) {
    auto* s = dynamic_cast<Surface*>(surface);
    return s ? &s->pixels_ : nullptr;
  }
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
  const PixelBuffer* pixels = platform_detail::SurfaceAccess::PixelsOf(surface);
  if (!pixels) return false;
  picture = TBitmap(pixels->Width, pixels->Height, pixels->Format);
  picture.Pixels() = *pixels;
  return true;
}

bool ReadSurfacePicture(IDirectDrawSurface* surface, TBitmap& picture) {
  if (!ReadSurface(surface, picture)) return false;
  picture.SetPixelFormat(pf32bit);
  return true;
}

HRESULT UndoKeyedCopy(IDirectDrawSurface* target, std::uint32_t x, std::uint32_t y, IDirectDrawSurface* base,
                      IDirectDrawSurface* shape, RECT* shapeRect) {
  using platform_detail::Surface;
  if (!target || !base || !shape || typeid(*target) != typeid(Surface) || typeid(*base) != typeid(Surface) ||
      typeid(*shape) != typeid(Surface) || target == base || target == shape)
    return DDERR_INVALIDPARAMS;
  return static_cast<Surface*>(target)->UndoKeyedCopy(x, y, *static_cast<Surface*>(base),
                                                       *static_cast<Surface*>(shape), shapeRect);
}

bool SimulateDisplayLoss(IDirectDraw* object) {
  platform_detail::Presenter* presenter = platform_detail::SurfaceAccess::PresenterOf(object);
  if (!presenter) return false;
  presenter->Lose();
  return true;
}

std::int32_t SurfaceDepth(IDirectDrawSurface* surface) {
  const PixelBuffer* pixels = platform_detail::SurfaceAccess::PixelsOf(surface);
  return pixels ? static_cast<std::int32_t>(pixels->Format) : 0;
}

}  // namespace nupe
