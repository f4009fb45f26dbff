// DirectDraw's display on SDL2 and X11: a borderless SDL window over one
// monitor (the primary, unless asked for another) at its size, for the
// saver's input, and the frames shown in it by a WindowPresenter, which
// sends the X server only what changed, scaled with its aspect kept. No
// renderer is made: nothing of OpenGL is loaded. The monitor's own mode is
// never changed.
//
// The window is override-redirect: no window manager frames, moves, lists or
// stacks it, so it covers panels and docks (which some keep above full-screen
// windows: xfwm4 keeps a panel in the "above" layer over them). Such a window
// gets no focus, so the primary monitor's takes the keyboard and the pointer:
// every key and click reaches it whatever has the focus, the pointer stays
// on the primary monitor, and the focus is where it was when the saver ends.
// The other monitors' windows only show their frames.
#include <SDL.h>
#include <SDL_syswm.h>

#include <memory>
#include <optional>

#include "platform/ddraw.h"
#include "platform/ddraw_monitor.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_presenter.h"
#include "platform/x11/ddraw_view.h"
#include "platform/ddraw_window.h"
#include "platform/screen.h"
#include "platform/x11/sdl_video.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_presenter.h"

namespace nupe {

namespace platform_detail {

namespace {

class SdlPresenter;
SdlPresenter* g_current = nullptr;  // the primary monitor's display, for ddraw_view.h

// A display with no refresh rate of its own (Xvfb's) is paced as a common
// monitor is.
constexpr double kDefaultRefreshRate = 60.0;

// Where the keyboard's focus is (a window, PointerRoot or None), to give it
// back when the saver ends.
::Window FocusNow() {
  ::Window focus = None;
  int revert = 0;
  if (::Display* display = XConnection()) XGetInputFocus(display, &focus, &revert);
  return focus;
}

// The focus goes back where it was, if that window is still there to take it.
void GiveFocusBack(::Window focus) {
  ::Display* display = XConnection();
  if (display == nullptr) return;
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

class SdlPresenter final : public Presenter {
 public:
  SdlPresenter(const Monitor& monitor, std::optional<std::vector<DisplaySetting>> modes, bool paced)
      : monitor_(monitor), modes_(std::move(modes)), paced_(paced) {}
  ~SdlPresenter() override { Leave(); }

  DisplaySetting Desktop() const override { return {monitor_.Width, monitor_.Height, ScreenDepth()}; }

  std::vector<DisplaySetting> Modes() const override {
    if (modes_) return *modes_;
    if (!monitor_.Primary) return {};  // its desktop size alone
    std::vector<DisplaySetting> list;
    DisplaySetting s;
    for (std::uint32_t i = 0; EnumDisplaySettings(i, s); ++i) list.push_back(s);
    return list;
  }

  HRESULT Enter(WindowId /*window*/, std::int32_t width, std::int32_t height, TPixelFormat format) override {
    if (!window_) {
      if (monitor_.Width <= 0 || monitor_.Height <= 0) return DDERR_GENERIC;
      if (monitor_.Primary) focusBefore_ = FocusNow();
      // Placed and sized by hand: no window manager places it, and without
      // one the full-screen flags alone would not resize it.
      SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
      SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
      window_ = SDL_CreateWindow("メイン", monitor_.X, monitor_.Y, monitor_.Width, monitor_.Height,
                                 SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
      SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0");
      if (!window_) return DDERR_GENERIC;
      SDL_RaiseWindow(window_);
      // The focus, and with it (SDL grabs only for a focused window) the
      // keyboard and the pointer: the primary's alone, since one window
      // can hold them.
      if (monitor_.Primary) {
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        SDL_SetWindowMouseGrab(window_, SDL_TRUE);
        SDL_SetWindowInputFocus(window_);
      }
      if (!shower_.Open(WindowHandle(), nullptr)) {
        Leave();
        return DDERR_UNSUPPORTEDMODE;  // a screen whose pixels we cannot make
      }
      SDL_DisplayMode mode;
      const double rate = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                            : kDefaultRefreshRate;
      shower_.SetPacing(paced_ ? rate : 0.0);
      if (monitor_.Primary) g_current = this;
    }
    width_ = width;
    height_ = height;
    return shower_.Enter(width, height, format);
  }

  HRESULT Present(const PixelBuffer& frame, const Rect* changed, std::size_t count) override {
    if (!window_) return DDERR_SURFACELOST;
    return shower_.Present(frame, changed, count);
  }

  bool Lost() const override { return !window_ || shower_.Lost(); }

  HRESULT Restore() override {
    if (!window_) return DDERR_SURFACELOST;
    return shower_.Restore();
  }

  void Leave() override {
    if (g_current == this) g_current = nullptr;
    shower_.Close();
    if (window_) {
      LetGo();
      SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
  }

  // Out of the way of a box: hidden, the keyboard and the pointer given back.
  void StepAside() {
    if (!window_) return;
    LetGo();
    SDL_HideWindow(window_);
  }

  void Lose() override { shower_.Lose(); }

  std::uintptr_t WindowHandle() const {
    if (!window_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uintptr_t>(info.info.x11.window);
  }

  bool View(DirectDrawViewInfo& view) const {
    if (!window_) return false;
    view.WindowId = SDL_GetWindowID(window_);
    view.ModeWidth = width_;
    view.ModeHeight = height_;
    const Rect shown = shower_.Shown();
    view.ShownX = shown.left;
    view.ShownY = shown.top;
    view.ShownWidth = shown.right - shown.left;
    view.ShownHeight = shown.bottom - shown.top;
    return true;
  }

 private:
  // Gives back the keyboard, the pointer and the focus.
  void LetGo() {
    if (!monitor_.Primary) return;
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    SDL_SetWindowMouseGrab(window_, SDL_FALSE);
    GiveFocusBack(focusBefore_);
  }

  Monitor monitor_;
  std::optional<std::vector<DisplaySetting>> modes_;
  bool paced_;
  SDL_Window* window_ = nullptr;
  ::Window focusBefore_ = None;
  WindowPresenter shower_;
  std::int32_t width_ = 0, height_ = 0;
};

// `monitor`: the primary monitor when not given.
HRESULT CreateOnScreen(std::optional<Monitor> monitor, std::optional<std::vector<DisplaySetting>> modes, bool paced,
                       IDirectDraw** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!EnsureSdlVideo(nullptr)) return DDERR_GENERIC;
  return CreateDirectDrawObject(
      std::make_unique<SdlPresenter>(monitor ? *monitor : PrimaryMonitor(), std::move(modes), paced), object);
}

}  // namespace

bool CurrentDirectDrawView(DirectDrawViewInfo& view) { return g_current && g_current->View(view); }

}  // namespace platform_detail

std::uintptr_t DirectDrawWindowHandle() {
  return platform_detail::g_current ? platform_detail::g_current->WindowHandle() : 0;
}

std::uintptr_t DirectDrawBoxOwner() {
  if (platform_detail::g_current) platform_detail::g_current->StepAside();
  return 0;
}

HRESULT DirectDrawCreate(void* driverGuid, IDirectDraw** object, void* outer) {
  if (driverGuid || outer) {
    if (object) *object = nullptr;
    return DDERR_INVALIDPARAMS;
  }
  return platform_detail::CreateOnScreen(std::nullopt, std::nullopt, true, object);
}

HRESULT DirectDrawCreateOnMonitor(const Monitor& monitor, IDirectDraw** object) {
  return platform_detail::CreateOnScreen(monitor, std::nullopt, monitor.Primary, object);
}

HRESULT DirectDrawCreateWithModes(const std::vector<DisplaySetting>& modes, IDirectDraw** object) {
  return platform_detail::CreateOnScreen(std::nullopt, modes, true, object);
}

HRESULT DirectDrawCreateUnpaced(const std::vector<DisplaySetting>& modes, IDirectDraw** object) {
  return platform_detail::CreateOnScreen(std::nullopt, modes.empty() ? std::nullopt : std::optional(modes), false,
                                         object);
}

HRESULT DirectDrawCreateUnpacedOnMonitor(const Monitor& monitor, IDirectDraw** object) {
  return platform_detail::CreateOnScreen(monitor, std::nullopt, false, object);
}

}  // namespace nupe
