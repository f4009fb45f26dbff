#include "platform/x11/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/x11/x11_connection.h"

namespace nupe::platform_detail {

// The window's pixels as the server will take them: an XImage, in shared
// memory when the server can read ours.
struct WindowPresenter::Image {
  ::Display* display = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  GC gc = nullptr;
  std::vector<XRectangle> clip;

  ~Image() {
    if (image && shared) {
      XShmDetach(display, &shm);
      XSync(display, False);  // the server lets go before the memory goes
    }
    if (image) XDestroyImage(image);  // frees the pixels of an unshared image
    if (shared) shmdt(shm.shmaddr);
    if (gc) XFreeGC(display, gc);
  }
  std::uint8_t* Pixels() const { return reinterpret_cast<std::uint8_t*>(image->data); }

  // In memory shared with the server; false when the server cannot read it
  // (a server on another machine says so only by an error, trapped here).
  bool MakeShared(Visual* visual, int depth, int width, int height) {
    XImage* xi = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!xi) return false;
    const std::size_t bytes = static_cast<std::size_t>(xi->bytes_per_line) * static_cast<std::size_t>(height);
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* at = shm.shmid >= 0 ? shmat(shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    bool attached = false;
    if (at != reinterpret_cast<void*>(-1)) {
      shm.shmaddr = xi->data = static_cast<char*>(at);
      shm.readOnly = False;
      XErrorTrap trap(display);
      attached = XShmAttach(display, &shm) && !trap.Failed();
    }
    // Marked for removal now: it goes when both sides have let go, a crash
    // included.
    if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
      if (at != reinterpret_cast<void*>(-1)) shmdt(at);
      xi->data = nullptr;
      XDestroyImage(xi);
      return false;
    }
    image = xi;
    shared = true;
    return true;
  }

  // In our memory: each changed rectangle is sent over the connection.
  bool MakePlain(Visual* visual, int depth, int width, int height) {
    XImage* xi = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!xi) return false;
    xi->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(xi->bytes_per_line), static_cast<std::size_t>(height)));
    if (!xi->data) {
      XDestroyImage(xi);
      return false;
    }
    xi->byte_order = LSBFirst;  // as we write it; Xlib reorders for the server
    image = xi;
    return true;
  }
};

namespace {

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask;

// Bits a pixel takes in an image of `depth`, as the server lays them out.
int ImageBits(::Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

bool SharedMemoryUsable(::Display* display) {
  return XShmQueryExtension(display) == True && ImageByteOrder(display) == LSBFirst;
}

}  // namespace

WindowPresenter::WindowPresenter() = default;
WindowPresenter::~WindowPresenter() { Close(); }

bool WindowPresenter::Open(std::uintptr_t window, const Rect* area) {
  Close();
  ::Display* display = XConnection();
  if (!display || window == 0 || window > 0xFFFFFFFFu) return false;
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, static_cast<Window>(window), &attributes) || trap.Failed()) return false;
  window_ = window;
  following_ = area == nullptr;
  area_ = area ? *area : Rect{0, 0, attributes.width, attributes.height};
  XSelectInput(display, static_cast<Window>(window), kWindowEvents);
  image_.reset();
  entered_ = false;
  whole_ = true;
  lost_ = false;
  if (!MakeImage(area_.right - area_.left, area_.bottom - area_.top)) {
    Close();
    return false;
  }
  return !trap.Failed();
}

void WindowPresenter::Close() {
  image_.reset();
  if (window_ != 0) {
    if (::Display* display = XConnection()) {
      XErrorTrap trap(display);  // another client's window may be gone
      XSelectInput(display, static_cast<Window>(window_), 0);
    }
  }
  window_ = 0;
  entered_ = false;
}

bool WindowPresenter::MakeImage(std::int32_t width, std::int32_t height) {
  ::Display* display = XConnection();
  image_.reset();
  if (!display || width <= 0 || height <= 0) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, static_cast<Window>(window_), &attributes)) return false;
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return false;
  WindowPixels pixels;
  pixels.BitsPerPixel = ImageBits(display, attributes.depth);
  pixels.RedMask = static_cast<std::uint32_t>(visual->red_mask);
  pixels.GreenMask = static_cast<std::uint32_t>(visual->green_mask);
  pixels.BlueMask = static_cast<std::uint32_t>(visual->blue_mask);
  if (!CanPaint(pixels)) return false;

  auto image = std::make_unique<Image>();
  image->display = display;
  if (!(SharedMemoryUsable(display) && image->MakeShared(visual, attributes.depth, width, height)) &&
      !image->MakePlain(visual, attributes.depth, width, height))
    return false;
  if (image->image->bits_per_pixel != pixels.BitsPerPixel) return false;
  image->gc = XCreateGC(display, static_cast<Window>(window_), 0, nullptr);
  image->clip.reserve(4096);
  image_ = std::move(image);
  painter_.Configure(frameWidth_, frameHeight_, format_, width, height, pixels);
  blank_ = true;  // new shared memory and calloc's memory are zero: black
  region_.Reset(width, height);
  whole_ = true;
  return true;
}

