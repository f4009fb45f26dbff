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
void Blit(PixelBuffer& dest, int x, int y, int w, int h, const PixelBuffer& source, int sx, int sy, int sw, int sh,
          std::uint32_t rop, const std::optional<Replacement>& replace = std::nullopt) {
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

void Fill(PixelBuffer& dest, const Rect& rect, COLORREF color) {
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

// ---- BMP files ----
// Little-endian fields; the file header is 14 bytes, then the information
// header (12 bytes in the old core form, 40 and more since), bit fields,
// the colour table and the rows, each padded to whole 32-bit words.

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

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

// Where a checked BMP file keeps what.
struct BmpLayout {
  BmpHeader Header;
  std::size_t DataOffset = 0;
  std::size_t RowBytes = 0;
  std::size_t PaletteAt = 0;
  std::size_t EntryBytes = 4;          // 3 in the core form
  std::size_t Entries = 0;             // colour table entries, up to 8 bits
  std::uint32_t Masks[3] = {0, 0, 0};  // red, green, blue, 16 and 32 bits
};

bool ParseBmp(std::span<const std::uint8_t> bytes, BmpLayout& out, std::string* error) {
  const std::uint8_t* d = bytes.data();
  const std::size_t size = bytes.size();
  if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return Fail(error, "not a BMP file");
  BmpLayout l;
  l.DataOffset = Le32(d + 10);
  const std::uint32_t headerSize = Le32(d + 14);
  if (headerSize < 12 || 14 + static_cast<std::size_t>(headerSize) > size) return Fail(error, "truncated BMP header");
  std::int64_t width, height;
  std::uint32_t colorsUsed = 0;
  BmpHeader& h = l.Header;
  l.PaletteAt = 14 + headerSize;
  if (headerSize == 12) {  // the old core header
    width = Le16(d + 18);
    height = static_cast<std::int16_t>(Le16(d + 20));
    h.BitCount = Le16(d + 24);
    l.EntryBytes = 3;
  } else {
    if (headerSize < 40) return Fail(error, "unknown BMP header");
    width = static_cast<std::int32_t>(Le32(d + 18));
    height = static_cast<std::int32_t>(Le32(d + 22));
    h.BitCount = Le16(d + 28);
    h.Compression = Le32(d + 30);
    colorsUsed = Le32(d + 46);
    if (h.Compression == 3 || h.Compression == 6) {
      std::size_t at = 54;
      if (headerSize < 52) {
        if (l.PaletteAt + 12 > size) return Fail(error, "truncated BMP bit fields");
        at = l.PaletteAt;
        l.PaletteAt += 12;
      }
      for (int i = 0; i < 3; ++i) l.Masks[i] = Le32(d + at + 4 * i);
    } else if (h.Compression != 0 && h.Compression != kRle8 && h.Compression != kRle4) {
      return Fail(error, "compressed BMP files are not supported");
    }
  }
  h.TopDown = height < 0;
  if (h.TopDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return Fail(error, "bad BMP size");
  h.Width = static_cast<std::int32_t>(width);
  h.Height = static_cast<std::int32_t>(height);
  const std::uint32_t bits = h.BitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "unsupported BMP bit count");
  const bool rle = h.Compression == kRle8 || h.Compression == kRle4;
  if ((h.Compression == 3 || h.Compression == 6) && bits != 16 && bits != 32) return Fail(error, "bad BMP bit fields");
  if ((h.Compression == kRle8 && bits != 8) || (h.Compression == kRle4 && bits != 4) || (rle && h.TopDown))
    return Fail(error, "bad BMP run-length coding");

  l.RowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (l.DataOffset > size || (!rle && l.RowBytes * static_cast<std::size_t>(height) > size - l.DataOffset))
    return Fail(error, "truncated BMP pixels");
  if (bits <= 8) {
    const std::size_t maxEntries = std::size_t{1} << bits;
    l.Entries = colorsUsed == 0 ? maxEntries : std::min<std::size_t>(colorsUsed, maxEntries);
    if (l.PaletteAt + l.Entries * l.EntryBytes > l.DataOffset) return Fail(error, "truncated BMP colour table");
  } else if (h.Compression == 0 && bits == 16) {
    l.Masks[0] = 0x7C00;
    l.Masks[1] = 0x03E0;
    l.Masks[2] = 0x001F;
  } else if (h.Compression == 0) {
    l.Masks[0] = 0xFF0000;
    l.Masks[1] = 0x00FF00;
    l.Masks[2] = 0x0000FF;
  }
  out = l;
  return true;
}

// Run-length coded rows, bottom-up: a count and a value (at 4 bits, two
// pixels taking turns), or after a count of 0 the end of a row (0), of the
// picture (1), a move right and up (2, then dx, dy) or that many pixels as
// they are, padded to 16 bits. Pixels the codes pass over stay 0; codes
// cut short by the end of the file end the picture there.
void ReadRle(const std::uint8_t* d, std::size_t size, const BmpLayout& l, PixelBuffer& out) {
  const bool four = l.Header.Compression == kRle4;
  auto put = [&](int x, int y, std::uint32_t v) {
    if (out.Contains(x, y)) out.SetValue(x, y, v);
  };
  int x = 0, y = l.Header.Height - 1;
  std::size_t at = l.DataOffset;
  while (at + 2 <= size && y >= 0) {
    const int count = d[at], value = d[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(x + i, y, four ? (i % 2 ? value & 0x0F : value >> 4) : value);
      x += count;
    } else if (value == 0) {
      x = 0;
      --y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > size) return;
      x += d[at];
      y -= d[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
      if (at + bytes > size) return;
      for (int i = 0; i < value; ++i) {
        const std::uint8_t b = d[at + (four ? i / 2 : i)];
        put(x + i, y, four ? (i % 2 ? b & 0x0F : b >> 4) : b);
      }
      x += value;
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
}

// The pixels of a checked file: colour tables and 24 bits as they are, 16
// bits of the two usual layouts in their formats, anything else through its
// masks into 32 bits.
PixelBuffer BmpPixels(const std::uint8_t* d, std::size_t size, const BmpLayout& l) {
  const int w = l.Header.Width, h = l.Header.Height, bits = l.Header.BitCount;
  auto sourceRow = [&](int y) {
    const int fileRow = l.Header.TopDown ? y : h - 1 - y;
    return d + l.DataOffset + static_cast<std::size_t>(fileRow) * l.RowBytes;
  };
  if (bits <= 8) {
    PixelBuffer out(w, h, bits == 1 ? pf1bit : bits == 4 ? pf4bit : pf8bit);
    out.PaletteSize = static_cast<std::int32_t>(l.Entries);
    out.Palette.fill(0);
    for (std::size_t i = 0; i < l.Entries; ++i) {
      const std::uint8_t* e = d + l.PaletteAt + i * l.EntryBytes;
      out.Palette[i] = e[2] | (std::uint32_t{e[1]} << 8) | (std::uint32_t{e[0]} << 16);
    }
    if (l.Header.Compression != 0) {
      ReadRle(d, size, l, out);
      return out;
    }
    const std::size_t copy = std::min<std::size_t>(l.RowBytes, static_cast<std::size_t>(out.Pitch));
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), sourceRow(y), copy);
    return out;
  }
  if (bits == 24) {
    PixelBuffer out(w, h, pf24bit);
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), sourceRow(y), static_cast<std::size_t>(w) * 3);
    return out;
  }
  const std::uint32_t* m = l.Masks;
  TPixelFormat format = pf32bit;
  if (bits == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) format = pf15bit;
  else if (bits == 16 && m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) format = pf16bit;
  PixelBuffer out(w, h, format);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = sourceRow(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = bits == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
      if (format != pf32bit) {
        out.SetValue(x, y, p);
      } else {
        const std::uint32_t r = MaskedChannel(p, m[0]), g = MaskedChannel(p, m[1]), b = MaskedChannel(p, m[2]);
        out.SetValue(x, y, (r << 16) | (g << 8) | b);
      }
    }
  }
  return out;
}

}  // namespace

