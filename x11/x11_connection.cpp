#include "x11/x11_connection.h"

#include <cstdlib>

namespace nupe::platform_detail {

namespace {

::Display* g_display = nullptr;
XErrorTrap* g_trap = nullptr;            // the innermost trap set
XRequestWatch* g_watches = nullptr;      // every watch with requests
XErrorHandler g_firstHandler = nullptr;  // Xlib's, from before any of ours

// The handler while no trap is set: a watched request's error is counted,
// any other goes to Xlib's handler.
int OnError(::Display* display, XErrorEvent* event) {
  if (CountWatchedError(display, event)) return 0;
  return g_firstHandler ? g_firstHandler(display, event) : 0;
}

// Waits for the server to have handled every request made so far; no round
// trip when it has.
void Settle(::Display* display) {
  if (NextRequest(display) - 1 != LastKnownRequestProcessed(display)) XSync(display, False);
}

}  // namespace

std::string NoDisplayText(const char* display) {
  if (display == nullptr || *display == '\0') return "nupe needs an X11 display, but DISPLAY is not set.";
  return std::string("nupe needs an X11 display, but cannot open ") + display + ".";
}

std::string HostWindowsText(const char* who) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  const bool x11 = display != nullptr && *display != '\0';
  const std::string why = x11 ? std::string("cannot open ") + display + "." : std::string("DISPLAY is not set.");
  if (wayland != nullptr && *wayland != '\0')
    return std::string(who) + " needs an X11 display (Wayland has no host windows), but " + why;
  if (!x11) return "nupe needs a Wayland or X11 display, but neither WAYLAND_DISPLAY nor DISPLAY is set.";
  return "nupe needs a Wayland or X11 display, but " + why;
}

::Display* XConnection(std::string* error) {
  if (g_display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && *name != '\0') g_display = XOpenDisplay(name);
    if (g_display == nullptr) {
      if (error) *error = NoDisplayText(name);
      return nullptr;
    }
    g_firstHandler = XSetErrorHandler(&OnError);
  }
  return g_display;
}

XErrorTrap::XErrorTrap(::Display* display, bool earlierToo) : display_(display), outer_(g_trap) {
  if (!earlierToo) Settle(display_);  // earlier errors belong to whoever made them
  previous_ = XSetErrorHandler(&XErrorTrap::Count);
  g_trap = this;
}

XErrorTrap::~XErrorTrap() {
  Settle(display_);
  g_trap = outer_;
  XSetErrorHandler(previous_);
}

bool XErrorTrap::Failed() {
  Settle(display_);
  return errors_ != 0;
}

int XErrorTrap::Count(::Display* display, XErrorEvent* event) {
  if (CountWatchedError(display, event)) return 0;  // a late answer to a request made before the trap
  for (XErrorTrap* t = g_trap; t != nullptr; t = t->outer_) {
    if (t->display_ == display) {
      ++t->errors_;
      return 0;
    }
  }
  // Not ours: whoever handled errors before the outermost trap.
  XErrorTrap* outermost = g_trap;
  while (outermost != nullptr && outermost->outer_ != nullptr) outermost = outermost->outer_;
  if (outermost != nullptr && outermost->previous_ != nullptr) return outermost->previous_(display, event);
  return 0;
}

int CountWatchedError(::Display* display, XErrorEvent* event) {
  for (XRequestWatch* w = g_watches; w != nullptr; w = w->next_) {
    if (w->display_ != display || event->serial < w->first_ || (w->end_ != 0 && event->serial >= w->end_)) continue;
    ++w->errors_;
    return 1;
  }
  return 0;
}

namespace {
::Window g_changed[8] = {};  // windows noted, 0 in free places
}  // namespace

void NoteWindowChanged(::Window window) {
  ::Window* free = nullptr;
  for (::Window& w : g_changed) {
    if (w == window) return;
    if (w == 0 && free == nullptr) free = &w;
  }
  // With every place taken the note is dropped: its owner reads its window
  // at its next regular look instead.
  if (free != nullptr) *free = window;
}

bool TakeWindowChanged(::Window window) {
  for (::Window& w : g_changed) {
    if (w == window && window != 0) {
      w = 0;
      return true;
    }
  }
  return false;
}

XRequestWatch::~XRequestWatch() {
  for (XRequestWatch** w = &g_watches; *w != nullptr; w = &(*w)->next_) {
    if (*w == this) {
      *w = next_;
      break;
    }
  }
}

void XRequestWatch::Begin(::Display* display) {
  if (display_ == nullptr) {
    next_ = g_watches;
    g_watches = this;
  }
  display_ = display;
  first_ = NextRequest(display);
  end_ = 0;
  errors_ = 0;
}

void XRequestWatch::End() {
  if (display_ != nullptr) end_ = NextRequest(display_);
}

bool XRequestWatch::Answered() const {
  if (display_ == nullptr) return true;
  if (end_ == 0) return false;
  return LastKnownRequestProcessed(display_) + 1 >= end_;
}

}  // namespace nupe::platform_detail
