#pragma once
// The test's own look at the X server the backend draws on: a connection of
// its own, the root window's pixels as the server stores them, the saver's
// windows, pictures written for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/display.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nupe::test {

class TestScreen {
 public:
  TestScreen() : display_(XOpenDisplay(nullptr)) {}
  ~TestScreen() {
    if (display_) XCloseDisplay(display_);
  }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;

  ::Display* X() const { return display_; }
  ::Window Root() const { return DefaultRootWindow(display_); }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  // The pixel values of a rectangle of the root window, as the screen
  // stores them (0x00RRGGBB on a 24-bit screen, 5-6-5 on a 16-bit one).
  std::vector<std::uint32_t> Pixels(int x, int y, int w, int h) const {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xDEADBEEFu);
    XSync(display_, False);
    XImage* image = XGetImage(display_, Root(), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return out;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        out[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
            static_cast<std::uint32_t>(XGetPixel(image, col, row));
    XDestroyImage(image);
    return out;
  }
  std::vector<std::uint32_t> Pixels() const { return Pixels(0, 0, Width(), Height()); }

  // What the screen stores for `color` (0x00BBGGRR): each channel's top
  // bits in the default visual's masks.
  std::uint32_t ValueOf(COLORREF color) const {
    const Visual* v = DefaultVisual(display_, DefaultScreen(display_));
    return Channel(color & 0xFFu, v->red_mask) | Channel((color >> 8) & 0xFFu, v->green_mask) |
           Channel((color >> 16) & 0xFFu, v->blue_mask);
  }

  // The saver's full-screen windows (class "nupe"), in stacking order.
  std::vector<::Window> SaverWindows() const {
    std::vector<::Window> found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XSync(display_, False);
    if (!XQueryTree(display_, Root(), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XClassHint hint{};
      if (XGetClassHint(display_, children[i], &hint)) {
        if (hint.res_class != nullptr && std::string(hint.res_class) == "nupe") found.push_back(children[i]);
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // Where a top-level window lies, and whether it is mapped.
  Rect Geometry(::Window window, bool* mapped = nullptr) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, window, &a)) return Rect{};
    if (mapped) *mapped = a.map_state == IsViewable;
    return Rect{a.x, a.y, a.x + a.width, a.y + a.height};
  }

  // The whole screen as a PNG in <build>/test-output, for a person to see.
  static void Keep(const std::string& name) {
    const std::string dir = std::string(NUPE_BINARY_DIR) + "/test-output";
    std::filesystem::create_directories(dir);
    const std::string command = "import -window root " + dir + "/" + name + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

 private:
  static std::uint32_t Channel(std::uint32_t value8, unsigned long mask) {
    int shift = 0, bits = 0;
    while (mask != 0 && (mask & 1u) == 0) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1u) {
      mask >>= 1;
      ++bits;
    }
    return bits == 0 ? 0 : (bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits)) << shift;
  }

  ::Display* display_;
};

// A picture of w × h with a different colour almost everywhere, so that a
// pixel in the wrong place, of the wrong colour or stale shows.
inline TBitmap Pattern(std::int32_t w, std::int32_t h, std::uint32_t seed = 1) {
  TBitmap picture(w, h, pf32bit);
  PixelBuffer& p = picture.Pixels();
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint32_t v = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                        seed * 0xC2B2AE3Du;
      v ^= v >> 15;
      p.SetValue(x, y, v & 0x00FFFFFFu);
    }
  return picture;
}

// The colour (0x00BBGGRR) of each pixel of a surface, as its format reads it.
inline std::vector<COLORREF> Colours(Surface& surface) {
  TBitmap picture;
  EXPECT_TRUE(surface.Read(picture));
  const PixelBuffer& p = picture.Pixels();
  std::vector<COLORREF> out(static_cast<std::size_t>(p.Width) * static_cast<std::size_t>(p.Height));
  for (std::int32_t y = 0; y < p.Height; ++y)
    for (std::int32_t x = 0; x < p.Width; ++x)
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.Width) + static_cast<std::size_t>(x)] = p.ColorOf(
          p.Value(x, y));
  return out;
}

// What a screen of sw × sh must show of a frame of fw × fh with these
// colours: scaled to fit with its aspect kept, centred, each screen pixel
// the frame pixel under its centre, black around.
inline std::vector<std::uint32_t> Shown(const TestScreen& screen, const std::vector<COLORREF>& frame, int fw, int fh,
                                        int sw, int sh) {
  int w = sw, h = sh;
  if (static_cast<long long>(sw) * fh <= static_cast<long long>(sh) * fw) {
    h = static_cast<int>(static_cast<long long>(fh) * sw / fw);
  } else {
    w = static_cast<int>(static_cast<long long>(fw) * sh / fh);
  }
  const int left = (sw - w) / 2, top = (sh - h) / 2;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int fx = static_cast<int>((2LL * x + 1) * fw / (2LL * w)),
                fy = static_cast<int>((2LL * y + 1) * fh / (2LL * h));
      out[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(left + x)] =
          screen.ValueOf(
              frame[static_cast<std::size_t>(fy) * static_cast<std::size_t>(fw) + static_cast<std::size_t>(fx)]);
    }
  return out;
}

inline int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace nupe::test
