#include "platform/memory_display.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

namespace nupe {

namespace {

constexpr std::int32_t kMaxSurfaceSide = 16384;
static_assert(kMaxSurfaceSide <= platform_detail::KeyedRuns::kMaxWidth);

// Only surfaces in memory can be copied from (an exact type test: this runs
// a thousand times a frame).
MemorySurface* Ours(Surface& surface) {
  return typeid(surface) == typeid(MemorySurface) ? static_cast<MemorySurface*>(&surface) : nullptr;
}

}  // namespace

MemorySurface::MemorySurface(std::int32_t width, std::int32_t height, TPixelFormat format, bool frameBuffer)
    : pixels_(width, frameBuffer ? height : 1, format), frameBuffer_(frameBuffer) {
  if (!frameBuffer) KeepOneRow(height);
}

void MemorySurface::SwapPixels(MemorySurface& other) {
  swap(pixels_.Bytes, other.pixels_.Bytes);
  spansStale_ = other.spansStale_ = true;
}

void MemorySurface::DrawIn(std::uint8_t* memory) {
  pixels_.Bytes = PixelBytes::Borrowed(
      memory, static_cast<std::size_t>(pixels_.Pitch) * static_cast<std::size_t>(pixels_.Height));
  spansStale_ = true;
}

void MemorySurface::DrawInOwnMemory() {
  if (pixels_.Bytes.IsBorrowed()) pixels_.Bytes = PixelBytes(pixels_.Bytes);  // a copy of its own
}

DisplayStatus MemorySurface::Copy(Point at, Surface& source, const Rect& part, bool keyed) {
  MemorySurface* src = Ours(source);
  if (src == nullptr) return DisplayStatus::Unsupported;
  if (src->pixels_.Format != pixels_.Format) return DisplayStatus::Failed;
  if (part.right < part.left || part.bottom < part.top) return DisplayStatus::Failed;
  Rect r = part;
  int dx = at.x, dy = at.y;
  if (!platform_detail::ClipCopy(src->pixels_.Width, src->pixels_.Height, pixels_.Width, pixels_.Height, r, dx, dy))
    return DisplayStatus::Ok;
  keyed = keyed && src->keyed_;
  if (!EveryRow()) return DisplayStatus::OutOfMemory;
  spansStale_ = true;
  if (src == this) return CopyWithin(r, dx, dy, keyed);
  if (!keyed) {
    CopyRect(src->pixels_, r, dx, dy);
    return DisplayStatus::Ok;
  }
  if (!src->SpansReady()) return DisplayStatus::OutOfMemory;
  src->spans_.Copy(src->pixels_, r, pixels_, dx, dy);
  return DisplayStatus::Ok;
}

DisplayStatus MemorySurface::UndoKeyedCopy(Point at, Surface& baseSurface, Surface& shapeSurface, const Rect& part) {
  MemorySurface* base = Ours(baseSurface);
  MemorySurface* shape = Ours(shapeSurface);
  if (base == nullptr || shape == nullptr) return DisplayStatus::Unsupported;
  if (base == this || shape == this || base->pixels_.Width != pixels_.Width || base->pixels_.Height != pixels_.Height ||
      base->pixels_.Format != pixels_.Format || shape->pixels_.Format != pixels_.Format)
    return DisplayStatus::Failed;
  if (part.right < part.left || part.bottom < part.top) return DisplayStatus::Failed;
  Rect r = part;
  int dx = at.x, dy = at.y;
  if (!platform_detail::ClipCopy(shape->pixels_.Width, shape->pixels_.Height, pixels_.Width, pixels_.Height, r, dx, dy))
    return DisplayStatus::Ok;
  if (!EveryRow()) return DisplayStatus::OutOfMemory;
  spansStale_ = true;
  if (!shape->keyed_) {
    // An unkeyed shape covered its whole rectangle.
    CopyRect(base->pixels_, Rect{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)}, dx, dy);
    return DisplayStatus::Ok;
  }
  if (!shape->SpansReady()) return DisplayStatus::OutOfMemory;
  shape->spans_.Undo(shape->pixels_, r, pixels_, base->pixels_, dx, dy);
  return DisplayStatus::Ok;
}

