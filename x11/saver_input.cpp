#include "x11/saver_input.h"

#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/quit_signals.h"
#include "x11/full_screen_windows.h"
#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

// A cursor with no visible pixel.
Cursor InvisibleCursor(::Display* display, ::Window root) {
  static const char none[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(display, root, none, 1, 1);
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
}

bool SameViewport(const ModeViewport& a, const ModeViewport& b) {
  return a.set == b.set && a.modeWidth == b.modeWidth && a.modeHeight == b.modeHeight &&
         a.viewport.left == b.viewport.left && a.viewport.top == b.viewport.top &&
         a.viewport.right == b.viewport.right && a.viewport.bottom == b.viewport.bottom;
}

bool OneToOne(const ModeViewport& v) {
  return v.viewport.right - v.viewport.left == v.modeWidth && v.viewport.bottom - v.viewport.top == v.modeHeight;
}

ModeViewport CurrentViewport() {
  ModeViewport v;
  if (!PrimaryViewport(v)) v = ModeViewport{};
  return v;
}

}  // namespace

SaverInput::SaverInput(::Display* display) : display_(display), root_(DefaultRootWindow(display)) {
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  closeRequest_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  hidden_ = InvisibleCursor(display_, root_);
  SetInputCursor(display_, hidden_);
  // The server's screen saver stays off; a forced start is answered (Poll).
  int errorBase = 0;
  if (XScreenSaverQueryExtension(display_, &saverEvents_, &errorBase)) {
    XScreenSaverSuspend(display_, True);
    XScreenSaverSelectInput(display_, root_, ScreenSaverNotifyMask);
  } else {
    saverEvents_ = -1;
  }
  XFlush(display_);
}

SaverInput::~SaverInput() {
  SetInputCursor(display_, None);
  XFreeCursor(display_, hidden_);
  if (saverEvents_ >= 0) {
    XScreenSaverSelectInput(display_, root_, 0);
    XScreenSaverSuspend(display_, False);
  }
  XFlush(display_);
}

// What the input takes from the queue: key and pointer events, window
// managers' messages, the screen saver's notices. Exposes and structure
// events are the displays'.
Bool SaverInput::IsInputEvent(::Display*, XEvent* event, XPointer self) {
  const auto* input = reinterpret_cast<const SaverInput*>(self);
  switch (event->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case FocusOut:
    case KeymapNotify:
    case MappingNotify:
    case ClientMessage: return True;
    default: return input->saverEvents_ >= 0 && event->type == input->saverEvents_ + ScreenSaverNotify ? True : False;
  }
}

bool SaverInput::Poll(InputEvent& event) {
  if (QuitRequested() && !quitDelivered_) {
    quitDelivered_ = true;
    event = InputEvent{};
    event.What = InputEvent::Kind::Quit;
    return true;
  }
  XEvent x;
  while (TakeQueuedEvent(display_, x, &SaverInput::IsInputEvent, reinterpret_cast<XPointer>(this)))
    if (Translate(x, event)) return true;
  return false;
}

void SaverInput::Follow(const XEvent& x) {
  if (x.type != MotionNotify && x.type != ButtonPress && x.type != ButtonRelease) return;
  // Motion and button events carry the same fields where these are.
  const unsigned state = x.type == MotionNotify ? x.xmotion.state : x.xbutton.state;
  unsigned buttons = state & (Button1Mask | Button3Mask);
  if (x.type != MotionNotify) {
    // The state is the one before the event.
    const unsigned mask = x.xbutton.button == Button1 ? Button1Mask : x.xbutton.button == Button3 ? Button3Mask : 0;
    buttons = x.type == ButtonPress ? buttons | mask : buttons & ~mask;
  }
  latest_.buttons = buttons;
  // An event from before the last warp is where the pointer was before it.
  if (x.xany.serial < latest_.warpSerial) return;
  latest_.desktop = x.type == MotionNotify ? Point{x.xmotion.x_root, x.xmotion.y_root}
                                           : Point{x.xbutton.x_root, x.xbutton.y_root};
}

bool SaverInput::Translate(const XEvent& x, InputEvent& event) {
  event = InputEvent{};
  if (latest_.known) Follow(x);
  // What a display's window gets once it is gone (still in the queue) is
  // nobody's.
  const bool ours = IsFullScreenWindow(x.xany.window);
  switch (x.type) {
    case KeyPress: {
      if (!ours) return false;
      XKeyEvent key = x.xkey;
      event.What = InputEvent::Kind::Key;
      event.Key = static_cast<std::uint32_t>(XLookupKeysym(&key, 0));
      return true;
    }
    case ButtonPress:
      if (!ours) return false;
      switch (x.xbutton.button) {
        case Button1: event.Button = MouseButton::Left; break;
        case Button2: event.Button = MouseButton::Middle; break;
        case Button3: event.Button = MouseButton::Right; break;
        case Button4:
        case Button5:
          event.What = InputEvent::Kind::Wheel;
          event.Steps = x.xbutton.button == Button4 ? 1 : -1;
          return true;
        default: return false;  // sideways wheels, further buttons
      }
      event.What = InputEvent::Kind::Button;
      event.At = ToMode(x.xbutton.x_root, x.xbutton.y_root);
      return true;
    case MotionNotify:
      if (!ours) return false;
      event.What = InputEvent::Kind::Motion;
      event.At = ToMode(x.xmotion.x_root, x.xmotion.y_root);
      return true;
    case ClientMessage:
      if (x.xclient.message_type != protocols_ || x.xclient.format != 32 ||
          static_cast<Atom>(x.xclient.data.l[0]) != closeRequest_ || !ours)
        return false;
      event.What = InputEvent::Kind::Close;
      return true;
    case MappingNotify: {
      XMappingEvent mapping = x.xmapping;
      XRefreshKeyboardMapping(&mapping);
      return false;
    }
    default:
      if (saverEvents_ >= 0 && x.type == saverEvents_ + ScreenSaverNotify &&
          reinterpret_cast<const XScreenSaverNotifyEvent&>(x).state == ScreenSaverOn) {
        XForceScreenSaver(display_, ScreenSaverReset);
        XFlush(display_);
      }
      return false;
  }
}

