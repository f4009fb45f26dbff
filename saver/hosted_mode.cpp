#include "saver/hosted_mode.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "display/atlas.h"
#include "platform/hosted_window.h"
#include "platform/quit_signals.h"
#include "saver/frame.h"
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
      if (ended_) break;
      if (resize_) {
        resize_ = false;
        if (!GetHostedWindowInfo(window_, info)) break;
        SetUp(info);
        continue;
      }
      if (State.Active) {
        RunFrame(State, *this);
      } else {
        WaitForHostedWindow(window_, kIdleWait);
        TakeMessages();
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
    State.Mode = DisplayMode{info.Width, info.Height, info.Depth};
    State.FrameCount = 0;
    State.Active = false;
    StartCrowd(State.Figures, State.Params(), State.Rng);
    SetUpSaverDisplay(State, Services());
  }

  DisplayServices Services() {
    DisplayServices s;
    s.OpenDisplay = [this] { return OpenWindowDisplay(window_); };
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
    s.ShowFailure = [this](WindowId, const std::string& text, const std::string&) { failure_ = text; };
    return s;
  }

  // FrameHost. The manager owns the pointer: for the frame routine it never
  // moves and no button is ever down, so nothing shakes, topples or ends.
  bool ReadPointer(PointerState&) override { return false; }
  void MovePointer(Point) override {}
  void Pause(std::uint32_t milliseconds) override {
    WaitForHostedWindow(window_, milliseconds);
    TakeMessages();
  }
  void End() override { ended_ = true; }

  // What happened to the run meanwhile: a quit request or the window gone
  // ends it; a new size sets it up again once the frame in progress is over.
  void TakeMessages() {
    if (QuitRequested()) {
      End();
      return;
    }
    HostedWindowInfo now;
    if (!GetHostedWindowInfo(window_, now)) {
      End();
      return;
    }
    if (now.Width != State.Mode.W || now.Height != State.Mode.H) resize_ = true;
  }

  SaverState State;
  WindowId window_;
  bool wantsDesktop_;
  bool ended_ = false;
  bool resize_ = false;
  std::string failure_;
};

}  // namespace

int RunHostedMode(WindowId window, const Settings& settings, std::string& error) {
  auto run = std::make_unique<HostedRun>(window, settings);
  return run->Run(error);
}

}  // namespace nupe