DisplayStatus MemorySurface::Fill(TBitmap picture) {
  if (picture.Width() != pixels_.Width || picture.Height() != pixels_.Height) return DisplayStatus::Failed;
  try {
    if (picture.PixelFormat() != pixels_.Format) picture.SetPixelFormat(pixels_.Format);
    PixelBuffer& from = picture.Pixels();
    // The picture's memory becomes the surface's (a desktop copy is kept
    // once), unless the picture is one colour, which one row holds.
    pixels_.Bytes = std::move(from.Bytes);
    pixels_.Pitch = from.Pitch;
    pixels_.Palette = from.Palette;
    pixels_.PaletteSize = from.PaletteSize;
  } catch (const std::bad_alloc&) {
    return DisplayStatus::OutOfMemory;
  }
  spansStale_ = true;
  if (!frameBuffer_ && RowsAlike()) KeepOneRow(pixels_.Height);
  return DisplayStatus::Ok;
}

DisplayStatus MemorySurface::Fill(COLORREF color) {
  const std::uint32_t value = pixels_.ValueOf(color);
  spansStale_ = true;
  if (!frameBuffer_) {
    // One row of one colour stands for them all.
    KeepOneRow(pixels_.Height);
    for (std::int32_t x = 0; x < pixels_.Width; ++x) pixels_.SetValue(x, 0, value);
    return DisplayStatus::Ok;
  }
  for (std::int32_t y = 0; y < pixels_.Height; ++y)
    for (std::int32_t x = 0; x < pixels_.Width; ++x) pixels_.SetValue(x, y, value);
  return DisplayStatus::Ok;
}

DisplayStatus MemorySurface::KeyOnZero() {
  keyed_ = true;
  try {
    spans_.Build(pixels_, 0, 0);
  } catch (const std::bad_alloc&) {
    keyed_ = false;
    return DisplayStatus::OutOfMemory;
  }
  spansStale_ = false;
  return DisplayStatus::Ok;
}