// Whether an event of the input's waits in the queue or on the connection
// (read without blocking); nothing is taken.
Bool SaverInput::NoteInputEvent(::Display* display, XEvent* event, XPointer found) {
  auto* f = reinterpret_cast<std::pair<SaverInput*, bool>*>(found);
  if (IsInputEvent(display, event, reinterpret_cast<XPointer>(f->first))) f->second = true;
  return False;
}

bool SaverInput::EventWaits() {
  std::pair<SaverInput*, bool> found{this, false};
  XEvent unused;
  TakeQueuedEvent(display_, unused, &SaverInput::NoteInputEvent, reinterpret_cast<XPointer>(&found));
  return found.second;
}

void SaverInput::Wait(std::uint32_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const bool quit = QuitRequested() && !quitDelivered_;
    if (quit || EventWaits()) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    // What was made is sent before the sleep: the server may answer it.
    FlushConnection(display_);
    // Once delivered, the quit stays readable: it wakes nothing any more.
    pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0},
                       {quitDelivered_ ? -1 : QuitRequestDescriptor(), POLLIN, 0}};
    const int ready = poll(waits, 2, static_cast<int>(left));
    if (ready == 0) {
      NoteConnectionRead();  // nothing came until now
      return;
    }
    if (ready < 0 && errno != EINTR) return;
    // The connection is read once a wake, only when something came; it may
    // all be the displays' (an expose, a put's completion), and the wait
    // goes on for what is left.
    if (ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      ReadConnection(display_);
    }
  }
}

Point SaverInput::ToMode(int rootX, int rootY) const {
  const ModeViewport v = CurrentViewport();
  const Point desktop{rootX, rootY};
  return v.set ? DesktopToMode(desktop, v.modeWidth, v.modeHeight, v.viewport) : desktop;
}

// In a scaled mode the mode position moves by the desktop pixels the pointer
// moved (relative motion), as a pointer moves on a screen really set to that
// mode; scaled down instead, a movement of a few pixels would shrink below
// the frame routine's rules.
Point SaverInput::TrackedModeOf(Point desktop, const ModeViewport& v) const {
  if (!v.set) return desktop;
  if (OneToOne(v) || !pointer_.known || !SameViewport(pointer_.viewport, v))
    return DesktopToMode(desktop, v.modeWidth, v.modeHeight, v.viewport);
  const Point moved{pointer_.mode.x + (desktop.x - pointer_.desktop.x),
                    pointer_.mode.y + (desktop.y - pointer_.desktop.y)};
  // A pointer on the mode's picture stays on it; one off it (beyond the
  // bars, or on another monitor) moves freely, so that left still it reads
  // still.
  const bool on = pointer_.mode.x >= 0 && pointer_.mode.x < v.modeWidth && pointer_.mode.y >= 0 &&
                  pointer_.mode.y < v.modeHeight;
  if (!on) return moved;
  return Point{std::clamp(moved.x, 0, v.modeWidth - 1), std::clamp(moved.y, 0, v.modeHeight - 1)};
}

bool SaverInput::ReadPointer(PointerState& pointer) {
  // While the primary display holds the pointer, its every movement and
  // button comes as an event: the pointer is where the events taken so far
  // leave it. Asked (a round trip) only when the events cannot tell: at
  // first, and while another client holds the pointer.
  if (!latest_.known || !PointerGrabbed()) {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (XQueryPointer(display_, root_, &root, &child, &x, &y, &windowX, &windowY, &mask) != True) return false;
    latest_.known = true;
    latest_.desktop = Point{x, y};
    latest_.buttons = mask & (Button1Mask | Button3Mask);
    // Events still queued from before the question are older than its answer.
    latest_.warpSerial = LastKnownRequestProcessed(display_);
  }
  const ModeViewport v = CurrentViewport();
  const Point desktop = latest_.desktop;
  const unsigned mask = latest_.buttons;
  pointer.At = TrackedModeOf(desktop, v);
  pointer.Left = (mask & Button1Mask) != 0;
  pointer.Right = (mask & Button3Mask) != 0;
  pointer_ = Track{true, v, desktop, pointer.At};
  return true;
}

void SaverInput::MovePointer(Point at) {
  const ModeViewport v = CurrentViewport();
  const Point desktop = v.set ? ModeToDesktop(at, v.modeWidth, v.modeHeight, v.viewport) : at;
  const bool there = pointer_.known && SameViewport(pointer_.viewport, v) && pointer_.desktop.x == desktop.x &&
                     pointer_.desktop.y == desktop.y;
  if (!there) {
    // The events of movements before the warp no longer say where it is.
    latest_.warpSerial = NextRequest(display_);
    latest_.desktop = desktop;
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, desktop.x, desktop.y);
    FlushConnection(display_);
  }
  pointer_ = Track{true, v, desktop, at};
}

}  // namespace nupe::platform_detail