HRESULT WindowPresenter::Enter(std::int32_t width, std::int32_t height, TPixelFormat format) {
  if (!image_) return DDERR_GENERIC;
  frameWidth_ = width;
  frameHeight_ = height;
  format_ = format;
  const WindowPixels pixels{image_->image->bits_per_pixel, static_cast<std::uint32_t>(image_->image->red_mask),
                            static_cast<std::uint32_t>(image_->image->green_mask),
                            static_cast<std::uint32_t>(image_->image->blue_mask)};
  painter_.Configure(width, height, format, image_->image->width, image_->image->height, pixels);
  if (!blank_) painter_.Clear(image_->Pixels(), image_->image->bytes_per_line);
  blank_ = true;
  entered_ = true;
  // Black at once, as a display taken for a new mode is: filled by the
  // server, which need not read the (black) image for it.
  if (!FillBlack()) lost_ = true;
  whole_ = true;
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

void WindowPresenter::SetPacing(double framesPerSecond) {
  interval_ = framesPerSecond > 0
                  ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(1.0 / framesPerSecond))
                  : std::chrono::steady_clock::duration{};
}

void WindowPresenter::TakeEvents() {
  ::Display* display = XConnection();
  XEvent event;
  while (display && window_ != 0 &&
         XCheckWindowEvent(display, static_cast<Window>(window_), kWindowEvents, &event)) {
    switch (event.type) {
      case Expose: whole_ = true; break;
      case DestroyNotify: lost_ = true; break;
      case ConfigureNotify:
        if (following_ && (event.xconfigure.width != area_.right - area_.left ||
                           event.xconfigure.height != area_.bottom - area_.top)) {
          area_ = Rect{0, 0, event.xconfigure.width, event.xconfigure.height};
          if (!MakeImage(event.xconfigure.width, event.xconfigure.height)) lost_ = true;
        }
        break;
      default: break;
    }
  }
}

HRESULT WindowPresenter::Present(const PixelBuffer& frame, const Rect* changed, std::size_t count) {
  TakeEvents();
  if (lost_ || !image_ || !entered_) return DDERR_SURFACELOST;
  if (frame.Width != frameWidth_ || frame.Height != frameHeight_ || frame.Format != format_) return DDERR_GENERIC;
  if (interval_.count() > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) std::this_thread::sleep_until(next_);
    next_ = std::max(now, next_) + interval_;
  }
  std::uint8_t* pixels = image_->Pixels();
  const std::int32_t pitch = image_->image->bytes_per_line;
  blank_ = false;
  if (whole_ || changed == nullptr) {
    painter_.Paint(frame, painter_.Shown(), pixels, pitch);
    region_.MarkAll();
  } else {
    for (std::size_t i = 0; i < count; ++i) region_.Mark(painter_.AreaOf(changed[i]));
  }
  const std::vector<Rect>& rects = region_.Take();
  if (!whole_ && changed != nullptr)
    for (const Rect& r : rects) painter_.Paint(frame, r, pixels, pitch);
  if (!Put(rects)) {
    lost_ = true;
    return DDERR_SURFACELOST;
  }
  whole_ = false;
  return DD_OK;
}

bool WindowPresenter::Put(const std::vector<Rect>& rects) {
  ::Display* display = XConnection();
  if (!display || !image_) return false;
  if (rects.empty()) return true;
  XErrorTrap trap(display);
  const Window window = static_cast<Window>(window_);
  XImage* xi = image_->image;
  if (image_->shared) {
    // One put of the rectangles' bounds, clipped to the rectangles: the
    // server copies only those.
    Rect bounds = rects.front();
    image_->clip.clear();
    for (const Rect& r : rects) {
      bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                    std::max(bounds.bottom, r.bottom)};
      image_->clip.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                        static_cast<unsigned short>(r.right - r.left),
                                        static_cast<unsigned short>(r.bottom - r.top)});
    }
    XSetClipRectangles(display, image_->gc, area_.left, area_.top, image_->clip.data(),
                       static_cast<int>(image_->clip.size()), Unsorted);
    XShmPutImage(display, window, image_->gc, xi, bounds.left, bounds.top, area_.left + bounds.left,
                 area_.top + bounds.top, static_cast<unsigned>(bounds.right - bounds.left),
                 static_cast<unsigned>(bounds.bottom - bounds.top), False);
  } else {
    for (const Rect& r : rects)
      XPutImage(display, window, image_->gc, xi, r.left, r.top, area_.left + r.left, area_.top + r.top,
                static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
  }
  // The server has read the image before the next frame is painted into it.
  XSync(display, False);
  return !trap.Failed();
}

bool WindowPresenter::FillBlack() {
  ::Display* display = XConnection();
  if (!display || !image_) return false;
  XErrorTrap trap(display);
  XSetClipMask(display, image_->gc, None);
  XSetForeground(display, image_->gc, 0);  // black in every true-colour visual
  XFillRectangle(display, static_cast<Window>(window_), image_->gc, area_.left, area_.top,
                 static_cast<unsigned>(area_.right - area_.left), static_cast<unsigned>(area_.bottom - area_.top));
  XSync(display, False);
  return !trap.Failed();
}

Rect WindowPresenter::Shown() const {
  const Rect& s = painter_.Shown();
  return Rect{area_.left + s.left, area_.top + s.top, area_.left + s.right, area_.top + s.bottom};
}

HRESULT WindowPresenter::Restore() {
  ::Display* display = XConnection();
  if (!display || window_ == 0) return DDERR_SURFACELOST;
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, static_cast<Window>(window_), &attributes) || trap.Failed())
    return DDERR_SURFACELOST;
  if (following_) area_ = Rect{0, 0, attributes.width, attributes.height};
  if (!MakeImage(area_.right - area_.left, area_.bottom - area_.top)) return DDERR_SURFACELOST;
  lost_ = false;
  whole_ = true;
  return DD_OK;
}

}  // namespace nupe::platform_detail
