#include "saver/saver_window.h"

#include "platform/clock.h"

namespace nupe {

SaverWindow::SaverWindow(InputOpener openInput, DisplayServices services, std::int32_t screenWidth,
                         std::int32_t screenHeight, std::vector<MonitorDisplay> others)
    : openInput_(std::move(openInput)), services_(std::move(services)), screenWidth_(screenWidth),
      screenHeight_(screenHeight), others_(std::move(others)) {}

SaverWindow::~SaverWindow() { Close(); }

bool SaverWindow::Create() {
  State.Options = LoadSaverSettings(screenWidth_, screenHeight_, State.Mode);
  State.Rng.SeedRandom(CalendarSeconds());
  State.FrameCount = 0;
  State.Active = false;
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
    RunFrame(State, *this);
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
      if (State.FrameCount >= kFirstEndingFrame) End();
      break;
    case InputEvent::Kind::Button:
      // With Topple the buttons topple and raise the crowd instead.
      if (!State.Options.Topple && State.FrameCount >= kFirstEndingFrame) End();
      break;
    case InputEvent::Kind::Close:
    case InputEvent::Kind::Quit: End(); break;
    case InputEvent::Kind::Wheel:
    case InputEvent::Kind::Motion: break;  // the pointer is read once a frame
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
