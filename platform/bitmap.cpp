#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace nupe {

namespace {

struct Replacement {
  COLORREF From;
  COLORREF To;
};

bool SamePixelMeaning(const PixelBuffer& a, const PixelBuffer& b) {
  if (a.Format != b.Format) return false;
  if (a.PaletteSize == 0) return true;
  return a.PaletteSize == b.PaletteSize &&
         std::equal(a.Palette.begin(), a.Palette.begin() + a.PaletteSize, b.Palette.begin());
}

std::uint32_t ApplyRop(std::uint32_t rop, std::uint32_t dest, std::uint32_t source) {
  switch (rop) {
    case SRCPAINT: return dest | source;
    case SRCAND: return dest & source;
    case SRCINVERT: return dest ^ source;
    default: return source;
  }
}

// Turns source values into destination values, remembering the last one:
// pictures come in runs of one colour, and the colour-table search is slow.
class ValueMapper {
 public:
  ValueMapper(const PixelBuffer& dest, const PixelBuffer& source, const std::optional<Replacement>& replace)
      : dest_(dest), source_(source), replace_(replace), same_(!replace && SamePixelMeaning(dest, source)) {}

  std::uint32_t operator()(std::uint32_t value) {
    if (same_) return value;
    if (valid_ && value == lastIn_) return lastOut_;
    COLORREF color = source_.ColorOf(value);
    if (replace_ && color == (replace_->From & 0x00FFFFFFu)) color = replace_->To;
    lastIn_ = value;
    lastOut_ = dest_.ValueOf(color);
    valid_ = true;
    return lastOut_;
  }

  bool Identity() const { return same_; }

 private:
  const PixelBuffer& dest_;
  const PixelBuffer& source_;
  std::optional<Replacement> replace_;
  bool same_;
  bool valid_ = false;
  std::uint32_t lastIn_ = 0;
  std::uint32_t lastOut_ = 0;
};

// The one copy routine under BitBlt, StretchBlt, CopyRect and BrushCopy:
// destination pixel (x + i, y + j) takes source pixel
// (sx + i × sw / w, sy + j × sh / h), converted through the colours, combined
// by `rop`; pixels outside either picture are left alone.
void Blit(PixelBuffer& dest, int x, int y, int w, int h, const PixelBuffer& source, int sx, int sy,
          int sw, int sh, std::uint32_t rop, const std::optional<Replacement>& replace = std::nullopt) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const bool scaled = sw != w || sh != h;
  // A copy of the same picture onto itself reads from a snapshot.
  std::optional<PixelBuffer> snapshot;
  const PixelBuffer* src = &source;
  if (&dest == &source) {
    snapshot = source;
    src = &*snapshot;
  }
  ValueMapper map(dest, *src, replace);

  // Destination range whose source lies inside the source picture.
  int i0 = 0, i1 = w, j0 = 0, j1 = h;
  if (!scaled) {
    i0 = std::max({0, -x, -sx});
    i1 = std::min({w, dest.Width - x, src->Width - sx});
    j0 = std::max({0, -y, -sy});
    j1 = std::min({h, dest.Height - y, src->Height - sy});
    if (i0 >= i1 || j0 >= j1) return;
    // Whole rows of bytes when nothing changes on the way.
    const int bits = StorageBits(dest.Format);
    if (rop == SRCCOPY && map.Identity() && bits >= 8) {
      const int bytes = bits / 8;
      for (int j = j0; j < j1; ++j) {
        std::memcpy(dest.Row(y + j) + static_cast<std::size_t>(x + i0) * bytes,
                    src->Row(sy + j) + static_cast<std::size_t>(sx + i0) * bytes,
                    static_cast<std::size_t>(i1 - i0) * bytes);
      }
      return;
    }
  }
  for (int j = j0; j < j1; ++j) {
    const int dy = y + j;
    if (dy < 0 || dy >= dest.Height) continue;
    const int syy = scaled ? sy + static_cast<int>(static_cast<std::int64_t>(j) * sh / h) : sy + j;
    if (syy < 0 || syy >= src->Height) continue;
    for (int i = i0; i < i1; ++i) {
      const int dx = x + i;
      if (dx < 0 || dx >= dest.Width) continue;
      const int sxx = scaled ? sx + static_cast<int>(static_cast<std::int64_t>(i) * sw / w) : sx + i;
      if (sxx < 0 || sxx >= src->Width) continue;
      const std::uint32_t v = map(src->Value(sxx, syy));
      dest.SetValue(dx, dy, rop == SRCCOPY ? v : ApplyRop(rop, dest.Value(dx, dy), v));
    }
  }
}

