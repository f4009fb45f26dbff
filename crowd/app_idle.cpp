#include "crowd/app_idle.h"

#include <cstdlib>

#include "platform/app.h"

namespace nupe {

namespace {

constexpr std::int32_t kLastCountedFrame = 50;
constexpr std::int32_t kSteadyFrameCount = 100;
constexpr std::int32_t kFirstDrawnFrame = 3;    // frames are drawn while FrameCount > 2
constexpr std::int32_t kFirstEndingFrame = 11;  // movement ends the saver while FrameCount > 10
constexpr std::int32_t kStillMovement = 2;      // a Quake up to this never ends the saver

// Step 2: the pin is taken once, at the centre of the screen with Jishin.
void PinPointer(SaverState& s, FrameHost& host) {
  if (s.Options.Jishin) host.SetCursorPos(s.Mode.W / 2, s.Mode.H / 2);
  s.MousePin = host.GetCursorPos();
}

// Step 4: the movement since the last drawn frame; the pointer goes back.
MouseShake ReadPointer(SaverState& s, FrameHost& host) {
  s.MouseNow = host.GetCursorPos();
  host.SetCursorPos(s.MousePin.x, s.MousePin.y);
  return ShakeOf(s.MouseNow, s.MousePin);
}

// Step 6: right button first, then left.
FrameInput ReadButtons(const SaverState& s, FrameHost& host, std::int32_t quake) {
  FrameInput input;
  input.Quake = quake;
  input.RiseButton = host.ButtonDown(VK_RBUTTON) && s.Options.Korobu;
  input.FallButton = host.ButtonDown(VK_LBUTTON) && s.Options.Korobu;
  return input;
}

bool DesktopCoversFrame(const SaverState& s, const MouseShake& shake) {
  return s.Options.Desktop && !(shake.Quake > 0 && s.Options.Jishin && (shake.ShakeX != 0 || shake.ShakeY != 0));
}

// Step 7. A background that the desktop copy then covers completely is not
// laid down: the frame comes out the same.
bool CopyBackground(const SaverState& s, const MouseShake& shake) {
  if (DesktopCoversFrame(s, shake)) return true;
  RECT whole{0, 0, s.Mode.W, s.Mode.H};
  return s.Display.BackBuffer->BltFast(0, 0, s.Display.BackgroundSurface, &whole, DDBLTFAST_WAIT) == DD_OK;
}

// Step 8: the desktop copy, shifted by the shake with Jishin.
bool CopyDesktop(const SaverState& s, const MouseShake& shake) {
  if (!s.Options.Desktop) return true;
  RECT source{0, 0, s.Mode.W, s.Mode.H};
  std::int32_t x = 0, y = 0;
  if (shake.Quake > 0 && s.Options.Jishin) {
    if (shake.ShakeX > 0) {
      source.right -= shake.ShakeX;
      x = shake.ShakeX;
    } else {
      source.left = -shake.ShakeX;
    }
    if (shake.ShakeY > 0) {
      source.bottom -= shake.ShakeY;
      y = shake.ShakeY;
    } else {
      source.top = -shake.ShakeY;
    }
  }
  return s.Display.BackBuffer->BltFast(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                       s.Display.DesktopSurface, &source, DDBLTFAST_WAIT) == DD_OK;
}

// Step 18.
void CountFrame(SaverState& s) {
  if (s.FrameCount < kLastCountedFrame && s.Active) {
    ++s.FrameCount;
  } else if (s.FrameCount >= kLastCountedFrame) {
    s.FrameCount = kSteadyFrameCount;
  }
}

}  // namespace

CrowdParams SaverState::Params() const {
  return CrowdParams{Mode.W, Mode.H, Options.Houkou, FigureCountInRange(Options.Count)};
}

DrawTarget SaverState::Target() const {
  return DrawTarget{Display.BackBuffer, Display.AtlasSurface, Display.DirectDrawObject != nullptr, Mode.W, Mode.H};
}

MouseShake ShakeOf(POINT now, POINT pin) {
  const std::int32_t dx = now.x - pin.x;
  const std::int32_t dy = now.y - pin.y;
  return MouseShake{dx / 2, dy / 2, std::abs(dx) + std::abs(dy)};
}

bool ComposeFrame(SaverState& s, const MouseShake& shake, const FrameInput& input) {
  bool ok = CopyBackground(s, shake);                    // 7
  if (!CopyDesktop(s, shake)) ok = false;                // 8
  const DrawTarget target = s.Target();
  StepCrowd(s.Figures, s.Params(), input, s.Rng,         // 9–12
            [&](const Figure& figure) {
              if (!DrawSnore(target, figure, shake.ShakeX, shake.ShakeY)) ok = false;
            });
  if (!DrawFigures(target, s.Figures, s.Params().Count)) ok = false;  // 13
  return ok;
}

void PresentFrame(SaverState& s, FrameHost& host) {
  HRESULT result;
  do {
    result = s.Display.PrimarySurface->Flip(nullptr, 0);
  } while (result == DDERR_WASSTILLDRAWING);
  if (result == DD_OK) return;
  if (result == DDERR_SURFACELOST) {
    // A failed restore only loses this frame; the next frame's copies then
    // fail and end the saver.
    if (s.Display.PrimarySurface->Restore() == DD_OK) host.Terminate();
    return;
  }
  host.Terminate();
}

void AppIdle(SaverState& s, FrameHost& host, bool& Done) {
  host.DetachIdle();                                                    // 1
  if (s.FrameCount == 1) PinPointer(s, host);                           // 2
  if (s.FrameCount >= kFirstDrawnFrame && s.Active) {                   // 3
    const MouseShake shake = ReadPointer(s, host);                      // 4
    if (shake.Quake > kStillMovement && !s.Options.Jishin &&
        s.FrameCount >= kFirstEndingFrame) {                            // 5
      host.Terminate();
      return;
    }
    const FrameInput input = ReadButtons(s, host, shake.Quake);         // 6
    if (!ComposeFrame(s, shake, input)) host.Terminate();               // 7–13
    PresentFrame(s, host);                                              // 14, 15
  }
  host.Sleep(static_cast<std::uint32_t>(SpeedInRange(s.Options.Speed)) * 10u);  // 16
  host.ProcessMessages();                                               // 17
  CountFrame(s);                                                        // 18
  host.AttachIdle();                                                    // 19
  Done = false;                                                         // 20
}

}  // namespace nupe
