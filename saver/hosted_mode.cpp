#include "saver/hosted_mode.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "display/atlas.h"
#include "platform/hosted_window.h"
#include "platform/quit_signals.h"
#include "saver/app_idle.h"
#include "saver/saver_state.h"

namespace nupe {

namespace {

// How long the loop waits when no frame routine is attached.
constexpr std::uint32_t kIdleWait = 100;  // ms

std::string WindowName(WindowId window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
  return text;
}

class HostedRun final : private FrameHost {
 public:
  HostedRun(WindowId window, const Settings& settings) : window_(window), wantsDesktop_(settings.DesktopBackground) {
    State.Options = settings;
  }
  ~HostedRun() { ReleaseSaverDisplay(State); }

  int Run(std::string& error) {
    HostedWindowInfo info;
    if (!GetHostedWindowInfo(window_, info)) {
      error = "no window " + WindowName(window_);
      return 1;
    }
    if (info.Depth == 0) {
      error = "window " + WindowName(window_) + " has " + std::to_string(info.ScreenDepth) +
              "-bit colour; Nupe draws in windows of 15, 16, 24 or 32 bits";
      return 1;
    }
    // A manager starts one saver per monitor in the same second: the window
    // mixed into the clock gives each its own crowd.
    const auto id = static_cast<std::uint64_t>(window_);
    State.Rng.SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)) ^
                         static_cast<std::uint32_t>((id ^ (id >> 32)) * 0x9E3779B1u));
    SetUp(info);
    for (;;) {
      if (!failure_.empty()) {
        error = failure_;
        return 1;
      }
      if (terminated_) break;
      if (resize_) {
        resize_ = false;
        if (!GetHostedWindowInfo(window_, info)) break;
        SetUp(info);
        continue;
      }
      bool done = true;
      if (idle_) AppIdle(State, *this, done);
      if (done && !terminated_ && !resize_) {
        WaitForHostedWindow(window_, kIdleWait);
        ProcessMessages();
      }
    }
    ReleaseSaverDisplay(State);
    return 0;
  }

 private:
  // The crowd and the surfaces, made again for the window's size: a new
  // crowd over the whole of it, the frames starting afresh.
  void SetUp(const HostedWindowInfo& info) {
    ReleaseSaverDisplay(State);
    idle_ = false;
    State.Mode = DisplayMode{info.Width, info.Height, info.Depth};
    State.FrameCount = 0;
    State.Active = false;
    StartCrowd(State.Figures, State.Params(), State.Rng);
    SetUpSaverDisplay(State, window_, Services());
    if (State.Active) AttachIdle();
  }

  DisplayServices Services() {
    DisplayServices s;
    s.CreateDirectDraw = [this](IDirectDraw** object) { return DirectDrawCreateInWindow(window_, object); };
    s.CaptureScreen = [this] {
      // The desktop is the manager's saved picture; without one, the
      // background colour stands in for it (by the time a saver starts, its
      // window covers the desktop). The picture is also the probe of the
      // frames' colours, so it comes in their format.
      TBitmap picture;
      State.Options.DesktopBackground = wantsDesktop_ && GetSavedDesktopPicture(window_, picture);
      if (State.Options.DesktopBackground) return picture;
      TPixelFormat format = pf32bit;
      PixelFormatOfDepth(State.Mode.Depth, format);
      return TBitmap(State.Mode.W, State.Mode.H, format);
    };
    s.LoadAtlasPicture = [](TBitmap& picture) { return LoadAtlasPicture(picture); };
    // No box: nobody sits in front of a manager's saver to dismiss one.
    s.MessageBox = [this](WindowId, const std::string& text, const std::string&, unsigned) {
      failure_ = text;
      return IDOK;
    };
    s.ProcessMessages = [this] { ProcessMessages(); };
    s.Terminate = [this] { Terminate(); };
    return s;
  }

  // FrameHost. The manager owns the pointer: for the frame routine it never
  // moves and no button is ever down, so nothing shakes, topples or ends.
  void DetachIdle() override { idle_ = false; }
  void AttachIdle() override { idle_ = true; }
  PointerState ReadPointer() override {
    PointerState still;
    still.At = State.MousePin;
    return still;
  }
  void SetCursorPos(std::int32_t, std::int32_t) override {}
  void Sleep(std::uint32_t milliseconds) override { WaitForHostedWindow(window_, milliseconds); }
  // The run's messages: a quit request or the window gone ends it; a new
  // size sets it up again once the frame (or the set-up) in progress is over.
  void ProcessMessages() override {
    if (QuitRequested()) {
      Terminate();
      return;
    }
    HostedWindowInfo now;
    if (!GetHostedWindowInfo(window_, now)) {
      Terminate();
      return;
    }
    if (now.Width != State.Mode.W || now.Height != State.Mode.H) resize_ = true;
  }
  void Terminate() override { terminated_ = true; }

  SaverState State;
  WindowId window_;
  bool wantsDesktop_;
  bool idle_ = false;
  bool terminated_ = false;
  bool resize_ = false;
  std::string failure_;
};

}  // namespace

int RunHostedMode(WindowId window, const Settings& settings, std::string& error) {
  auto run = std::make_unique<HostedRun>(window, settings);
  return run->Run(error);
}

}  // namespace nupe