void Fill(PixelBuffer& dest, const RECT& rect, COLORREF color) {
  const int left = std::max(rect.left, 0), right = std::min(rect.right, dest.Width);
  const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, dest.Height);
  if (left >= right || top >= bottom) return;
  const std::uint32_t v = dest.ValueOf(color);
  for (int y = top; y < bottom; ++y) {
    if (dest.Format == pf32bit) {
      std::uint32_t* row = reinterpret_cast<std::uint32_t*>(dest.Row(y));
      std::fill(row + left, row + right, v);
    } else {
      for (int x = left; x < right; ++x) dest.SetValue(x, y, v);
    }
  }
}

// BMP reading.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One channel out of a masked pixel, widened to 8 bits.
std::uint32_t MaskedChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u)) ++bits;
  std::uint32_t v = (pixel & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  std::uint32_t out = v << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFFu;
}

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// ---- TCanvas ----

COLORREF TCanvas::Pixel(std::int32_t x, std::int32_t y) const { return GetPixel(Handle(), x, y); }

void TCanvas::SetPixel(std::int32_t x, std::int32_t y, COLORREF color) { nupe::SetPixel(Handle(), x, y, color); }

void TCanvas::FillRect(const RECT& rect) { Fill(*context_.Pixels, rect, Brush.Color); }

void TCanvas::CopyRect(const RECT& dest, const TCanvas& source, const RECT& sourceRect) {
  Blit(*context_.Pixels, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
       *source.context_.Pixels, sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left,
       sourceRect.bottom - sourceRect.top, CopyMode);
}

void TCanvas::BrushCopy(const RECT& dest, const TBitmap& source, const RECT& sourceRect, COLORREF color) {
  Blit(*context_.Pixels, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Pixels(),
       sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
       SRCCOPY, Replacement{color, Brush.Color});
}

// ---- TBitmap ----

TBitmap::TBitmap() : TBitmap(0, 0, pf32bit) {}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, TPixelFormat format)
    : pixels_(std::make_unique<PixelBuffer>(width, height, format)),
      canvas_(std::make_unique<TCanvas>(*pixels_)) {}

TBitmap::TBitmap(const TBitmap& other)
    : pixels_(std::make_unique<PixelBuffer>(*other.pixels_)), canvas_(std::make_unique<TCanvas>(*pixels_)) {
  canvas_->Brush = other.canvas_->Brush;
  canvas_->CopyMode = other.canvas_->CopyMode;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) {
    *pixels_ = *other.pixels_;
    canvas_->Brush = other.canvas_->Brush;
    canvas_->CopyMode = other.canvas_->CopyMode;
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : TBitmap() { *this = std::move(other); }

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  if (this != &other) {
    std::swap(*pixels_, *other.pixels_);
    *other.pixels_ = PixelBuffer(0, 0, pf32bit);
    canvas_->Brush = other.canvas_->Brush;
    canvas_->CopyMode = other.canvas_->CopyMode;
  }
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(std::int32_t width, std::int32_t height) {
  if (width == Width() && height == Height()) return;
  PixelBuffer resized(width, height, pixels_->Format);
  resized.Palette = pixels_->Palette;
  resized.PaletteSize = pixels_->PaletteSize;
  Blit(resized, 0, 0, resized.Width, resized.Height, *pixels_, 0, 0, resized.Width, resized.Height, SRCCOPY);
  *pixels_ = std::move(resized);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixels_->Format) return;
  PixelBuffer converted(Width(), Height(), format);
  Blit(converted, 0, 0, Width(), Height(), *pixels_, 0, 0, Width(), Height(), SRCCOPY);
  *pixels_ = std::move(converted);
}

