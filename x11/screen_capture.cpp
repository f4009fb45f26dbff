#include "x11/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

#include "x11/x11_connection.h"
#include "x11/x11_picture.h"

namespace nupe {

namespace {

struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};

int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1ul)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
int Width(unsigned long mask) {
  mask >>= Shift(mask);
  int n = 0;
  while (mask & 1ul) {
    mask >>= 1;
    ++n;
  }
  return n;
}

// One channel of a pixel through its mask, widened to 8 bits.
struct Channel {
  explicit Channel(unsigned long m) : mask(m), shift(Shift(m)), bits(Width(m)) {}
  std::uint32_t operator()(unsigned long pixel) const {
    if (bits == 0) return 0;
    std::uint32_t v = static_cast<std::uint32_t>((pixel & mask) >> shift);
    if (bits >= 8) return v >> (bits - 8);
    std::uint32_t out = v << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
    return out & 0xFFu;
  }
  unsigned long mask;
  int shift;
  int bits;
};

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

}  // namespace

bool CaptureScreen(TBitmap& picture, std::string* error) {
  std::string why;
  ::Display* d = platform_detail::XConnection(&why);
  if (!d) return Fail(error, why);
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, root, &attributes)) return Fail(error, "Cannot read the root window.");
  if (!platform_detail::ReadDrawablePicture(d, root, attributes.visual, attributes.colormap,
                                            Rect{0, 0, attributes.width, attributes.height}, picture))
    return Fail(error, "Cannot read the root window's picture.");
  return true;
}

namespace platform_detail {

bool ReadDrawablePicture(::Display* d, Drawable drawable, const Visual* visual, Colormap colormap, const Rect& area,
                         TBitmap& picture) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return false;
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(d, drawable, area.left, area.top, static_cast<unsigned>(w),
                                                          static_cast<unsigned>(h), AllPlanes, ZPixmap));
  if (!image) return false;
  XImage* img = image.get();

  // The picture's own format: 16-bit screens stay 16-bit (or 15 for 5-5-5),
  // everything else comes as 32 bits.
  const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
  const bool trueColor = visual->c_class == TrueColor || visual->c_class == DirectColor;
  TPixelFormat format = pf32bit;
  if (trueColor && img->bits_per_pixel == 16) {
    if (visual->red_mask == 0xF800 && visual->green_mask == 0x07E0 && visual->blue_mask == 0x001F) format = pf16bit;
    else if (visual->red_mask == 0x7C00 && visual->green_mask == 0x03E0 && visual->blue_mask == 0x001F)
      format = pf15bit;
  }
  TBitmap out(w, h, format);
  PixelBuffer& pixels = out.Pixels();

  // Colour-table screens: look every pixel value up once.
  std::vector<std::uint32_t> lookup;
  if (!trueColor) {
    const int entries = visual->map_entries > 0 ? std::min(visual->map_entries, 4096) : 256;
    std::vector<XColor> colors(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) colors[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
    XQueryColors(d, colormap, colors.data(), entries);
    lookup.resize(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
      lookup[i] = (std::uint32_t{colors[i].red} >> 8 << 16) | (std::uint32_t{colors[i].green} >> 8 << 8) |
                  (std::uint32_t{colors[i].blue} >> 8);
  }

  const bool fast32 = trueColor && img->bits_per_pixel == 32 && img->byte_order == LSBFirst &&
                      visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
  const bool fast16 = format != pf32bit && img->byte_order == LSBFirst;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(img->data) +
                      static_cast<std::size_t>(y) * img->bytes_per_line;
    if (fast32) {
      auto* dest = reinterpret_cast<std::uint32_t*>(pixels.Row(y));
      const auto* src = reinterpret_cast<const std::uint32_t*>(row);
      for (int x = 0; x < w; ++x) dest[x] = src[x] & 0x00FFFFFFu;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      unsigned long p;
      if (fast16) p = row[2 * x] | (static_cast<unsigned long>(row[2 * x + 1]) << 8);
      else p = XGetPixel(img, x, y);
      if (format != pf32bit) {
        pixels.SetValue(x, y, static_cast<std::uint32_t>(p));
      } else if (trueColor) {
        pixels.SetValue(x, y, (red(p) << 16) | (green(p) << 8) | blue(p));
      } else {
        pixels.SetValue(x, y, p < lookup.size() ? lookup[p] : 0);
      }
    }
  }
  picture = std::move(out);
  return true;
}

}  // namespace platform_detail

}  // namespace nupe
