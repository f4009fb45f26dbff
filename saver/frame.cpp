#include "saver/frame.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"

namespace nupe {

namespace {

constexpr std::int32_t kFirstDrawnFrame = 3;  // frames are drawn while FrameCount > 2
constexpr std::int32_t kStillMovement = 2;    // a Quake up to this never ends the saver

// The pointer as the host reads it; one that cannot be read has not moved.
PointerState ReadPointer(const SaverState& s, FrameHost& host) {
  PointerState pointer;
  pointer.At = s.MousePin;
  host.ReadPointer(pointer);
  return pointer;
}

// The pin is taken once, at the centre of the screen with Earthquake.
void PinPointer(SaverState& s, FrameHost& host) {
  if (s.Options.Earthquake) host.MovePointer(Point{s.Mode.W / 2, s.Mode.H / 2});
  s.MousePin = ReadPointer(s, host).At;
}

// The movement since the last drawn frame; the pointer goes back to the pin.
MouseShake ReadMovement(SaverState& s, const PointerState& pointer, FrameHost& host) {
  s.MouseNow = pointer.At;
  host.MovePointer(s.MousePin);
  return ShakeOf(s.MouseNow, s.MousePin);
}

// The buttons, read with the pointer; they act only with Topple.
FrameInput ButtonInput(const SaverState& s, const PointerState& pointer, std::int32_t quake) {
  FrameInput input;
  input.Quake = quake;
  input.RiseButton = pointer.Right && s.Options.Topple;
  input.FallButton = pointer.Left && s.Options.Topple;
  return input;
}

bool DesktopCoversFrame(const Settings& o, const MouseShake& shake) {
  return o.DesktopBackground && !(shake.Quake > 0 && o.Earthquake && (shake.ShakeX != 0 || shake.ShakeY != 0));
}

// The still picture the frame lays down under its cells, if it is one.
FrameBase StillBase(const Settings& o, const MouseShake& shake) {
  if (!o.DesktopBackground) return FrameBase::Background;
  return DesktopCoversFrame(o, shake) ? FrameBase::Desktop : FrameBase::Unknown;
}

// Takes the cells of the frame last composed into the back buffer off again,
// leaving its still picture; false if one could not be taken off.
bool UndoCells(const MonitorCrowd& m, const BufferContents& back) {
  Surface& base = back.Base == FrameBase::Desktop ? *m.Display.DesktopCopy : *m.Display.Background;
  for (std::int32_t i = 0; i < back.Count; ++i) {
    const DrawnCell& cell = back.Cells[static_cast<std::size_t>(i)];
    if (m.Display.BackBuffer->UndoKeyedCopy(Point{cell.X, cell.Y}, base, *m.Display.Atlas, cell.Source) !=
        DisplayStatus::Ok)
      return false;
  }
  return true;
}

// Where the desktop copy goes: its source rectangle and the point it lands
// on, shifted by the shake with Earthquake.
struct DesktopPlace {
  Rect Source;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
DesktopPlace PlaceDesktop(const Settings& o, const MonitorCrowd& m, const MouseShake& shake) {
  DesktopPlace place{Rect{0, 0, m.Mode.W, m.Mode.H}, 0, 0};
  if (shake.Quake > 0 && o.Earthquake) {
    if (shake.ShakeX > 0) {
      place.Source.right -= shake.ShakeX;
      place.X = shake.ShakeX;
    } else {
      place.Source.left = -shake.ShakeX;
    }
    if (shake.ShakeY > 0) {
      place.Source.bottom -= shake.ShakeY;
      place.Y = shake.ShakeY;
    } else {
      place.Source.top = -shake.ShakeY;
    }
  }
  return place;
}

bool CopyBackgroundPart(const MonitorCrowd& m, Rect part) {
  if (part.left >= part.right || part.top >= part.bottom) return true;
  return m.Display.BackBuffer->Copy(Point{part.left, part.top}, *m.Display.Background, part, false) ==
         DisplayStatus::Ok;
}

// The background is laid down only where the desktop copy will not
// cover it: nowhere when the desktop is still, the strips it uncovers when
// it is shaken. The frame comes out the same as with the whole background.
bool CopyBackground(const Settings& o, const MonitorCrowd& m, const MouseShake& shake) {
  if (DesktopCoversFrame(o, shake)) return true;
  const std::int32_t W = m.Mode.W, H = m.Mode.H;
  if (!o.DesktopBackground) return CopyBackgroundPart(m, Rect{0, 0, W, H});
  const DesktopPlace place = PlaceDesktop(o, m, shake);
  const std::int32_t left = std::clamp(place.X, 0, W);
  const std::int32_t top = std::clamp(place.Y, 0, H);
  const std::int32_t right = std::clamp(place.X + (place.Source.right - place.Source.left), left, W);
  const std::int32_t bottom = std::clamp(place.Y + (place.Source.bottom - place.Source.top), top, H);
  bool ok = CopyBackgroundPart(m, Rect{0, 0, left, H});
  if (!CopyBackgroundPart(m, Rect{right, 0, W, H})) ok = false;
  if (!CopyBackgroundPart(m, Rect{left, 0, right, top})) ok = false;
  if (!CopyBackgroundPart(m, Rect{left, bottom, right, H})) ok = false;
  return ok;
}

// The desktop copy, shifted by the shake with Earthquake.
bool CopyDesktop(const Settings& o, const MonitorCrowd& m, const MouseShake& shake) {
  if (!o.DesktopBackground) return true;
  const DesktopPlace place = PlaceDesktop(o, m, shake);
  return m.Display.BackBuffer->Copy(Point{place.X, place.Y}, *m.Display.DesktopCopy, place.Source, false) ==
         DisplayStatus::Ok;
}

// The frame's pause: Speed × 10 ms; before the first drawn frame, what is
// left of it counted on from the end of the pause before.
std::uint32_t PauseLength(SaverState& s) {
  const auto length = static_cast<std::uint32_t>(SpeedInRange(s.Options.Speed)) * 10u;
  if (s.PausesFrom == 0 || !s.Active || s.FrameCount >= kFirstDrawnFrame) return length;
  s.PausesFrom += length;
  const std::uint64_t now = SteadyMilliseconds();
  return s.PausesFrom > now ? static_cast<std::uint32_t>(s.PausesFrom - now) : 0u;
}

// FrameCount counts the calls up to 50, then stays at 100.
void CountFrame(SaverState& s) {
  if (s.FrameCount < kLastCountedFrame && s.Active) {
    ++s.FrameCount;
  } else if (s.FrameCount >= kLastCountedFrame) {
    s.FrameCount = kSteadyFrameCount;
  }
}

}  // namespace

MouseShake ShakeOf(Point now, Point pin) {
  const std::int32_t dx = now.x - pin.x;
  const std::int32_t dy = now.y - pin.y;
  return MouseShake{dx / 2, dy / 2, std::abs(dx) + std::abs(dy)};
}

MouseShake CrowdShake(const MouseShake& shake, std::int32_t scale) {
  if (scale <= 1) return shake;
  return MouseShake{shake.ShakeX / scale, shake.ShakeY / scale, shake.Quake / scale};
}

bool ComposeMonitorFrame(const Settings& o, MonitorCrowd& m, RandomGenerator& rng, const MouseShake& shake,
                         const FrameInput& input) {
  m.Display.Screen->AwaitBackBuffer();
  BufferContents& back = m.Frames.Back();
  const FrameBase base = StillBase(o, shake);
  bool ok = true;
  // A buffer that holds this frame's still picture under the last frame's
  // cells needs only those cells taken off, where the surfaces can take a
  // keyed copy back; the result is the same.
  if (base == FrameBase::Unknown || back.Base != base || !m.Display.Screen->CanUndoKeyedCopy() || !UndoCells(m, back)) {
    ok = CopyBackground(o, m, shake);
    if (!CopyDesktop(o, m, shake)) ok = false;
  }
  DrawTarget target = m.Target();
  back.Start(base, target.Ink != nullptr);
  target.Drawn = &back;
  const CrowdParams params = m.Params(o);
  // A larger crowd feels and shows the movement in the pixels of its own
  // smaller screen; the desktop above moves in the picture's.
  const MouseShake felt = CrowdShake(shake, m.Scale);
  FrameInput crowdInput = input;
  crowdInput.Quake = felt.Quake;
  // The crowd's step draws each figure's snore glyph as it goes; the figures
  // follow in the order the step leaves them.
  StepCrowd(m.Figures, params, crowdInput, rng, [&](const Figure& figure) {
    if (!DrawSnore(target, figure, felt.ShakeX, felt.ShakeY)) ok = false;
  });
  if (!DrawFigures(target, m.Figures, params.Count)) ok = false;
  if (!ok) back.Start(FrameBase::Unknown, false);
  return ok;
}

bool ComposeFrame(SaverState& s, const MouseShake& shake, const FrameInput& input) {
  return ComposeMonitorFrame(s.Options, s, s.Rng, shake, input);
}

bool ComposeAllFrames(SaverState& s, const MouseShake& shake, const FrameInput& input) {
  bool ok = ComposeFrame(s, shake, input);
  for (MonitorCrowd& m : s.Others)
    if (!ComposeMonitorFrame(s.Options, m, s.Rng, shake, input)) ok = false;
  return ok;
}

void PresentMonitorFrame(MonitorCrowd& m, FrameHost& host) {
  // Where the display can be told, it is sent only the cells of this frame
  // and of the one it shows.
  const Rect* changed = nullptr;
  std::size_t count = 0;
  Display& screen = *m.Display.Screen;
  const bool limited = screen.PresentsChanges() && m.Frames.ChangedSinceShown(changed, count);
  const DisplayStatus status = limited ? screen.Present(changed, count) : screen.Present(nullptr, 0);
  if (status == DisplayStatus::Ok) {
    m.Frames.Flipped(screen.PresentKeepsBackBuffer());
    return;
  }
  m.Frames.Forget();
  if (status == DisplayStatus::Lost) {
    // A failed restore only loses this frame; the next frame's copies then
    // fail and end the saver.
    if (screen.Restore() == DisplayStatus::Ok) host.End();
    return;
  }
  host.End();
}

void PresentFrame(SaverState& s, FrameHost& host) { PresentMonitorFrame(s, host); }

void PresentAllFrames(SaverState& s, FrameHost& host) {
  // Several monitors' frames are one round of presents, sent together.
  const bool round = !s.Others.empty();
  if (round) {
    s.Display.Screen->BeginPresents();
    for (MonitorCrowd& m : s.Others) m.Display.Screen->BeginPresents();
  }
  PresentMonitorFrame(s, host);
  for (MonitorCrowd& m : s.Others) PresentMonitorFrame(m, host);
  if (round) {
    s.Display.Screen->EndPresents();
    for (MonitorCrowd& m : s.Others) m.Display.Screen->EndPresents();
  }
}

void RunFrame(SaverState& s, FrameHost& host) {
  if (s.FrameCount == 1) PinPointer(s, host);
  if (s.FrameCount >= kFirstDrawnFrame && s.Active) {
    const PointerState pointer = ReadPointer(s, host);
    const MouseShake shake = ReadMovement(s, pointer, host);
    if (shake.Quake > kStillMovement && !s.Options.Earthquake && s.FrameCount >= kFirstEndingFrame) {
      // The mouse ended the saver: no pause, no count.
      host.End();
      return;
    }
    const FrameInput input = ButtonInput(s, pointer, shake.Quake);
    // Every monitor's frame is composed, then every one is shown: the
    // primary's present paces them all.
    if (!ComposeAllFrames(s, shake, input)) host.End();
    PresentAllFrames(s, host);
  }
  host.Pause(PauseLength(s));  // the input that comes is handled here
  CountFrame(s);
}

}  // namespace nupe
