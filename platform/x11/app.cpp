#include "platform/app.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/x11/ddraw_view.h"
#include "platform/exception.h"
#include "platform/mode_viewport.h"
#include "platform/quit_signals.h"
#include "platform/x11/sdl_video.h"
#include "platform/x11/x11_connection.h"

namespace nupe {

namespace {

// The pointer is read on our own connection: SDL's global mouse state is
// only as fresh as the last motion event it saw, XQueryPointer asks the
// server.
struct PointerConnection {
  ::Display* display = nullptr;
  Window root = 0;
  int saverEventBase = -1;  // MIT-SCREEN-SAVER events, when the server has it
};

PointerConnection& Pointer() {
  static PointerConnection connection;
  if (connection.display == nullptr) {
    connection.display = platform_detail::XConnection();
    if (connection.display != nullptr) connection.root = DefaultRootWindow(connection.display);
  }
  return connection;
}

using platform_detail::ModeViewport;

// Where the mode in use lies on the desktop: one set by hand, else the
// DirectDraw display's, else none (mode and desktop pixels the same).
bool CurrentViewport(ModeViewport& out) {
  if (platform_detail::HandSetViewport().set) {
    out = platform_detail::HandSetViewport();
    return true;
  }
  platform_detail::DirectDrawViewInfo view;
  if (!platform_detail::CurrentDirectDrawView(view)) return false;
  int wx = 0, wy = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(view.WindowId)) SDL_GetWindowPosition(window, &wx, &wy);
  out = ModeViewport{true, view.ModeWidth, view.ModeHeight,
                     Rect{wx + view.ShownX, wy + view.ShownY, wx + view.ShownX + view.ShownWidth,
                          wy + view.ShownY + view.ShownHeight}};
  return true;
}

Point ToMode(Point desktop) {
  ModeViewport v;
  return CurrentViewport(v) ? DesktopToMode(desktop, v.modeWidth, v.modeHeight, v.viewport) : desktop;
}


bool QueryPointer(int* rootX, int* rootY, unsigned* mask) {
  PointerConnection& c = Pointer();
  if (c.display == nullptr) return false;
  Window rootReturn = 0, child = 0;
  int winX = 0, winY = 0;
  return XQueryPointer(c.display, c.root, &rootReturn, &child, rootX, rootY, &winX, &winY, mask) == True;
}

std::uint32_t ShiftOf(Uint16 mod) {
  std::uint32_t shift = 0;
  if (mod & KMOD_SHIFT) shift |= ssShift;
  if (mod & KMOD_ALT) shift |= ssAlt;
  if (mod & KMOD_CTRL) shift |= ssCtrl;
  return shift;
}

std::uint32_t ButtonShift(Uint32 buttons) {
  std::uint32_t shift = 0;
  if (buttons & SDL_BUTTON_LMASK) shift |= ssLeft;
  if (buttons & SDL_BUTTON_RMASK) shift |= ssRight;
  if (buttons & SDL_BUTTON_MMASK) shift |= ssMiddle;
  return shift;
}

// A Windows-style virtual key: letters and digits as their upper-case
// character, anything else as its keyboard scan code.
std::uint16_t VirtualKey(const SDL_Keysym& key) {
  if (key.sym >= 'a' && key.sym <= 'z') return static_cast<std::uint16_t>(key.sym - 'a' + 'A');
  if (key.sym >= '0' && key.sym <= '9') return static_cast<std::uint16_t>(key.sym);
  return static_cast<std::uint16_t>(key.scancode);
}

int g_cursorCount = 0;

}  // namespace

void DefaultSysCommand(TMessage& message) {
  // Passed on, the request to start the screen saver is granted.
  if ((message.WParam & 0xFFF0u) == SC_SCREENSAVE) SDL_EnableScreenSaver();
  message.Result = 0;
}

TApplication::TApplication() {
  // Buffers the size of a frame (the screen's picture while the display is
  // set up) go back to the system when they are freed, instead of staying
  // with the allocator for the whole run.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // The saver takes no text (its input method is switched off), so Xlib's
  // input method need not read the locale's compose table nor reach an
  // input-method server: a tenth of the start, or more.
  setenv("XMODIFIERS", "@im=none", 1);
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // SDL's video asks the session's message bus for the screen saver and the
  // input method. Where there is no bus, libdbus would start one of its own
  // (dbus-launch, a daemon that outlives the saver, and a tenth of a second
  // of the start): ask for it where a session's bus lives, and do without.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string bus = std::string("unix:path=") + (runtime && *runtime ? runtime : "/nonexistent") + "/bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 0);
  }
  std::string error;
  if (!platform_detail::EnsureSdlVideo(&error)) throw Exception(error);
}

