#include "x11/window_display.h"

#include <X11/extensions/XShm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "x11/full_screen_windows.h"
#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

bool IsKeyOrPointerEvent(int type) {
  return type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease ||
         type == MotionNotify || type == EnterNotify || type == LeaveNotify;
}

}  // namespace

WindowDisplay::WindowDisplay(DisplaySetting desktop, std::vector<DisplaySetting> modes, double framesPerSecond)
    : MemoryDisplay(desktop, std::move(modes)) {
  if (framesPerSecond > 0)
    interval_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
}

WindowDisplay::~WindowDisplay() { StopShowing(); }

void WindowDisplay::FixImage(std::int32_t width, std::int32_t height) {
  fixedWidth_ = width;
  fixedHeight_ = height;
}

bool WindowDisplay::ShowIn(::Window window, long events) {
  StopShowing();
  display_ = XConnection();
  if (display_ == nullptr || window == 0) return false;
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes) || trap.Failed()) return false;
  XSelectInput(display_, window, events);
  completionEvent_ = XShmQueryExtension(display_) == True ? XShmGetEventBase(display_) + ShmCompletion : -1;
  if (roundDone_ == None) roundDone_ = XInternAtom(display_, "NUPE_ROUND_DONE", False);
  window_ = window;
  gone_ = false;
  lost_ = false;
  if (!MakeImage(attributes.width, attributes.height) || trap.Failed()) {
    StopShowing();
    return false;
  }
  return true;
}

void WindowDisplay::ReleaseImage() {
  DrawFrameInOwnMemory();
  image_.Release();
}

std::uint8_t* WindowDisplay::FrameMemory(std::int32_t width, std::int32_t height, TPixelFormat format,
                                         std::int32_t pitch) {
  if (!imageMade_ || !painter_.Direct() || width != frameWidth_ || height != frameHeight_ || format != format_)
    return nullptr;
  const Rect& shown = painter_.Shown();
  if (shown.left != 0 || shown.top != 0 || image_.Pitch() != pitch || image_.Height() < height) return nullptr;
  return image_.Bytes();
}

void WindowDisplay::AwaitBackBuffer() {
  const MemorySurface* buffer = FrontBuffer();  // the one frame buffer
  if (imageMade_ && buffer && buffer->Pixels().Bytes.data() == image_.Bytes() && !LastPutDone()) lost_ = true;
}

void WindowDisplay::StopShowing() {
  ReleaseImage();
  imageMade_ = false;
  if (window_ != 0 && display_ != nullptr && !gone_) {
    XErrorTrap trap(display_);  // another client's window may be gone
    XSelectInput(display_, window_, 0);
  }
  window_ = 0;
  entered_ = false;
}

bool WindowDisplay::OwnerFollowsSize() const { return fixedWidth_ > 0 && fixedHeight_ > 0; }

bool WindowDisplay::ImageFits(std::int32_t windowWidth, std::int32_t windowHeight) const {
  if (OwnerFollowsSize()) return true;
  return image_.Width() == windowWidth && image_.Height() == windowHeight;
}

bool WindowDisplay::MakeImage(std::int32_t windowWidth, std::int32_t windowHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  const bool fixed = fixedWidth_ > 0 && fixedHeight_ > 0;
  ReleaseImage();
  imageMade_ = image_.Make(display_, window_, fixed ? fixedWidth_ : windowWidth, fixed ? fixedHeight_ : windowHeight);
  if (!imageMade_) return false;
  painter_.Configure(frameWidth_, frameHeight_, format_, image_.Width(), image_.Height(), image_.Pixels());
  blank_ = true;
  region_.Reset(image_.Width(), image_.Height());
  whole_ = true;
  if (entered_) Placed(frameWidth_, frameHeight_, painter_.Shown());
  return true;
}

void WindowDisplay::Placed(std::int32_t, std::int32_t, const Rect&) {}

DisplayStatus WindowDisplay::ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) {
  if (!imageMade_) return DisplayStatus::Lost;
  if (!LastPutDone()) {
    lost_ = true;
    return DisplayStatus::Lost;
  }
  DrawFrameInOwnMemory();  // the image is cleared below
  frameWidth_ = width;
  frameHeight_ = height;
  format_ = format;
  painter_.Configure(width, height, format, image_.Width(), image_.Height(), image_.Pixels());
  if (!blank_) painter_.Clear(image_.Bytes(), image_.Pitch());
  blank_ = true;
  entered_ = true;
  whole_ = true;
  Placed(width, height, painter_.Shown());
  // Black at once, as a display taken for a new mode is: filled by the
  // server, which need not read the (black) image for it.
  if (!FillBlack()) {
    lost_ = true;
    return DisplayStatus::Lost;
  }
  return DisplayStatus::Ok;
}

