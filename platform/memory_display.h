#pragma once
// Surfaces in memory and a display made of them: a frame is composed in
// pixel buffers of the mode's format, and the backend shows the back buffer
// (scaled into a window, into a Wayland buffer, or not at all). Every
// backend but Windows's builds its displays on this.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/keyed_copy.h"
#include "platform/pixels.h"

namespace nupe {

// Pixels in memory, with the runs of their non-key pixels once keyed. A
// surface that is one colour (or not drawn yet) keeps one row that stands
// for every row: memory for all its rows is taken only when something draws
// into it.
class MemorySurface final : public Surface {
 public:
  // A plain surface starts as one black row; a frame buffer has every row.
  MemorySurface(std::int32_t width, std::int32_t height, TPixelFormat format, bool frameBuffer);

  std::int32_t Width() const override { return pixels_.Width; }
  std::int32_t Height() const override { return pixels_.Height; }
  DisplayStatus Copy(Point at, Surface& source, const Rect& part, bool keyed) override;
  DisplayStatus UndoKeyedCopy(Point at, Surface& base, Surface& shape, const Rect& part) override;
  DisplayStatus Fill(TBitmap picture) override;
  DisplayStatus Fill(COLORREF color) override;
  DisplayStatus KeyOnZero() override;
  bool Read(TBitmap& picture) override;

  const PixelBuffer& Pixels() const { return pixels_; }
  TPixelFormat Format() const { return pixels_.Format; }
  // The two frame buffers exchange their pixels at a flip.
  void SwapPixels(MemorySurface& other);
  // A frame buffer's pixels drawn in place in `memory` (someone else's, as
  // large as the pixels, holding anything), or again in memory of its own,
  // a copy of them.
  void DrawIn(std::uint8_t* memory);
  void DrawInOwnMemory();

 private:
  void KeepOneRow(std::int32_t height);
  bool EveryRow();
  bool RowsAlike() const;
  bool SpansReady();
  void CopyRect(const PixelBuffer& from, const Rect& r, int dx, int dy);
  DisplayStatus CopyWithin(const Rect& r, int dx, int dy, bool keyed);
  PixelBuffer Picture() const;

  PixelBuffer pixels_;
  std::int32_t rowPitch_ = 0;  // bytes of one row, while one row stands for all
  bool frameBuffer_ = false;
  bool keyed_ = false;
  platform_detail::KeyedRuns spans_;
  bool spansStale_ = true;
};

// A display whose surfaces are MemorySurfaces. On its own it shows nothing
// (a headless run: the replay tool, benchmarks, tests); a backend derives
// from it and shows the frames.
class MemoryDisplay : public Display {
 public:
  // The monitor's own mode `desktop`, and the sizes it lists beside it.
  MemoryDisplay(DisplaySetting desktop, std::vector<DisplaySetting> modes);
  ~MemoryDisplay() override;

  DisplaySetting DesktopMode() const override { return desktop_; }
  std::vector<DisplaySetting> Modes() const override { return modes_; }
  DisplayStatus Enter(std::int32_t width, std::int32_t height, std::int32_t depth) override;
  DisplayStatus MakeFrameBuffers() override;
  Surface* BackBuffer() override { return back_.get(); }
  void ReleaseFrameBuffers() override;
  DisplayStatus MakeSurface(std::int32_t width, std::int32_t height, std::unique_ptr<Surface>& surface) override;
  DisplayStatus Present(const Rect* changed, std::size_t count) override;
  DisplayStatus Restore() override;
  bool PresentsChanges() const override { return ShowsFrames(); }
  bool CanUndoKeyedCopy() const override { return true; }
  bool PresentKeepsBackBuffer() const override { return KeepsShownFrame(); }
  WindowId BoxOwner() override { return 0; }

  // The frame shown last (what a flip left in front, or the one buffer of
  // a display that keeps it); null before frame buffers are made.
  MemorySurface* FrontBuffer() { return front_ ? front_.get() : back_.get(); }
  // The mode entered, and its pixel format.
  std::int32_t ModeWidth() const { return width_; }
  std::int32_t ModeHeight() const { return height_; }
  TPixelFormat ModeFormat() const { return format_; }

  // Test hook: the display is lost as a reset render device loses it;
  // Present then gives Lost until Restore.
  void Lose() { lost_ = true; }

 protected:
  // What a backend adds. ShowMode prepares to show frames of the mode
  // (called by Enter once the mode is accepted); Show shows the back
  // buffer's pixels (`changed` as for Present); Lost says whether the
  // showing was lost since the last RestoreShowing.
  virtual DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format);
  virtual DisplayStatus Show(const PixelBuffer& frame, const Rect* changed, std::size_t count);
  virtual bool ShowsFrames() const { return false; }
  virtual bool ShowingLost() const { return false; }
  // Whether the backend keeps its own copy of what it shows, so that the
  // back buffer need not flip: one frame buffer then serves.
  virtual bool KeepsShownFrame() const { return false; }
  // Where it does, memory of the backend's own the one frame buffer of
  // width × height in `format` may be drawn in, `pitch` bytes a row; null:
  // the display's own. Once given it stays the buffer's until
  // DrawFrameInOwnMemory (which the backend calls before it lets it go) or
  // the buffers are released.
  virtual std::uint8_t* FrameMemory(std::int32_t width, std::int32_t height, TPixelFormat format, std::int32_t pitch);
  void DrawFrameInOwnMemory();
  virtual DisplayStatus RestoreShowing() { return DisplayStatus::Ok; }

 private:
  bool SizeListed(std::int32_t width, std::int32_t height) const;

  DisplaySetting desktop_;
  std::vector<DisplaySetting> modes_;
  bool entered_ = false;
  bool lost_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  TPixelFormat format_ = pf32bit;
  std::unique_ptr<MemorySurface> front_;
  std::unique_ptr<MemorySurface> back_;
};

}  // namespace nupe
