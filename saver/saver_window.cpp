#include "saver/saver_window.h"

#include <ctime>

#include "platform/screen.h"

namespace nupe {

SaverWindow::SaverWindow(TApplication& app, DisplayServices services, std::vector<MonitorDisplay> others)
    : app_(app), services_(std::move(services)), others_(std::move(others)) {
  services_.ProcessMessages = [this] { app_.ProcessMessages(); };
  services_.Terminate = [this] { app_.Terminate(); };
  for (MonitorDisplay& monitor : others_) {
    monitor.Services.ProcessMessages = services_.ProcessMessages;
    monitor.Services.Terminate = services_.Terminate;
  }
}

// Destroying the window is its destroy event: whatever is still held goes
// back (nothing, when FormClose or FormDestroy already gave it back).
SaverWindow::~SaverWindow() {
  FormDestroy();
  if (app_.OnIdle.Data == this) app_.OnIdle = TIdleEvent{};
}

void SaverWindow::FormCreate() {
  // A close that arrives in the messages processed below waits until the
  // set-up has stopped: the set-up goes on using the objects a close gives
  // back.
  struct Creating {
    bool& flag;
    explicit Creating(bool& f) : flag(f) { flag = true; }
    ~Creating() { flag = false; }
  } creating{creating_};
  State.Options = LoadSaverSettings(ScreenWidth(), ScreenHeight(), State.Mode);
  State.Rng.SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
  State.FrameCount = 0;
  State.Active = false;
  StartCrowd(State.Figures, State.Params(), State.Rng);
  StartOtherCrowds(State, others_);
  // No keyboard text input and no pointer over the saver, ever.
  WINNLSEnableIME(0, false);
  ShowCursor(false);
  State.Display.DirectDrawObject = nullptr;
  SetUpSaverDisplay(State, 0, services_, others_);
  app_.ProcessMessages();
  creating_ = false;
  if (closePending_) {
    CloseRequest();
    return;
  }
  if (State.Active) {
    AttachIdle();
  } else {
    app_.Terminate();  // the set-up has shown its error box
  }
}

void SaverWindow::FormKeyDown(std::uint16_t, std::uint32_t) {
  if (State.FrameCount >= kFirstEndingFrame) app_.Terminate();
}

void SaverWindow::FormMouseDown(TMouseButton, std::uint32_t, std::int32_t, std::int32_t) {
  // With Topple the buttons topple and raise the crowd instead.
  if (!State.Options.Topple && State.FrameCount >= kFirstEndingFrame) app_.Terminate();
}

void SaverWindow::FormClose() {
  State.Active = false;  // a frame running the messages below draws nothing more
  app_.ProcessMessages();
  ReleaseDisplay();
}

void SaverWindow::FormDestroy() {
  State.Active = false;
  ReleaseDisplay();
}

void SaverWindow::WMSysCommand(TMessage& message) {
  // The system asks to start its screen saver: not while this one runs.
  if ((message.WParam & 0xFFF0u) == SC_SCREENSAVE) {
    message.Result = 0;
    return;
  }
  DefaultSysCommand(message);
}

void SaverWindow::ReleaseDisplay() { ReleaseSaverDisplay(State); }

// Closing the main window ends the application.
void SaverWindow::CloseRequest() {
  if (creating_) {
    closePending_ = true;
    return;
  }
  closePending_ = false;
  FormClose();
  app_.Terminate();
}

void SaverWindow::DetachIdle() { app_.OnIdle = TIdleEvent{}; }
void SaverWindow::AttachIdle() { app_.OnIdle = TIdleEvent{&SaverWindow::AppIdleEvent, this}; }

void SaverWindow::AppIdleEvent(void* self, bool& done) {
  auto* form = static_cast<SaverWindow*>(self);
  AppIdle(form->State, *form, done);
}

PointerState SaverWindow::ReadPointer() {
  PointerState pointer;
  pointer.At = State.MousePin;  // a pointer that cannot be read has not moved
  nupe::ReadPointer(pointer);
  return pointer;
}

void SaverWindow::SetCursorPos(std::int32_t x, std::int32_t y) { nupe::SetCursorPos(x, y); }
void SaverWindow::Sleep(std::uint32_t milliseconds) { nupe::Sleep(milliseconds); }
void SaverWindow::ProcessMessages() { app_.ProcessMessages(); }
void SaverWindow::Terminate() { app_.Terminate(); }

}  // namespace nupe