bool WindowDisplay::FillBlack() {
  XErrorTrap trap(display_);
  XSetClipMask(display_, image_.Context(), None);
  XSetForeground(display_, image_.Context(), 0);  // black in every true-colour visual
  XFillRectangle(display_, window_, image_.Context(), 0, 0,
                 static_cast<unsigned>(std::max(windowWidth_, image_.Width())),
                 static_cast<unsigned>(std::max(windowHeight_, image_.Height())));
  XSync(display_, False);
  return !trap.Failed();
}

// The window beyond a fixed image: black, as the bars beside a scaled
// frame are (an expose may have shown the window's own background there).
void WindowDisplay::FillOutsideImage() {
  const std::int32_t w = image_.Width(), h = image_.Height();
  if (windowWidth_ <= w && windowHeight_ <= h) return;
  XSetClipMask(display_, image_.Context(), None);
  XSetForeground(display_, image_.Context(), 0);
  if (windowWidth_ > w)
    XFillRectangle(display_, window_, image_.Context(), w, 0, static_cast<unsigned>(windowWidth_ - w),
                   static_cast<unsigned>(windowHeight_));
  if (windowHeight_ > h)
    XFillRectangle(display_, window_, image_.Context(), 0, h, static_cast<unsigned>(w),
                   static_cast<unsigned>(windowHeight_ - h));
}

// The window's own events: an expose, a new size, its end. Its key and
// pointer events are the saver's input's; with no input to take them they
// are dropped here, so that they do not pile up in the queue.
Bool WindowDisplay::IsOwnEvent(::Display*, XEvent* event, XPointer self) {
  const auto* d = reinterpret_cast<const WindowDisplay*>(self);
  if (event->xany.window != d->window_) return False;
  if (event->type == d->completionEvent_) return True;  // a put's image read: its serial is all we need
  if (event->type == ClientMessage && event->xclient.message_type == roundDone_) return True;  // likewise
  switch (event->type) {
    case Expose:
    case ConfigureNotify:
    case DestroyNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case GravityNotify:
    case CirculateNotify: return True;
    default: return IsKeyOrPointerEvent(event->type) && !InputOpen() ? True : False;
  }
}

bool WindowDisplay::LastPutDone() {
  // An image sent over the connection was copied as it was put. A shared
  // one is read by the server later: any later answer says it was, or the
  // put's completion event, asked for from the first time nothing else
  // answered (it is read with the input, as the pause wakes for it); read
  // for here, and waited for, only if it has not come.
  if (image_.Shared() && !puts_.Answered()) {
    ReadConnection(display_);
    if (!puts_.Answered()) {
      askCompletion_ = true;
      XSync(display_, False);
    }
  }
  return !puts_.Failed();
}

void WindowDisplay::WaitUntil(std::chrono::steady_clock::time_point until) {
  const int connection = ConnectionNumber(display_);
  for (;;) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    FlushConnection(display_);
    pollfd wait{connection, POLLIN, 0};
    const int ready = ppoll(&wait, 1, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return;
    if (ready == 0) NoteConnectionRead();  // nothing came until now
    // What came waits in the queue for whoever reads it after the frame.
    if (ready > 0) {
      ReadConnection(display_);
    }
  }
}

void WindowDisplay::TakeEvents() {
  XEvent event;
  // What has been read: the connection is read where the process waits,
  // here only when nothing read it since the last present.
  if (window_ != 0 && ConnectionReads() == readsSeen_) {
    ReadConnection(display_);
  }
  while (window_ != 0 &&
         TakeQueuedEvent(display_, event, &WindowDisplay::IsOwnEvent, reinterpret_cast<XPointer>(this))) {
    switch (event.type) {
      case Expose: whole_ = true; break;
      case DestroyNotify:
        if (OwnerFollowsSize()) NoteWindowChanged(window_);
        gone_ = true;
        lost_ = true;
        break;
      case ConfigureNotify:
        if (event.xconfigure.width == windowWidth_ && event.xconfigure.height == windowHeight_) break;
        if (OwnerFollowsSize()) NoteWindowChanged(window_);
        if (imageMade_ && ImageFits(event.xconfigure.width, event.xconfigure.height)) {
          windowWidth_ = event.xconfigure.width;  // a fixed image: only the black beside it changes
          windowHeight_ = event.xconfigure.height;
          whole_ = true;
        } else if (imageMade_ && !MakeImage(event.xconfigure.width, event.xconfigure.height)) {
          lost_ = true;
        }
        break;
      default: break;
    }
  }
}

