#include "platform/x11/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <thread>

#include "platform/x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

constexpr long kWindowEvents = ExposureMask | StructureNotifyMask;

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
  auto image = std::make_unique<WindowImage>();
  if (!image->Make(display, static_cast<Window>(window_), width, height)) return false;
  image_ = std::move(image);
  painter_.Configure(frameWidth_, frameHeight_, format_, width, height, image_->Pixels());
  blank_ = true;  // a new image is black
  region_.Reset(width, height);
  whole_ = true;
  return true;
}

HRESULT WindowPresenter::Enter(std::int32_t width, std::int32_t height, TPixelFormat format) {
  if (!image_) return DDERR_GENERIC;
  frameWidth_ = width;
  frameHeight_ = height;
  format_ = format;
  painter_.Configure(width, height, format, image_->Width(), image_->Height(), image_->Pixels());
  if (!blank_) painter_.Clear(image_->Bytes(), image_->Pitch());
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
  std::uint8_t* pixels = image_->Bytes();
  const std::int32_t pitch = image_->Pitch();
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
  XImage* xi = image_->Image();
  if (image_->Shared()) {
    // One put of the rectangles' bounds, clipped to the rectangles: the
    // server copies only those.
    Rect bounds = rects.front();
    image_->Clip().clear();
    for (const Rect& r : rects) {
      bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                    std::max(bounds.bottom, r.bottom)};
      image_->Clip().push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                        static_cast<unsigned short>(r.right - r.left),
                                        static_cast<unsigned short>(r.bottom - r.top)});
    }
    XSetClipRectangles(display, image_->Context(), area_.left, area_.top, image_->Clip().data(),
                       static_cast<int>(image_->Clip().size()), Unsorted);
    XShmPutImage(display, window, image_->Context(), xi, bounds.left, bounds.top, area_.left + bounds.left,
                 area_.top + bounds.top, static_cast<unsigned>(bounds.right - bounds.left),
                 static_cast<unsigned>(bounds.bottom - bounds.top), False);
  } else {
    for (const Rect& r : rects)
      XPutImage(display, window, image_->Context(), xi, r.left, r.top, area_.left + r.left, area_.top + r.top,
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
  XSetClipMask(display, image_->Context(), None);
  XSetForeground(display, image_->Context(), 0);  // black in every true-colour visual
  XFillRectangle(display, static_cast<Window>(window_), image_->Context(), area_.left, area_.top,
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
