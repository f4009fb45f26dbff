#include "saver/saver_window.h"

#include "platform/clock.h"
#include "settings/color.h"

namespace nupe {

namespace {
// How often the loop looks for monitors that came or went.
constexpr std::uint64_t kMonitorLookInterval = 1000;  // ms
}  // namespace

SaverWindow::SaverWindow(InputOpener openInput, DisplayServices services, std::int32_t screenWidth,
                         std::int32_t screenHeight, std::vector<MonitorDisplay> others, MonitorWatch watch)
    : openInput_(std::move(openInput)), services_(std::move(services)), screenWidth_(screenWidth),
      screenHeight_(screenHeight), others_(std::move(others)), watch_(std::move(watch)), shown_(watch_.Start) {}

SaverWindow::~SaverWindow() { Close(); }

bool SaverWindow::Create() {
  State.Options = LoadSaverSettings(screenWidth_, screenHeight_, State.Mode);
  State.Scale = FigureScaleFor(services_, State.Mode);
  State.Rng.SeedRandom(CalendarSeconds());
  State.FrameCount = 0;
  State.Active = false;
  // The first pauses count from the program's start: the set-up below is
  // made in their time.
  State.PausesFrom = ProgramStartMilliseconds();
  StartCrowd(State.Figures, State.Params(), State.Rng);
  StartOtherCrowds(State, others_);
  // No keyboard text input and no pointer over the saver, ever; the
  // system's own screen saver held off.
  if (openInput_) input_ = openInput_();
  SetUpSaverDisplay(State, services_, others_);
  return State.Active;
}

void SaverWindow::Run() {
  while (!ended_) {
    TakeInput();
    if (ended_) break;
    if (watch_.Now && SteadyMilliseconds() >= nextLook_) {
      FollowMonitors();
      nextLook_ = SteadyMilliseconds() + kMonitorLookInterval;
    }
    RunFrame(State, *this);
  }
}

namespace {

bool SameMonitor(const Monitor& a, const Monitor& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

bool Listed(const std::vector<Monitor>& list, const Monitor& m) {
  for (const Monitor& n : list)
    if (SameMonitor(n, m)) return true;
  return false;
}

}  // namespace

void SaverWindow::FollowMonitors() {
  if (!watch_.Now || shown_.size() != State.Others.size() + 1) return;
  const std::vector<Monitor> now = watch_.Now();
  if (now.empty()) return;
  // The crowds of monitors gone, the further ones first; the primary's place
  // goes to the next crowd, which keeps its own size.
  for (std::size_t i = shown_.size(); i-- > 1;) {
    if (Listed(now, shown_[i])) continue;
    ReleaseDisplay(State.Others[i - 1].Display);
    State.Others.erase(State.Others.begin() + static_cast<std::ptrdiff_t>(i - 1));
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  bool primaryGone = !Listed(now, shown_.front());
  if (primaryGone && !State.Others.empty()) {
    ReleaseDisplay(State.Display);
    static_cast<MonitorCrowd&>(State) = std::move(State.Others.front());
    State.Others.erase(State.Others.begin());
    shown_.erase(shown_.begin());
    primaryGone = false;
  }
  // A crowd for every monitor that came, after the others, drawn from the
  // one generator; over the background colour, since the desktop was read
  // before the saver covered it. A monitor whose display cannot be set up
  // is left without one.
  for (const Monitor& m : now) {
    if (Listed(shown_, m) || !watch_.ServicesFor) continue;
    DisplayServices services = watch_.ServicesFor(m);
    const COLORREF background = ColorToRGB(State.Options.BackgroundColor);
    services.CaptureScreen = [m, background] {
      TBitmap picture(m.Width, m.Height, pf32bit);
      picture.Canvas().Brush.Color = background;
      picture.Canvas().FillRect(Rect{0, 0, m.Width, m.Height});
      return picture;
    };
    // Made where it is kept: a crowd with its frame history is far too big
    // for the stack.
    MonitorCrowd& crowd = State.Others.emplace_back();
    crowd.Mode = DisplayMode{m.Width, m.Height, State.Mode.Depth};
    crowd.Scale = FigureScaleFor(services, crowd.Mode);
    StartCrowd(crowd.Figures, crowd.Params(State.Options), State.Rng);
    if (!SetUpDisplay(crowd.Mode, State.Options, crowd.Display, services, crowd.Scale)) {
      ReleaseDisplay(crowd.Display);
      State.Others.pop_back();
      continue;
    }
    if (primaryGone) {
      // The only monitor went: the new one takes its place.
      ReleaseDisplay(State.Display);
      static_cast<MonitorCrowd&>(State) = std::move(State.Others.back());
      State.Others.pop_back();
      shown_.front() = m;
      primaryGone = false;
    } else {
      shown_.push_back(m);
    }
  }
}

void SaverWindow::Close() {
  State.Active = false;
  ReleaseSaverDisplay(State);
  input_.reset();
}

void SaverWindow::TakeInput() {
  if (!input_) return;
  InputEvent event;
  while (!ended_ && input_->Poll(event)) OnInput(event);
}

void SaverWindow::OnInput(const InputEvent& event) {
  switch (event.What) {
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Wheel:
      if (State.FrameCount >= kFirstEndingFrame) End();
      break;
    case InputEvent::Kind::Button:
      // With Topple the buttons topple and raise the crowd instead.
      if (!State.Options.Topple && State.FrameCount >= kFirstEndingFrame) End();
      break;
    case InputEvent::Kind::Close:
    case InputEvent::Kind::Quit: End(); break;
    case InputEvent::Kind::Motion: break;  // the frame reads the pointer, which follows it
  }
}

bool SaverWindow::ReadPointer(PointerState& pointer) { return input_ && input_->ReadPointer(pointer); }

void SaverWindow::MovePointer(Point at) {
  if (input_) input_->MovePointer(at);
}

void SaverWindow::Pause(std::uint32_t milliseconds) {
  if (!input_) {
    SleepMilliseconds(milliseconds);
    return;
  }
  // The whole pause is waited out, the input handled as it comes; once the
  // saver has ended there is nothing left to wait for.
  const std::uint64_t until = SteadyMilliseconds() + milliseconds;
  for (;;) {
    TakeInput();
    const std::uint64_t now = SteadyMilliseconds();
    if (ended_ || now >= until) break;
    input_->Wait(static_cast<std::uint32_t>(until - now));
  }
}

}  // namespace nupe