// Below the saver's loop lie the frame routine, the present of every
// monitor's frame, the present of one, Display::Present, and this: the put
// is made here, not further down.
DisplayStatus WindowDisplay::Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) {
  if (window_ == 0) return DisplayStatus::Lost;
  TakeEvents();
  if (lost_ || !imageMade_ || !entered_) return DisplayStatus::Lost;
  if (frame.Width != frameWidth_ || frame.Height != frameHeight_ || frame.Format != format_)
    return DisplayStatus::Failed;
  // The image is painted into below: the server must be done with it.
  if (!LastPutDone()) {
    lost_ = true;
    return DisplayStatus::Lost;
  }
  Presenting();
  if (interval_.count() > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) WaitUntil(next_);
    next_ = std::max(now, next_) + interval_;
  }
  std::uint8_t* pixels = image_.Bytes();
  const std::int32_t pitch = image_.Pitch();
  blank_ = false;
  const bool whole = whole_ || changed == nullptr;
  const bool drawnInImage = frame.Bytes.data() == pixels;
  if (whole) {
    if (!drawnInImage) painter_.Paint(frame, painter_.Shown(), pixels, pitch);
    region_.MarkAll();
  } else {
    for (std::size_t i = 0; i < count; ++i) region_.Mark(painter_.AreaOf(changed[i]));
  }
  const std::vector<Rect>& rects = region_.Take();
  if (rects.empty()) {
    readsSeen_ = ConnectionReads();  // what is read from now on came after this present
    return DisplayStatus::Ok;
  }
  if (!whole && !drawnInImage)
    for (const Rect& r : rects) painter_.Paint(frame, r, pixels, pitch);

  // Whatever fails from here on is this put's, learned by the next frame
  // (or its completion event) without a round trip now.
  puts_.Begin(display_);
  if (whole) FillOutsideImage();
  XImage* xi = image_.Image();
  const GC gc = image_.Context();
  if (image_.Shared()) {
    // One put of the rectangles' bounds, clipped to the rectangles: the
    // server copies only those.
    Rect bounds = rects.front();
    std::vector<XRectangle>& clip = image_.Clip();
    clip.clear();
    for (const Rect& r : rects) {
      bounds = Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                    std::max(bounds.bottom, r.bottom)};
      clip.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                static_cast<unsigned short>(r.right - r.left),
                                static_cast<unsigned short>(r.bottom - r.top)});
    }
    XSetClipRectangles(display_, gc, 0, 0, clip.data(), static_cast<int>(clip.size()), Unsorted);
    XShmPutImage(display_, window_, gc, xi, bounds.left, bounds.top, bounds.left, bounds.top,
                 static_cast<unsigned>(bounds.right - bounds.left), static_cast<unsigned>(bounds.bottom - bounds.top),
                 askCompletion_ && !(inRound_ && roundPaced_) ? True : False);
    if (inRound_ && roundPaced_) roundUnanswered_ = true;
  } else {
    XSetClipMask(display_, gc, None);
    for (const Rect& r : rects)
      XPutImage(display_, window_, gc, xi, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                static_cast<unsigned>(r.bottom - r.top));
  }
  puts_.End();
  if (!inRound_ || !roundPaced_) {  // sent now, not with the round
    FlushConnection(display_);
    readsSeen_ = ConnectionReads();
  }
  whole_ = false;
  return DisplayStatus::Ok;
}

// Paced frames leave the server their pause to read every image: the
// round's puts go in one flush as it ends, with one answer for them all,
// which costs the pause one wake where an answer for each could wake it for
// each. Unpaced, the next frame follows at once: each put is sent as it is
// made and asks for its own completion, so that the server reads the first
// image while the others are made, and a display waits only for its own.
void WindowDisplay::BeginPresents() {
  inRound_ = true;
  if (interval_.count() > 0) roundPaced_ = true;
}

void WindowDisplay::EndPresents() {
  inRound_ = false;
  roundPaced_ = false;
  if (display_ == nullptr) return;
  // A paced round's shared puts asked for no completion each: one event
  // sent to ourselves after them all says that the server has read every
  // image (its serial is later than theirs).
  if (roundUnanswered_ && window_ != 0 && !gone_) {
    XEvent done{};
    done.xclient.type = ClientMessage;
    done.xclient.window = window_;
    done.xclient.message_type = roundDone_;
    done.xclient.format = 32;
    XSendEvent(display_, window_, False, NoEventMask, &done);
    roundUnanswered_ = false;
  }
  FlushConnection(display_);  // once for the round: the other displays' find nothing left to send
  readsSeen_ = ConnectionReads();
}

DisplayStatus WindowDisplay::RestoreShowing() {
  if (window_ == 0 || gone_ || display_ == nullptr) return DisplayStatus::Lost;
  XErrorTrap trap(display_);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window_, &attributes) || trap.Failed()) return DisplayStatus::Lost;
  if (!MakeImage(attributes.width, attributes.height)) return DisplayStatus::Lost;
  lost_ = false;
  whole_ = true;
  return DisplayStatus::Ok;
}

}  // namespace nupe::platform_detail