TApplication::~TApplication() {
  if (window_ != nullptr) SetSaverWindow(nullptr);
}

void TApplication::SetSaverWindow(TSaverWindowEvents* window) {
  window_ = window;
  PointerConnection& c = Pointer();
  if (window != nullptr) {
    // The system's screen saver stays off while the saver window swallows
    // its start request; should it come on all the same (a forced start),
    // the request goes to the window.
    SDL_DisableScreenSaver();
    int errorBase = 0;
    if (c.display != nullptr && c.saverEventBase < 0 &&
        XScreenSaverQueryExtension(c.display, &c.saverEventBase, &errorBase)) {
      XScreenSaverSelectInput(c.display, c.root, ScreenSaverNotifyMask);
      XFlush(c.display);
    }
  } else {
    SDL_EnableScreenSaver();
    if (c.display != nullptr && c.saverEventBase >= 0) {
      XScreenSaverSelectInput(c.display, c.root, 0);
      XFlush(c.display);
      c.saverEventBase = -1;
    }
  }
}

// Screen-saver notices from the X server become SC_SCREENSAVE for the
// window; if it swallows the request, the server's saver is turned off again.
static void HandleScreenSaverNotices(TSaverWindowEvents* window) {
  PointerConnection& c = Pointer();
  if (c.display == nullptr) return;
  while (XPending(c.display) > 0) {
    XEvent event;
    XNextEvent(c.display, &event);
    if (c.saverEventBase < 0 || event.type != c.saverEventBase + ScreenSaverNotify) continue;
    const auto& notice = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
    if (notice.state != ScreenSaverOn || window == nullptr) continue;
    TMessage message{WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0};
    window->SysCommand(message);
    if (!SDL_IsScreenSaverEnabled()) {
      XForceScreenSaver(c.display, ScreenSaverReset);
      XFlush(c.display);
    }
  }
}

bool TApplication::HandleMessage() {
  if (QuitRequested() && !quitDelivered_) {
    // Asked from outside to end (SIGTERM and the like): as if the window
    // had been closed.
    quitDelivered_ = true;
    if (window_ != nullptr) {
      window_->CloseRequest();
    } else {
      Terminate();
    }
    return true;
  }
  SDL_Event event;
  if (SDL_PollEvent(&event) == 0) return false;
  if (window_ == nullptr) return true;
  switch (event.type) {
    case SDL_KEYDOWN:
      window_->KeyDown(VirtualKey(event.key.keysym), ShiftOf(event.key.keysym.mod));
      break;
    case SDL_MOUSEBUTTONDOWN: {
      TMouseButton button;
      if (event.button.button == SDL_BUTTON_LEFT) {
        button = mbLeft;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        button = mbRight;
      } else if (event.button.button == SDL_BUTTON_MIDDLE) {
        button = mbMiddle;
      } else {
        break;
      }
      int wx = 0, wy = 0;
      if (SDL_Window* window = SDL_GetWindowFromID(event.button.windowID)) SDL_GetWindowPosition(window, &wx, &wy);
      const Point at = ToMode(Point{wx + event.button.x, wy + event.button.y});
      const Uint32 held = SDL_GetMouseState(nullptr, nullptr) | SDL_BUTTON(event.button.button);
      window_->MouseDown(button, ShiftOf(static_cast<Uint16>(SDL_GetModState())) | ButtonShift(held), at.x, at.y);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) window_->CloseRequest();
      break;
    case SDL_QUIT:  // the last window closed, or the process was asked to end
      window_->CloseRequest();
      break;
    default:
      break;
  }
  return true;
}

void TApplication::ProcessMessages() {
  while (HandleMessage()) {
  }
  HandleScreenSaverNotices(window_);
}

void TApplication::Terminate() { terminated_ = true; }

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle.Code(OnIdle.Data, done);
  HandleScreenSaverNotices(window_);
  if (done && !terminated_) {
    // Wait for the next message; wake now and then for the X server's
    // screen-saver notices, which come on a connection of their own.
    if (SDL_WaitEventTimeout(nullptr, 100) == 1) return;
  }
}

void TApplication::Run() {
  while (!terminated_) {
    if (!HandleMessage()) Idle();
  }
}

