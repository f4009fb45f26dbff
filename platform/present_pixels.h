#pragma once
// Internal to platform/: a frame of the mode in use painted into the pixels
// of a window area: scaled to fit with its aspect kept, centred between black
// bars, nearest pixel, and converted to the window's pixel layout. Exact
// colours: 5- and 6-bit channels widen by repeating their top bits, so 16-bit
// white is white on a 24-bit screen.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixels.h"

namespace nupe::platform_detail {

// How a window stores a pixel: 16, 24 or 32 bits, least significant byte
// first, and where red, green and blue sit (true colour).
struct WindowPixels {
  std::int32_t BitsPerPixel = 32;
  std::uint32_t RedMask = 0x00FF0000u;
  std::uint32_t GreenMask = 0x0000FF00u;
  std::uint32_t BlueMask = 0x000000FFu;
};

// Whether frames can be painted into such pixels.
bool CanPaint(const WindowPixels& pixels);

class FramePainter {
 public:
  // Frames of frameWidth × frameHeight in `format` (15, 16, 24 or 32 bits)
  // shown in an area of areaWidth × areaHeight stored as `pixels`.
  void Configure(std::int32_t frameWidth, std::int32_t frameHeight, TPixelFormat format, std::int32_t areaWidth,
                 std::int32_t areaHeight, const WindowPixels& pixels);

  // Where the frame lies in the area: as large as fits, aspect kept, centred.
  const Rect& Shown() const { return shown_; }

  // The area's pixels that show the frame's rectangle `r` (clipped to the
  // frame); empty when no pixel does.
  Rect AreaOf(const Rect& r) const;

  // Paints rectangle `r` of the area (clipped to Shown()) from `frame`, of
  // the size and format configured, into `image`, the area's pixels with
  // `pitch` bytes a row.
  void Paint(const PixelBuffer& frame, const Rect& r, std::uint8_t* image, std::int32_t pitch) const;

  // Paints the whole area black.
  void Clear(std::uint8_t* image, std::int32_t pitch) const;

  // Whether the frame's pixels are the area's byte for byte: unscaled, in
  // the same layout.
  bool Direct() const { return oneToOne_ && sameLayout_; }

  // The window's pixel for `color` (0x00BBGGRR).
  std::uint32_t WindowValue(COLORREF color) const;

 private:
  std::uint32_t FromRgb(std::uint32_t rgb) const;  // 0x00RRGGBB to a window pixel

  std::int32_t frameWidth_ = 0, frameHeight_ = 0;
  TPixelFormat format_ = pf32bit;
  std::int32_t areaWidth_ = 0, areaHeight_ = 0;
  WindowPixels pixels_;
  Rect shown_{};
  bool oneToOne_ = false;
  bool sameLayout_ = false;                           // the frame's bytes are the window's
  std::vector<std::int32_t> columnOf_, rowOf_;        // shown column/row -> frame column/row
  std::vector<std::int32_t> firstColumn_, firstRow_;  // frame column/row -> first shown one
  std::vector<std::uint32_t> wide_;                   // 15- and 16-bit values -> window pixels
  struct Channel {
    int shift = 0;  // of the mask's lowest bit
    int bits = 0;
  } red_, green_, blue_;
};

}  // namespace nupe::platform_detail