// ---- TCanvas ----

COLORREF TCanvas::Pixel(std::int32_t x, std::int32_t y) const { return GetPixel(Handle(), x, y); }

void TCanvas::SetPixel(std::int32_t x, std::int32_t y, COLORREF color) { nupe::SetPixel(Handle(), x, y, color); }

void TCanvas::FillRect(const Rect& rect) { Fill(*context_.Pixels, rect, Brush.Color); }

void TCanvas::CopyRect(const Rect& dest, const TCanvas& source, const Rect& sourceRect) {
  Blit(*context_.Pixels, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, *source.context_.Pixels,
       sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
       CopyMode);
}

void TCanvas::BrushCopy(const Rect& dest, const TBitmap& source, const Rect& sourceRect, COLORREF color) {
  Blit(*context_.Pixels, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source.Pixels(),
       sourceRect.left, sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top, SRCCOPY,
       Replacement{color, Brush.Color});
}

// ---- TBitmap ----

TBitmap::TBitmap() : TBitmap(0, 0, pf32bit) {}

TBitmap::TBitmap(std::int32_t width, std::int32_t height, TPixelFormat format)
    : pixels_(std::make_unique<PixelBuffer>(width, height, format)), canvas_(std::make_unique<TCanvas>(*pixels_)) {}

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
  BmpLayout layout;
  if (!ParseBmp(bytes, layout, error)) return false;
  *pixels_ = BmpPixels(bytes.data(), bytes.size(), layout);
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