namespace {

// Where the pointer is, as last read or put, on the desktop and in mode
// pixels. In a scaled mode the mode position moves by the desktop pixels the
// pointer moved (relative motion), as a pointer moves on a screen really set
// to that mode; scaled down instead, a movement of a few pixels would shrink
// below the frame routine's rules.
struct PointerTrack {
  bool known = false;
  ModeViewport viewport;  // the one the positions were for
  Point desktop;
  Point mode;
};
PointerTrack g_pointer;

bool SameViewport(const ModeViewport& a, const ModeViewport& b) {
  return a.set == b.set && a.modeWidth == b.modeWidth && a.modeHeight == b.modeHeight &&
         a.viewport.left == b.viewport.left && a.viewport.top == b.viewport.top &&
         a.viewport.right == b.viewport.right && a.viewport.bottom == b.viewport.bottom;
}

bool OneToOne(const ModeViewport& v) {
  return v.viewport.right - v.viewport.left == v.modeWidth && v.viewport.bottom - v.viewport.top == v.modeHeight;
}

Point ModeOf(Point desktop, const ModeViewport& v) {
  if (!v.set) return desktop;
  if (OneToOne(v) || !g_pointer.known || !SameViewport(g_pointer.viewport, v))
    return DesktopToMode(desktop, v.modeWidth, v.modeHeight, v.viewport);
  const Point moved{g_pointer.mode.x + (desktop.x - g_pointer.desktop.x),
                    g_pointer.mode.y + (desktop.y - g_pointer.desktop.y)};
  // A pointer on the mode's picture stays on it; one off it (beyond the
  // bars, or on another monitor) moves freely, so that left still it reads
  // still.
  const bool on = g_pointer.mode.x >= 0 && g_pointer.mode.x < v.modeWidth && g_pointer.mode.y >= 0 &&
                  g_pointer.mode.y < v.modeHeight;
  if (!on) return moved;
  return Point{std::clamp(moved.x, 0, v.modeWidth - 1), std::clamp(moved.y, 0, v.modeHeight - 1)};
}

}  // namespace

bool ReadPointer(PointerState& state) {
  int x = 0, y = 0;
  unsigned mask = 0;
  if (!QueryPointer(&x, &y, &mask)) return false;
  ModeViewport v;
  if (!CurrentViewport(v)) v = ModeViewport{};
  const Point desktop{x, y};
  state.At = ModeOf(desktop, v);
  state.Left = (mask & Button1Mask) != 0;
  state.Right = (mask & Button3Mask) != 0;
  g_pointer = PointerTrack{true, v, desktop, state.At};
  return true;
}

bool GetCursorPos(Point* point) {
  PointerState state;
  if (point == nullptr || !ReadPointer(state)) return false;
  *point = state.At;
  return true;
}

bool SetCursorPos(std::int32_t x, std::int32_t y) {
  PointerConnection& c = Pointer();
  if (c.display == nullptr) return false;
  ModeViewport v;
  if (!CurrentViewport(v)) v = ModeViewport{};
  const Point desktop = v.set ? ModeToDesktop(Point{x, y}, v.modeWidth, v.modeHeight, v.viewport) : Point{x, y};
  // A pointer already there is left alone.
  const bool there = g_pointer.known && SameViewport(g_pointer.viewport, v) && g_pointer.desktop.x == desktop.x &&
                     g_pointer.desktop.y == desktop.y;
  if (!there) {
    XWarpPointer(c.display, 0, c.root, 0, 0, 0, 0, desktop.x, desktop.y);
    XFlush(c.display);
  }
  g_pointer = PointerTrack{true, v, desktop, Point{x, y}};
  return true;
}

std::int16_t GetKeyState(std::int32_t virtualKey) {
  PointerState state;
  if (!ReadPointer(state)) return 0;
  const bool down = (virtualKey == VK_LBUTTON && state.Left) || (virtualKey == VK_RBUTTON && state.Right);
  return down ? static_cast<std::int16_t>(0x8000) : 0;
}

std::int32_t ShowCursor(bool show) {
  g_cursorCount += show ? 1 : -1;
  if (platform_detail::EnsureSdlVideo(nullptr)) SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_cursorCount;
}

bool WINNLSEnableIME(std::uintptr_t, bool enable) {
  if (!platform_detail::EnsureSdlVideo(nullptr)) return false;
  const bool was = SDL_IsTextInputActive() == SDL_TRUE;
  if (enable) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  return was;
}

void Sleep(std::uint32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace nupe
