#pragma once
// The class library's bitmaps and canvases, and the GDI calls made on device
// contexts. Colours are plain RGB values (COLORREF, 0x00BBGGRR): resolve
// system colours before handing them here.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixels.h"

namespace nupe {

// Raster operations of BitBlt, StretchBlt and TCanvas::CopyMode.
constexpr std::uint32_t SRCCOPY = 0x00CC0020u;    // source
constexpr std::uint32_t SRCPAINT = 0x00EE0086u;   // source OR destination
constexpr std::uint32_t SRCAND = 0x008800C6u;     // source AND destination
constexpr std::uint32_t SRCINVERT = 0x00660046u;  // source XOR destination

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct DeviceContext;
using HDC = DeviceContext*;

// A device context: a handle on the pixels of a bitmap or of a surface. The
// pixels belong to the bitmap or surface; the context only points at them.
struct DeviceContext {
  PixelBuffer* Pixels = nullptr;
  // Set while Pixels is one row standing for every row (a surface of one
  // colour): a drawing that is not the same in every row first has the
  // owner make every row, then clears it; false when there is no memory for
  // them, which is remembered in RowsFailed. Null for every other context.
  bool (*MakeRows)(DeviceContext& dc) = nullptr;
  void* Owner = nullptr;
  bool RowsFailed = false;
};

struct SolidBrush {
  COLORREF Color = 0;
};
using HBRUSH = SolidBrush*;

class TBitmap;

class TCanvas {
 public:
  struct TBrush {
    COLORREF Color = 0x00FFFFFFu;
  };

  explicit TCanvas(PixelBuffer& pixels) : context_{&pixels} {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Pixels[x][y]: the colour a pixel shows (CLR_INVALID outside the picture);
  // a colour written is stored as the format stores it, so a colour the
  // format stores as 0 reads back black. Writes outside are ignored.
  COLORREF Pixel(std::int32_t x, std::int32_t y) const;
  void SetPixel(std::int32_t x, std::int32_t y, COLORREF color);

  // FillRect with the brush colour; the rectangle is clipped to the picture.
  void FillRect(const Rect& rect);

  // Copies `sourceRect` of `source` into `dest` with CopyMode, scaling
  // (nearest pixel) when the sizes differ.
  void CopyRect(const Rect& dest, const TCanvas& source, const Rect& sourceRect);

  // Copies `sourceRect` of `source` into `dest`, every pixel of `color`
  // replaced by the brush colour and every other pixel copied as it is. It
  // always replaces, whatever CopyMode says.
  void BrushCopy(const Rect& dest, const TBitmap& source, const Rect& sourceRect, COLORREF color);

  HDC Handle() { return &context_; }
  HDC Handle() const { return const_cast<DeviceContext*>(&context_); }

  TBrush Brush;
  std::uint32_t CopyMode = SRCCOPY;

 private:
  DeviceContext context_;
};

class TBitmap {
 public:
  TBitmap();  // 0 × 0, 32 bits per pixel
  TBitmap(std::int32_t width, std::int32_t height, TPixelFormat format);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  // Moving hands over the pixels; the source is left empty (0 × 0).
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;
  ~TBitmap();

  std::int32_t Width() const { return pixels_->Width; }
  std::int32_t Height() const { return pixels_->Height; }
  // Keeps the picture's top-left part; new pixels are black.
  void SetSize(std::int32_t width, std::int32_t height);
  void SetWidth(std::int32_t width) { SetSize(width, Height()); }
  void SetHeight(std::int32_t height) { SetSize(Width(), height); }

  TPixelFormat PixelFormat() const { return pixels_->Format; }
  // Converts the whole picture to `format`, colour by colour.
  void SetPixelFormat(TPixelFormat format);

  TCanvas& Canvas() { return *canvas_; }
  const TCanvas& Canvas() const { return *canvas_; }

  // The colour table of the formats up to 8 bits.
  std::span<const COLORREF> Palette() const;
  void SetPalette(std::span<const COLORREF> colors);

  // Raw rows, for code that moves whole pictures (writers of picture files).
  std::uint8_t* ScanLine(std::int32_t y) { return pixels_->Row(y); }
  const std::uint8_t* ScanLine(std::int32_t y) const { return pixels_->Row(y); }

  // A BMP file: 1, 4, 8, 16, 24 or 32 bits, uncompressed or with bit
  // fields, rows bottom-up or top-down, or 4 and 8 bits run-length coded.
  // False, with the reason in `error`, for anything else; the bitmap is then
  // unchanged.
  bool LoadFromBytes(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  // The picture as a BMP file, rows bottom-up, with a 40-byte header: the
  // colour table up to 8 bits, 15-bit pictures as plain 16-bit, 16-bit ones
  // with 5-6-5 bit fields, 24 and 32 bits as they are.
  std::vector<std::uint8_t> SaveToBytes() const;

  PixelBuffer& Pixels() { return *pixels_; }
  const PixelBuffer& Pixels() const { return *pixels_; }

 private:
  std::unique_ptr<PixelBuffer> pixels_;
  std::unique_ptr<TCanvas> canvas_;
};

// What the headers of a BMP file that LoadFromBytes reads say.
struct BmpHeader {
  std::int32_t Width = 0;
  std::int32_t Height = 0;        // rows, whatever their order
  bool TopDown = false;           // rows stored from the top (a negative height in the file)
  std::uint16_t BitCount = 0;     // 1, 4, 8, 16, 24 or 32
  std::uint32_t Compression = 0;  // 0 plain, 1 and 2 run-length coded, 3 and 6 bit fields
};

// The headers of a BMP file, checked as LoadFromBytes checks the whole file.
// False, with the reason in `error`, for a file that LoadFromBytes refuses.
bool ReadBmpHeader(std::span<const std::uint8_t> bytes, BmpHeader& header, std::string* error = nullptr);

// GDI on device contexts. Results follow GDI: nonzero for success.
int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, std::uint32_t rop);
int StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
               int sourceHeight, std::uint32_t rop);
HBRUSH CreateSolidBrush(COLORREF color);
int DeleteObject(HBRUSH brush);
int FillRect(HDC dc, const Rect* rect, HBRUSH brush);
int GetDeviceCaps(HDC dc, int index);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// The raw value of a pixel as stored (for checks of exact pixel values).
std::uint32_t GetPixelValue(HDC dc, int x, int y);
// Stores a raw value; false outside the pixels.
bool SetPixelValue(HDC dc, int x, int y, std::uint32_t value);

}  // namespace nupe