bool MemorySurface::Read(TBitmap& picture) {
  try {
    PixelBuffer all = Picture();
    picture = TBitmap(all.Width, all.Height, all.Format);
    picture.Pixels() = std::move(all);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

PixelBuffer MemorySurface::Picture() const {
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

void MemorySurface::KeepOneRow(std::int32_t height) {
  rowPitch_ = pixels_.Pitch != 0 ? pixels_.Pitch : rowPitch_;
  pixels_.Bytes.resize(static_cast<std::size_t>(rowPitch_));
  pixels_.Height = height;
  pixels_.Pitch = 0;
}

bool MemorySurface::EveryRow() {
  if (pixels_.Pitch != 0) return true;
  try {
    pixels_ = Picture();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool MemorySurface::RowsAlike() const {
  if (pixels_.Pitch == 0) return true;
  const std::size_t n = static_cast<std::size_t>(pixels_.Pitch);
  for (std::int32_t y = 1; y < pixels_.Height; ++y)
    if (std::memcmp(pixels_.Row(y), pixels_.Row(0), n) != 0) return false;
  return true;
}

bool MemorySurface::SpansReady() {
  if (!spansStale_) return true;
  try {
    spans_.Build(pixels_, 0, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  spansStale_ = false;
  return true;
}

void MemorySurface::CopyRect(const PixelBuffer& from, const Rect& r, int dx, int dy) {
  const std::size_t bytes = static_cast<std::size_t>(StorageBits(pixels_.Format) / 8);
  const std::size_t n = static_cast<std::size_t>(r.right - r.left) * bytes;
  for (int row = r.top; row < r.bottom; ++row)
    std::memcpy(pixels_.Row(dy + row - r.top) + dx * bytes, from.Row(row) + r.left * bytes, n);
}

DisplayStatus MemorySurface::CopyWithin(const Rect& r, int dx, int dy, bool keyed) {
  const PixelBuffer snapshot = pixels_;
  for (int row = r.top; row < r.bottom; ++row) {
    for (int col = r.left; col < r.right; ++col) {
      const std::uint32_t v = snapshot.Value(col, row);
      if (keyed && v == 0) continue;
      pixels_.SetValue(dx + col - r.left, dy + row - r.top, v);
    }
  }
  return DisplayStatus::Ok;
}

MemoryDisplay::MemoryDisplay(DisplaySetting desktop, std::vector<DisplaySetting> modes)
    : desktop_(desktop), modes_(std::move(modes)) {}

MemoryDisplay::~MemoryDisplay() = default;

bool MemoryDisplay::SizeListed(std::int32_t width, std::int32_t height) const {
  if (desktop_.Width == width && desktop_.Height == height) return true;
  return std::any_of(modes_.begin(), modes_.end(),
                     [&](const DisplaySetting& m) { return m.Width == width && m.Height == height; });
}

DisplayStatus MemoryDisplay::Enter(std::int32_t width, std::int32_t height, std::int32_t depth) {
  if (width <= 0 || height <= 0) return DisplayStatus::Failed;
  TPixelFormat format;
  if ((depth != 15 && depth != 16 && depth != 24 && depth != 32) || !PixelFormatOfDepth(depth, format))
    return DisplayStatus::UnsupportedMode;
  if (!SizeListed(width, height)) return DisplayStatus::UnsupportedMode;
  const DisplayStatus shown = ShowMode(width, height, format);
  if (shown != DisplayStatus::Ok) return shown;
  entered_ = true;
  width_ = width;
  height_ = height;
  format_ = format;
  return DisplayStatus::Ok;
}

DisplayStatus MemoryDisplay::MakeFrameBuffers() {
  if (!entered_) return DisplayStatus::Failed;
  if (back_) return DisplayStatus::Failed;  // one pair at a time
  if (width_ > kMaxSurfaceSide || height_ > kMaxSurfaceSide) return DisplayStatus::Failed;
  try {
    auto back = std::make_unique<MemorySurface>(width_, height_, format_, true);
    if (!KeepsShownFrame()) {
      front_ = std::make_unique<MemorySurface>(width_, height_, format_, true);
    } else if (std::uint8_t* memory = FrameMemory(width_, height_, format_, back->Pixels().Pitch)) {
      back->DrawIn(memory);
    }
    back_ = std::move(back);
  } catch (const std::bad_alloc&) {
    front_.reset();
    return DisplayStatus::OutOfMemory;
  }
  return DisplayStatus::Ok;
}

void MemoryDisplay::ReleaseFrameBuffers() {
  back_.reset();
  front_.reset();
}

DisplayStatus MemoryDisplay::MakeSurface(std::int32_t width, std::int32_t height, std::unique_ptr<Surface>& surface) {
  surface.reset();
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DisplayStatus::Failed;
  TPixelFormat format = format_;
  if (!entered_ && !PixelFormatOfDepth(desktop_.BitsPerPixel, format)) format = pf32bit;
  try {
    surface = std::make_unique<MemorySurface>(width, height, format, false);
  } catch (const std::bad_alloc&) {
    return DisplayStatus::OutOfMemory;
  }
  return DisplayStatus::Ok;
}

DisplayStatus MemoryDisplay::Present(const Rect* changed, std::size_t count) {
  if (!back_ || lost_ || ShowingLost()) return DisplayStatus::Lost;
  // A later mode change leaves this pair of the old mode behind.
  if (back_->Width() != width_ || back_->Height() != height_ || back_->Format() != format_) return DisplayStatus::Lost;
  const DisplayStatus shown = Show(back_->Pixels(), changed, count);
  if (shown != DisplayStatus::Ok) return shown;
  // The shown frame is the front buffer's now; the old one is the new back buffer.
  if (front_) front_->SwapPixels(*back_);
  return DisplayStatus::Ok;
}

DisplayStatus MemoryDisplay::Restore() {
  if (!entered_) return DisplayStatus::Lost;
  const DisplayStatus restored = RestoreShowing();
  if (restored == DisplayStatus::Ok) lost_ = false;
  return restored;
}

DisplayStatus MemoryDisplay::ShowMode(std::int32_t, std::int32_t, TPixelFormat) { return DisplayStatus::Ok; }

std::uint8_t* MemoryDisplay::FrameMemory(std::int32_t, std::int32_t, TPixelFormat, std::int32_t) { return nullptr; }

void MemoryDisplay::DrawFrameInOwnMemory() {
  if (back_) back_->DrawInOwnMemory();
}

DisplayStatus MemoryDisplay::Show(const PixelBuffer&, const Rect*, std::size_t) { return DisplayStatus::Ok; }

}  // namespace nupe
