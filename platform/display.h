#pragma once
// One monitor's frames. A display is taken for a mode (a size and a depth),
// makes the surfaces a frame is built from (a flipping pair for the frames,
// and plain ones for the atlas, the desktop copy and the background), and
// shows its back buffer. How depends on the backend: the system's own mode
// change and page flip on Windows, the frame scaled into a window over the
// monitor on X11 and Wayland, nothing at all for a headless run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace nupe {

enum class DisplayStatus : std::uint8_t {
  Ok,
  Failed,           // the system refused, for no reason it tells
  UnsupportedMode,  // a size the display does not list, or a depth it cannot make
  OutOfMemory,
  Lost,         // the display went away (a reset device, a window destroyed); Restore may bring it back
  Unsupported,  // the backend cannot do this at all
};

// A mode: pixels, and bits per pixel (32 for 4-byte pixels).
struct DisplaySetting {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitsPerPixel = 0;
};

// A picture a frame is built from or into, in the format of the display's
// mode. Copies take rectangles of other surfaces of the same display.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;

  // Copies rectangle `part` of `source` so that its top-left pixel lands on
  // `at`. With `keyed`, the pixels of `source`'s colour key are skipped (a
  // source without one is copied whole). The frame routine keeps its copies
  // inside both surfaces; surfaces in memory clip whatever they get.
  virtual DisplayStatus Copy(Point at, Surface& source, const Rect& part, bool keyed) = 0;

  // Takes back a keyed copy: every pixel that Copy(at, shape, part, true)
  // writes gets `base`'s pixel at the same place, and no other pixel
  // changes. Taking back all the cells drawn over a still picture gives the
  // picture back at the cost of the cells rather than of the whole screen.
  // Unsupported where the display's CanUndoKeyedCopy() says no; `base` has
  // this surface's size.
  virtual DisplayStatus UndoKeyedCopy(Point at, Surface& base, Surface& shape, const Rect& part) = 0;

  // The surface's pixels from `picture`, of the surface's size (converted to
  // the surface's format where it differs); the surface may take the
  // picture's memory rather than copy it.
  virtual DisplayStatus Fill(TBitmap picture) = 0;
  // Every pixel `color` (RGB, 0x00BBGGRR).
  virtual DisplayStatus Fill(COLORREF color) = 0;

  // From now on the pixels of value 0 are this surface's colour key: keyed
  // copies from it skip them.
  virtual DisplayStatus KeyOnZero() = 0;

  // A copy of the pixels, in the surface's format; false where they cannot
  // be read.
  virtual bool Read(TBitmap& picture) = 0;
};

class Display {
 public:
  // Gives the monitor back: the frame buffers and the mode go with it.
  virtual ~Display() = default;

  // The monitor's own mode and the modes it lists (its own size is always
  // one of them, listed or not).
  virtual DisplaySetting DesktopMode() const = 0;
  virtual std::vector<DisplaySetting> Modes() const = 0;

  // Takes the monitor for frames of width × height × depth (15, 16, 24 or
  // 32 bits). UnsupportedMode for a size the display does not list or a
  // depth it cannot make. A display already taken takes the new mode.
  virtual DisplayStatus Enter(std::int32_t width, std::int32_t height, std::int32_t depth) = 0;

  // The flipping pair of the mode entered; BackBuffer() is the surface the
  // next frame is drawn into, null until they are made and after
  // ReleaseFrameBuffers.
  virtual DisplayStatus MakeFrameBuffers() = 0;
  virtual Surface* BackBuffer() = 0;
  virtual void ReleaseFrameBuffers() = 0;

  // A plain surface of width × height in the mode's format (in the desktop's
  // before a mode is entered). Surfaces must go before their display.
  virtual DisplayStatus MakeSurface(std::int32_t width, std::int32_t height, std::unique_ptr<Surface>& surface) = 0;

  // Shows the back buffer, which then holds the frame shown before it (the
  // two buffers flip), or still its own (PresentKeepsBackBuffer). `changed`, when not null, lists the only rectangles
  // (back-buffer pixels; they may overlap and reach past the edges) where the
  // back buffer differs from what the screen shows; none: nothing changed.
  // Null: it may differ anywhere. Lost when the display was lost.
  virtual DisplayStatus Present(const Rect* changed, std::size_t count) = 0;
  // Brings a lost display back; the frame buffers' contents are undefined.
  virtual DisplayStatus Restore() = 0;

  // Whether Present makes use of the changed rectangles (false: it shows
  // whole frames, or nothing at all), so that callers list them only where
  // it pays.
  virtual bool PresentsChanges() const = 0;
  // Whether its surfaces take back keyed copies (Surface::UndoKeyedCopy).
  virtual bool CanUndoKeyedCopy() const = 0;
  // Whether Present copies the back buffer to the screen and leaves it as
  // it was, rather than flipping: the next frame is drawn over the one just
  // shown, and the display keeps one frame buffer instead of two.
  virtual bool PresentKeepsBackBuffer() const { return false; }
  // Waits, where it must, until the back buffer may be drawn into: on a
  // display whose server may still be reading the frame shown last from it.
  // The frame routine calls it before it draws.
  virtual void AwaitBackBuffer() {}
  // The presents from BeginPresents to EndPresents are one round, a frame
  // of every monitor: a display may keep what a present sends until the
  // round ends, and send it with the other monitors' in one go (paced
  // frames, which have the time; unpaced ones are better sent at once).
  virtual void BeginPresents() {}
  virtual void EndPresents() {}

  // The window a message box shown while the display is taken belongs to.
  // On Windows, the full-screen window, which keeps its boxes above it; on
  // X11 nothing can be stacked above the full-screen window, which holds the
  // keyboard and the pointer, so it steps aside instead: it is hidden, gives
  // input back, and the box belongs to no window (0).
  virtual WindowId BoxOwner() = 0;
};

}  // namespace nupe