std::span<const COLORREF> TBitmap::Palette() const {
  return {pixels_->Palette.data(), static_cast<std::size_t>(pixels_->PaletteSize)};
}

void TBitmap::SetPalette(std::span<const COLORREF> colors) {
  if (StorageBits(pixels_->Format) > 8) return;
  const std::size_t limit = std::size_t{1} << StorageBits(pixels_->Format);
  const std::size_t n = std::min(colors.size(), limit);
  pixels_->Palette.fill(0);
  for (std::size_t i = 0; i < n; ++i) pixels_->Palette[i] = colors[i] & 0x00FFFFFFu;
  pixels_->PaletteSize = static_cast<std::int32_t>(n);
}

bool TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes, std::string* error) {
  const std::uint8_t* d = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return Fail(error, "not a BMP file");
  const std::uint32_t dataOffset = Le32(d + 10);
  const std::uint32_t headerSize = Le32(d + 14);
  if (headerSize < 12 || 14 + static_cast<std::size_t>(headerSize) > size) return Fail(error, "truncated BMP header");
  std::int64_t width, height;
  std::uint32_t bits, compression = 0, colorsUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t paletteAt = 14 + headerSize;
  std::size_t entryBytes = 4;
  if (headerSize == 12) {  // the old core header
    width = Le16(d + 18);
    height = static_cast<std::int16_t>(Le16(d + 20));
    bits = Le16(d + 24);
    entryBytes = 3;
  } else {
    if (headerSize < 40) return Fail(error, "unknown BMP header");
    width = static_cast<std::int32_t>(Le32(d + 18));
    height = static_cast<std::int32_t>(Le32(d + 22));
    bits = Le16(d + 28);
    compression = Le32(d + 30);
    colorsUsed = Le32(d + 46);
    if (compression == 3 || compression == 6) {
      if (headerSize >= 52) {
        masks[0] = Le32(d + 54); masks[1] = Le32(d + 58); masks[2] = Le32(d + 62);
      } else {
        if (paletteAt + 12 > size) return Fail(error, "truncated BMP bit fields");
        masks[0] = Le32(d + paletteAt); masks[1] = Le32(d + paletteAt + 4); masks[2] = Le32(d + paletteAt + 8);
        paletteAt += 12;
      }
    } else if (compression != 0) {
      return Fail(error, "compressed BMP files are not supported");
    }
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return Fail(error, "bad BMP size");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "unsupported BMP bit count");
  if ((compression == 3 || compression == 6) && bits != 16 && bits != 32) return Fail(error, "bad BMP bit fields");

  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset > size || rowBytes * static_cast<std::size_t>(height) > size - dataOffset)
    return Fail(error, "truncated BMP pixels");
  auto sourceRow = [&](std::int64_t y) {
    const std::int64_t fileRow = topDown ? y : height - 1 - y;
    return d + dataOffset + static_cast<std::size_t>(fileRow) * rowBytes;
  };
  const int w = static_cast<int>(width), h = static_cast<int>(height);

  if (bits <= 8) {
    const std::size_t maxEntries = std::size_t{1} << bits;
    std::size_t entries = colorsUsed == 0 ? maxEntries : std::min<std::size_t>(colorsUsed, maxEntries);
    if (paletteAt + entries * entryBytes > dataOffset) return Fail(error, "truncated BMP colour table");
    TPixelFormat format = bits == 1 ? pf1bit : bits == 4 ? pf4bit : pf8bit;
    PixelBuffer out(w, h, format);
    out.PaletteSize = static_cast<std::int32_t>(entries);
    out.Palette.fill(0);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = d + paletteAt + i * entryBytes;
      out.Palette[i] = e[2] | (std::uint32_t{e[1]} << 8) | (std::uint32_t{e[0]} << 16);
    }
    const std::size_t copy = std::min<std::size_t>(rowBytes, static_cast<std::size_t>(out.Pitch));
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), sourceRow(y), copy);
    *pixels_ = std::move(out);
    return true;
  }
  if (bits == 24) {
    PixelBuffer out(w, h, pf24bit);
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), sourceRow(y), static_cast<std::size_t>(w) * 3);
    *pixels_ = std::move(out);
    return true;
  }
  if (compression == 0) {
    if (bits == 16) { masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F; }
    else { masks[0] = 0xFF0000; masks[1] = 0x00FF00; masks[2] = 0x0000FF; }
  }
  TPixelFormat format = pf32bit;
  if (bits == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) format = pf15bit;
  else if (bits == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) format = pf16bit;
  PixelBuffer out(w, h, format);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = sourceRow(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = bits == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
      if (format != pf32bit) {
        out.SetValue(x, y, p);
      } else {
        const std::uint32_t r = MaskedChannel(p, masks[0]), g = MaskedChannel(p, masks[1]),
                            b = MaskedChannel(p, masks[2]);
        out.SetValue(x, y, (r << 16) | (g << 8) | b);
      }
    }
  }
  *pixels_ = std::move(out);
  return true;
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
  const PixelBuffer& p = *pixels_;
  const std::uint32_t bits = static_cast<std::uint32_t>(StorageBits(p.Format));
  const bool fields = p.Format == pf16bit;
  const std::uint32_t tableBytes = bits <= 8 ? static_cast<std::uint32_t>(p.PaletteSize) * 4 : (fields ? 12 : 0);
  const std::uint32_t offset = 14 + 40 + tableBytes;
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(p.Pitch) * static_cast<std::uint32_t>(p.Height);
  std::vector<std::uint8_t> out;
  out.reserve(offset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(p.Width));
  Put32(out, static_cast<std::uint32_t>(p.Height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(bits));
  Put32(out, fields ? 3 : 0);
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, bits <= 8 ? static_cast<std::uint32_t>(p.PaletteSize) : 0);
  Put32(out, 0);
  if (bits <= 8) {
    for (std::int32_t i = 0; i < p.PaletteSize; ++i) {
      const COLORREF c = p.Palette[static_cast<std::size_t>(i)];
      out.push_back(static_cast<std::uint8_t>(c >> 16));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(0);
    }
  } else if (fields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (std::int32_t y = p.Height - 1; y >= 0; --y) {
    const std::uint8_t* row = p.Row(y);
    out.insert(out.end(), row, row + p.Pitch);
  }
  return out;
}

