#include "x11/full_screen_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "x11/full_screen_windows.h"
#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

// The window's own events, and the saver's input from it.
// The releases too: the input follows which buttons are held from them.
constexpr long kWindowEvents = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// What the window is called, for people and for tools that look for it.
constexpr char kTitle[] = "メイン";
constexpr char kClass[] = "nupe";

// A grab that another client holds for a moment (a key binding's, a
// menu's) is tried again for up to this long as the display is entered,
// then once in this long with the presents.
constexpr auto kGrabPatience = std::chrono::milliseconds(500);
constexpr auto kGrabRetry = std::chrono::milliseconds(100);

Atom AtomOf(::Display* display, const char* name) { return XInternAtom(display, name, False); }

void SetText(::Display* display, ::Window window, const char* property, const char* text) {
  XChangeProperty(display, window, AtomOf(display, property), AtomOf(display, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

void SetNames(::Display* display, ::Window window) {
  SetText(display, window, "_NET_WM_NAME", kTitle);
  SetText(display, window, "WM_NAME", kTitle);
  XClassHint hint{};
  std::string name = kClass;
  hint.res_name = name.data();
  hint.res_class = name.data();
  XSetClassHint(display, window, &hint);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, AtomOf(display, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // A compositor need not redraw the screen under a window that covers it.
  const long bypass = 1;
  XChangeProperty(display, window, AtomOf(display, "_NET_WM_BYPASS_COMPOSITOR"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&bypass), 1);
  Atom close = AtomOf(display, "WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &close, 1);
}

Bool IsMappedOrGone(::Display*, XEvent* event, XPointer window) {
  const ::Window w = *reinterpret_cast<const ::Window*>(window);
  return (event->type == MapNotify && event->xmap.window == w) ||
                 (event->type == DestroyNotify && event->xdestroywindow.window == w)
             ? True
             : False;
}

// Where the keyboard's focus is (a window, PointerRoot or None).
::Window FocusNow(::Display* display) {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

// The focus goes back where it was, if that window is still there to take it.
void GiveFocusBack(::Display* display, ::Window focus) {
  XErrorTrap trap(display);
  if (focus == None || focus == PointerRoot) {
    XSetInputFocus(display, focus, RevertToPointerRoot, CurrentTime);
  } else {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, focus, &attributes) && !trap.Failed() && attributes.map_state == IsViewable)
      XSetInputFocus(display, focus, RevertToParent, CurrentTime);
  }
  XSync(display, False);
}

template <typename Grab>
bool Patiently(Grab grab) {
  const auto until = std::chrono::steady_clock::now() + kGrabPatience;
  for (;;) {
    const int result = grab();
    if (result == GrabSuccess) return true;
    if (result == GrabInvalidTime || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

FullScreenDisplay::FullScreenDisplay(const Monitor& monitor, DisplaySetting desktop, std::vector<DisplaySetting> modes,
                                     double framesPerSecond)
    : WindowDisplay(desktop, std::move(modes), framesPerSecond), display_(XConnection()), monitor_(monitor) {}

FullScreenDisplay::~FullScreenDisplay() { DestroyWindow(); }

bool FullScreenDisplay::MakeWindow() {
  if (display_ == nullptr || monitor_.Width <= 0 || monitor_.Height <= 0) return false;
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = BlackPixel(display_, screen);
  a.border_pixel = 0;
  a.event_mask = kWindowEvents;
  XErrorTrap trap(display_);
  window_ = XCreateWindow(display_, RootWindow(display_, screen), monitor_.X, monitor_.Y,
                          static_cast<unsigned>(monitor_.Width), static_cast<unsigned>(monitor_.Height), 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &a);
  if (window_ != 0) SetNames(display_, window_);
  if (window_ == 0 || trap.Failed()) {
    window_ = 0;
    return false;
  }
  AddFullScreenWindow(window_, monitor_.Primary);
  shown_ = false;
  return true;
}

bool FullScreenDisplay::Raise() {
  if (shown_) return true;
  if (monitor_.Primary && !focusTaken_) focusBefore_ = FocusNow(display_);
  XMapRaised(display_, window_);
  // Mapped at once: no window manager stands between.
  XEvent event;
  XIfEvent(display_, &event, &IsMappedOrGone, reinterpret_cast<XPointer>(&window_));
  if (event.type == DestroyNotify) return false;
  shown_ = true;
  if (monitor_.Primary) TakeInput();
  return true;
}

namespace {

int GrabKeyboard(::Display* display, ::Window window) {
  return XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

int GrabPointer(::Display* display, ::Window window) {
  return XGrabPointer(display, window, False, kPointerEvents, GrabModeAsync, GrabModeAsync, window, None, CurrentTime);
}

}  // namespace

void FullScreenDisplay::TakeInput() {
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  focusTaken_ = true;
  const ::Window window = window_;
  ::Display* display = display_;
  keyboardHeld_ = Patiently([&] { return GrabKeyboard(display, window); });
  pointerHeld_ = Patiently([&] { return GrabPointer(display, window); });
  NotePointerGrabbed(pointerHeld_);
  nextGrab_ = std::chrono::steady_clock::now() + kGrabRetry;
  XFlush(display_);
}

void FullScreenDisplay::GrabAgain() {
  if (!keyboardHeld_) keyboardHeld_ = GrabKeyboard(display_, window_) == GrabSuccess;
  if (!pointerHeld_) {
    pointerHeld_ = GrabPointer(display_, window_) == GrabSuccess;
    NotePointerGrabbed(pointerHeld_);
  }
}

void FullScreenDisplay::Presenting() {
  if (!monitor_.Primary || !shown_ || window_ == 0 || (keyboardHeld_ && pointerHeld_)) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextGrab_) return;
  nextGrab_ = now + kGrabRetry;
  GrabAgain();
}

void FullScreenDisplay::LetGo() {
  if (!monitor_.Primary || window_ == 0) return;
  if (pointerHeld_) XUngrabPointer(display_, CurrentTime);
  if (keyboardHeld_) XUngrabKeyboard(display_, CurrentTime);
  keyboardHeld_ = pointerHeld_ = false;
  NotePointerGrabbed(false);
  if (focusTaken_) GiveFocusBack(display_, focusBefore_);
  focusTaken_ = false;
}

void FullScreenDisplay::DestroyWindow() {
  StopShowing();
  if (window_ == 0) return;
  LetGo();
  RemoveFullScreenWindow(window_);
  if (!WindowGone()) {
    XErrorTrap trap(display_);
    XDestroyWindow(display_, window_);
    XSync(display_, False);
  }
  window_ = 0;
  shown_ = false;
}

DisplayStatus FullScreenDisplay::ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) {
  if (window_ == 0) {
    if (!MakeWindow()) return DisplayStatus::Failed;
    if (!ShowIn(window_, kWindowEvents)) {
      DestroyWindow();
      return DisplayStatus::UnsupportedMode;  // a screen whose pixels frames cannot be painted into
    }
  }
  if (!Raise()) return DisplayStatus::Lost;
  return WindowDisplay::ShowMode(width, height, format);
}

DisplayStatus FullScreenDisplay::RestoreShowing() {
  if (window_ == 0 || !WindowGone()) return WindowDisplay::RestoreShowing();
  // Gone, and the grabs with it; the focus to give back at the end stays
  // the one from before the saver.
  keyboardHeld_ = pointerHeld_ = false;
  if (monitor_.Primary) NotePointerGrabbed(false);
  RemoveFullScreenWindow(window_);
  StopShowing();
  window_ = 0;
  const std::int32_t width = ModeWidth(), height = ModeHeight();
  if (!MakeWindow() || !ShowIn(window_, kWindowEvents) || !Raise()) return DisplayStatus::Lost;
  return WindowDisplay::ShowMode(width, height, ModeFormat());
}

WindowId FullScreenDisplay::BoxOwner() {
  if (window_ == 0 || !shown_) return 0;
  LetGo();
  XErrorTrap trap(display_);
  XUnmapWindow(display_, window_);
  XSync(display_, False);
  shown_ = false;
  return 0;
}

void FullScreenDisplay::Placed(std::int32_t frameWidth, std::int32_t frameHeight, const Rect& shown) {
  PlaceFullScreenWindow(window_, ModeViewport{true, frameWidth, frameHeight,
                                              Rect{monitor_.X + shown.left, monitor_.Y + shown.top,
                                                   monitor_.X + shown.right, monitor_.Y + shown.bottom}});
}

}  // namespace nupe::platform_detail
