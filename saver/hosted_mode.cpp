#include "saver/hosted_mode.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "display/atlas.h"
#include "platform/clock.h"
#include "platform/hosted_window.h"
#include "platform/quit_signals.h"
#include "saver/frame.h"
#include "saver/saver_state.h"

namespace nupe {

namespace {

// How long the loop waits when no frame routine is attached.
constexpr std::uint32_t kIdleWait = 100;  // ms
// How often a running crowd's window is read though no event said it changed.
constexpr std::uint64_t kWindowCheckInterval = 1000;  // ms

std::string WindowName(WindowId window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
  return text;
}

class HostedRun final : private FrameHost {
 public:
  HostedRun(WindowId window, const Settings& settings, const std::function<void(const std::string&)>& say,
            const FigureScaleChoice& scale)
      : window_(window), wantsDesktop_(settings.DesktopBackground), say_(say), scale_(scale) {
    State.Options = settings;
  }
  ~HostedRun() { ReleaseSaverDisplay(State); }

  int Run(std::string& error) {
    HostedWindowInfo info;
    if (!GetHostedWindowInfo(window_, info)) {
      error = "no window " + WindowName(window_);
      return 1;
    }
    if (info.IsInputOnly) {
      error = "window " + WindowName(window_) + " is an input-only window, which nothing can be drawn in";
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
      if (!failure_.empty() || ended_) {
        // A set-up or a frame that failed while the window changed size is
        // not the end: the run starts again at the size it has now.
        if (QuitRequested()) break;
        if (!gone_ && Resized()) {
          failure_.clear();
          ended_ = false;
          resize_ = true;
        } else if (gone_ || failure_.empty()) {
          break;
        } else {
          error = failure_;
          return 1;
        }
      }
      if (resize_) {
        resize_ = false;
        if (!GetHostedWindowInfo(window_, info)) break;  // the one read of this set-up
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
  // The crowd and the surfaces, made again for the window as `info` read
  // it: a new crowd over the whole picture, the frames starting afresh.
  void SetUp(const HostedWindowInfo& info) {
    ReleaseSaverDisplay(State);
    shownFor_ = info;
    outOfMemory_ = false;
    State.Mode = DisplayMode{info.PictureWidth, info.PictureHeight, info.Depth};
    State.FrameCount = 0;
    State.Active = false;
    // The first pauses count from the program's start (from now for a set-up
    // again): the set-up below is made in their time.
    State.PausesFrom = setUpBefore_ ? SteadyMilliseconds() : ProgramStartMilliseconds();
    setUpBefore_ = true;
    // A change of the window between its reading and the display's watch is
    // looked for once the display watches it.
    checkDue_ = true;
    if (!toldLarger_ && (info.PictureWidth < info.Width || info.PictureHeight < info.Height)) {
      toldLarger_ = true;
      if (say_)
        say_("window " + WindowName(window_) + " is " + Size(info.Width, info.Height) +
             ": the crowd is drawn in its top-left " + Size(info.PictureWidth, info.PictureHeight) +
             " (the screen's size, " + Size(kLargestHostedPicture, kLargestHostedPicture) +
             " at most), black beside it");
    }
    const DisplayServices services = Services(info);
    State.Scale = FigureScaleFor(services, State.Mode);
    StartCrowd(State.Figures, State.Params(), State.Rng);
    SetUpSaverDisplay(State, services);
  }

  static std::string Size(std::int32_t width, std::int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
  }

  DisplayServices Services(const HostedWindowInfo& info) {
    DisplayServices s;
    s.OpenDisplay = [this, info] { return OpenWindowDisplay(window_, info); };
    // The window's pixels are its monitor's: auto goes by that monitor, not
    // by the window's own size.
    Monitor monitor{0, 0, info.Width, info.Height, true};
    if (scale_.Automatic) GetHostedWindowMonitor(window_, monitor);
    s.FigureScale = [choice = scale_, monitor](std::int32_t, std::int32_t) {
      return ChooseFigureScale(choice, monitor.Width, monitor.Height, monitor.WidthMm, monitor.HeightMm);
    };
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
    s.FailedWith = [this](DisplayStatus status) { outOfMemory_ = status == DisplayStatus::OutOfMemory; };
    s.ShowFailure = [this](WindowId, const std::string& text, const std::string&) {
      failure_ = outOfMemory_ ? "out of memory" : text;
    };
    return s;
  }

  // FrameHost. The manager owns the pointer: for the frame routine it never
  // moves and no button is ever down, so nothing shakes, topples or ends.
  bool ReadPointer(PointerState&) override { return false; }
  void MovePointer(Point) override {}
  void Pause(std::uint32_t milliseconds) override {
    if (WaitForHostedWindow(window_, milliseconds)) checkDue_ = true;
    TakeMessages();
  }
  void End() override { ended_ = true; }

  // Whether the window has another size than the last set-up read; false,
  // and gone_ set, when it is gone.
  bool Resized() {
    HostedWindowInfo now;
    if (!GetHostedWindowInfo(window_, now)) {
      gone_ = true;
      return false;
    }
    return now.Width != shownFor_.Width || now.Height != shownFor_.Height;
  }

  // What happened to the run meanwhile: a quit request or the window gone
  // ends it; a new size sets it up again once the frame in progress is over.
  // The window is read (a round trip) when its events say it changed, and
  // once a second in case they were missed.
  void TakeMessages() {
    if (QuitRequested()) {
      End();
      return;
    }
    const std::uint64_t now = SteadyMilliseconds();
    if (!checkDue_ && State.Active && now < nextCheck_) return;
    checkDue_ = false;
    nextCheck_ = now + kWindowCheckInterval;
    if (Resized()) resize_ = true;
    if (gone_) End();
  }

  SaverState State;
  WindowId window_;
  bool wantsDesktop_;
  std::function<void(const std::string&)> say_;
  FigureScaleChoice scale_;
  HostedWindowInfo shownFor_;  // the window as the last set-up read it
  bool ended_ = false;
  bool resize_ = false;
  bool gone_ = false;
  bool toldLarger_ = false;
  bool outOfMemory_ = false;
  bool setUpBefore_ = false;
  bool checkDue_ = true;         // the window's events say it changed
  std::uint64_t nextCheck_ = 0;  // when it is read all the same
  std::string failure_;
};

}  // namespace

int RunHostedMode(WindowId window, const Settings& settings, std::string& error,
                  const std::function<void(const std::string&)>& say, const FigureScaleChoice& scale) {
  auto run = std::make_unique<HostedRun>(window, settings, say, scale);
  return run->Run(error);
}

}  // namespace nupe