// ---- GDI ----

int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
           std::uint32_t rop) {
  if (!dest || !dest->Pixels || !source || !source->Pixels) return 0;
  Blit(*dest->Pixels, x, y, width, height, *source->Pixels, sourceX, sourceY, width, height, rop);
  return 1;
}

int StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
               int sourceWidth, int sourceHeight, std::uint32_t rop) {
  if (!dest || !dest->Pixels || !source || !source->Pixels) return 0;
  Blit(*dest->Pixels, x, y, width, height, *source->Pixels, sourceX, sourceY, sourceWidth, sourceHeight, rop);
  return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) { return new SolidBrush{color & 0x00FFFFFFu}; }

int DeleteObject(HBRUSH brush) {
  if (!brush) return 0;
  delete brush;
  return 1;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !dc->Pixels || !rect || !brush) return 0;
  Fill(*dc->Pixels, *rect, brush->Color);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!dc || !dc->Pixels) return 0;
  switch (index) {
    case HORZRES: return dc->Pixels->Width;
    case VERTRES: return dc->Pixels->Height;
    case BITSPIXEL: return StorageBits(dc->Pixels->Format);
    case PLANES: return 1;
    default: return 0;
  }
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y)) return CLR_INVALID;
  return dc->Pixels->ColorOf(dc->Pixels->Value(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y)) return CLR_INVALID;
  const std::uint32_t v = dc->Pixels->ValueOf(color);
  dc->Pixels->SetValue(x, y, v);
  return dc->Pixels->ColorOf(v);
}

std::uint32_t GetPixelValue(HDC dc, int x, int y) {
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y)) return CLR_INVALID;
  return dc->Pixels->Value(x, y);
}

}  // namespace nupe
