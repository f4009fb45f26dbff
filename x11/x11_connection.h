#pragma once
// Internal to platform/: the process's one connection to the X server (Qt
// keeps its own), what the user is told when there is none, and a guard that
// counts X errors instead of letting Xlib end the process.
#include <X11/Xlib.h>

#include <string>

namespace nupe::platform_detail {

// The connection to the server $DISPLAY names, opened on first use and kept
// for the run. Null when there is none; `error` then holds the sentence for
// the user.
::Display* XConnection(std::string* error = nullptr);

// "nupe needs an X11 display, but …": why the program cannot run, for a
// DISPLAY that is not set or names `display`, a server that is not there.
std::string NoDisplayText(const char* display);

// The same for windows that live inside other programs' X windows (`who`:
// "nupe's preview", "nupe's hosted mode"), which Wayland has none of: on a
// Wayland session (WAYLAND_DISPLAY set) "<who> needs an X11 display
// (Wayland has no host windows), but …"; elsewhere, as every mode says it,
// "nupe needs a Wayland or X11 display, but …".
std::string HostWindowsText(const char* who);

// While one exists, X errors on `display` are counted, not fatal: a window
// id from outside may name nothing, and Xlib's default handler exits.
// Errors on other connections go to the handler that was there before.
class XErrorTrap {
 public:
  // Errors of requests made before the trap are the caller's too when
  // `earlierToo`; otherwise the trap first waits for the server to have
  // handled them (a round trip, unless it has answered everything).
  explicit XErrorTrap(::Display* display, bool earlierToo = false);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether any request made since the trap was set failed (a round trip,
  // unless the server has already answered everything).
  bool Failed();

 private:
  ::Display* display_;
  XErrorTrap* outer_;
  int errors_ = 0;
  XErrorHandler previous_ = nullptr;
  static int Count(::Display* display, XErrorEvent* event);
};

// The errors of a run of requests, learned as they come back, without a
// round trip: for requests whose answer is not waited for (a frame's put),
// whose errors the next frame looks at. Errors of the watched requests go
// here, whatever trap is set when they arrive.
class XRequestWatch {
 public:
  XRequestWatch() = default;
  ~XRequestWatch();
  XRequestWatch(const XRequestWatch&) = delete;
  XRequestWatch& operator=(const XRequestWatch&) = delete;

  // The requests made from now until End are watched (the errors of the
  // ones watched before are forgotten).
  void Begin(::Display* display);
  void End();
  // Whether the server is known to have handled every watched request (no
  // round trip: from the answers and events read so far).
  bool Answered() const;
  // Whether any watched request failed, of those answered so far.
  bool Failed() const { return errors_ != 0; }

 private:
  friend int CountWatchedError(::Display* display, XErrorEvent* event);
  ::Display* display_ = nullptr;
  unsigned long first_ = 0, end_ = 0;  // serials first .. end - 1; end 0 while open
  int errors_ = 0;
  XRequestWatch* next_ = nullptr;
};

// Counts `event` for the watch its request belongs to; 0 when there is none.
int CountWatchedError(::Display* display, XErrorEvent* event);

// A window's structure events (a new size, its end) may be taken from the
// queue by its display or by its owner's watch: whichever takes one notes
// it, and the owner asks. Nothing is allocated; a few windows are kept (a
// note beyond them is dropped, for the owner's regular look to find).
void NoteWindowChanged(::Window window);
// Whether `window` was noted since the last call for it.
bool TakeWindowChanged(::Window window);

}  // namespace nupe::platform_detail