bool ReadBmpHeader(std::span<const std::uint8_t> bytes, BmpHeader& header, std::string* error) {
  BmpLayout layout;
  if (!ParseBmp(bytes, layout, error)) return false;
  header = layout.Header;
  return true;
}

// ---- GDI ----

namespace {

// Every row made, before a drawing that is not the same in every row.
bool Writable(HDC dc) {
  if (!dc->MakeRows) return true;
  if (!dc->MakeRows(*dc)) {
    dc->RowsFailed = true;
    return false;
  }
  dc->MakeRows = nullptr;  // real rows from now on
  return true;
}

}  // namespace

int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, std::uint32_t rop) {
  if (!dest || !dest->Pixels || !source || !source->Pixels || !Writable(dest)) return 0;
  Blit(*dest->Pixels, x, y, width, height, *source->Pixels, sourceX, sourceY, width, height, rop);
  return 1;
}

int StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
               int sourceHeight, std::uint32_t rop) {
  if (!dest || !dest->Pixels || !source || !source->Pixels || !Writable(dest)) return 0;
  Blit(*dest->Pixels, x, y, width, height, *source->Pixels, sourceX, sourceY, sourceWidth, sourceHeight, rop);
  return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) { return new SolidBrush{color & 0x00FFFFFFu}; }

int DeleteObject(HBRUSH brush) {
  if (!brush) return 0;
  delete brush;
  return 1;
}

int FillRect(HDC dc, const Rect* rect, HBRUSH brush) {
  if (!dc || !dc->Pixels || !rect || !brush) return 0;
  if (dc->MakeRows && rect->top <= 0 && rect->bottom >= dc->Pixels->Height) {
    // The same in every row: the one row takes it.
    Fill(*dc->Pixels, Rect{rect->left, 0, rect->right, 1}, brush->Color);
    return 1;
  }
  if (!Writable(dc)) return 0;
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
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y) || !Writable(dc)) return CLR_INVALID;
  const std::uint32_t v = dc->Pixels->ValueOf(color);
  dc->Pixels->SetValue(x, y, v);
  return dc->Pixels->ColorOf(v);
}

std::uint32_t GetPixelValue(HDC dc, int x, int y) {
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y)) return CLR_INVALID;
  return dc->Pixels->Value(x, y);
}

bool SetPixelValue(HDC dc, int x, int y, std::uint32_t value) {
  if (!dc || !dc->Pixels || !dc->Pixels->Contains(x, y) || !Writable(dc)) return false;
  dc->Pixels->SetValue(x, y, value);
  return true;
}

}  // namespace nupe
