// A window for a hosted run to draw into, as a screen-saver manager makes
// one: plain Xlib, a solid colour, mapped at a given place and size. Prints
// its id in hexadecimal on stdout and stays until it is killed.
//
//   test_window WIDTH HEIGHT X Y [--color RRGGBB] [--override] [--screenshot FILE.ppm]
//               [--resize-every MICROSECONDS [--resizes N]] [--input-only]
//
// --override makes it override-redirect (no window manager frames or moves
// it); --screenshot puts the picture (binary PPM) on the window's
// _SCREENSAVER_SCREENSHOT property as a pixmap, where XScreenSaver keeps its
// picture of the desktop. --resize-every resizes it that often, through
// sizes of between half and all of WIDTH × HEIGHT, N times (default: until
// killed); after the last it is WIDTH × HEIGHT again and "settled" is
// printed. --input-only makes an InputOnly window, which nothing can be
// drawn in.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) return false;
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  return static_cast<bool>(in);
}

Pixmap PixmapOf(Display* display, Window window, const Picture& picture) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  Pixmap pixmap = XCreatePixmap(display, window, picture.width, picture.height, attributes.depth);
  XImage* image = XCreateImage(display, attributes.visual, attributes.depth, ZPixmap, 0, nullptr, picture.width,
                               picture.height, 32, 0);
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * picture.height));
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      const unsigned long pixel = (static_cast<unsigned long>(p[0]) << shift(image->red_mask)) |
                                  (static_cast<unsigned long>(p[1]) << shift(image->green_mask)) |
                                  (static_cast<unsigned long>(p[2]) << shift(image->blue_mask));
      XPutPixel(image, x, y, pixel);
    }
  }
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, picture.width, picture.height);
  XFreeGC(display, gc);
  XDestroyImage(image);
  return pixmap;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT X Y [--color RRGGBB] [--override] [--screenshot FILE.ppm]\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
  unsigned long color = 0xFF0000;
  bool override = false;
  const char* screenshot = nullptr;
  long resizeEvery = 0;  // microseconds; 0: never
  long resizes = -1;     // -1: until killed
  bool inputOnly = false;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--color") == 0 && i + 1 < argc) {
      color = std::strtoul(argv[++i], nullptr, 16);
    } else if (std::strcmp(argv[i], "--override") == 0) {
      override = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--resize-every") == 0 && i + 1 < argc) {
      resizeEvery = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--resizes") == 0 && i + 1 < argc) {
      resizes = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--input-only") == 0) {
      inputOnly = true;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "test_window: no X display\n");
    return 1;
  }
  XSetWindowAttributes attributes{};
  attributes.background_pixel = color;  // a 24-bit TrueColor screen: the pixel is the colour
  attributes.override_redirect = override ? True : False;
  const Window window = inputOnly
                            ? XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, InputOnly,
                                            CopyFromParent, CWOverrideRedirect, &attributes)
                            : XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent,
                                            InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  XStoreName(display, window, "hosted test window");
  if (screenshot != nullptr) {
    Picture picture;
    if (!ReadPpm(screenshot, picture)) {
      std::fprintf(stderr, "test_window: cannot read %s\n", screenshot);
      return 1;
    }
    const Pixmap pixmap = PixmapOf(display, window, picture);
    const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
    XChangeProperty(display, window, property, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
  }
  if (!inputOnly) XSelectInput(display, window, ExposureMask);
  XMapRaised(display, window);
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  // Resizes as a window manager under a dragged corner makes them, only
  // faster: each size differs from the one before in both directions.
  for (long n = 0; resizeEvery > 0 && (resizes < 0 || n < resizes); ++n) {
    const long step = n % 7;
    XResizeWindow(display, window, static_cast<unsigned>(width - width * step / 12),
                  static_cast<unsigned>(height - height * ((step * 3) % 7) / 12));
    XFlush(display);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    usleep(static_cast<useconds_t>(resizeEvery));
  }
  if (resizeEvery > 0) {
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    std::printf("settled\n");
    std::fflush(stdout);
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
