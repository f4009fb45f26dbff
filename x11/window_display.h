#pragma once
// Internal to platform/x11: a display whose frames are shown in an X window
// on the process's one connection, sending the server only what changed.
//
// The back buffer is painted (scaled with its aspect kept, between black
// bars, nearest pixel, converted to the window's pixels) into an image that
// mirrors the window, shared with the server where it can be, and only the
// rectangles that changed are painted and put. An expose, a new mode, a new
// window size or a restore sends the whole frame once. The window may be
// ours (a full-screen display's) or another client's (a screen-saver
// manager's); its size is followed. Presents are paced to a refresh rate
// when one is given, as a flip at vsync is.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/memory_display.h"
#include "platform/present_pixels.h"
#include "platform/present_region.h"
#include "x11/window_image.h"
#include "x11/x11_connection.h"

namespace nupe::platform_detail {

class WindowDisplay : public MemoryDisplay {
 public:
  ~WindowDisplay() override;

 protected:
  // `framesPerSecond`: at most that many presents a second (0: no limit).
  WindowDisplay(DisplaySetting desktop, std::vector<DisplaySetting> modes, double framesPerSecond);

  // Shows frames in `window` from now on, at whatever size it has; `events`
  // are selected on it (at least ExposureMask | StructureNotifyMask). False
  // when it cannot: no such window, or pixels frames cannot be painted into.
  bool ShowIn(::Window window, long events);
  // The image is width × height in the window's top-left corner from now
  // on, whatever size the window has (the server clips it to a smaller
  // one), and the window beyond it is kept black; 0 × 0: the image is the
  // window's size, followed as it changes. Call before ShowIn. For a window
  // whose owner follows its size itself, from one read of it: the image
  // then never depends on which of two readers of the queue saw a resize.
  void FixImage(std::int32_t width, std::int32_t height);
  // Stops showing: the image goes; the window is left as it is.
  void StopShowing();
  ::Window ShownWindow() const { return window_; }
  // Whether the last image could not be made for want of memory alone.
  bool ImageLackedMemory() const { return image_.LackedMemory(); }
  // Whether the window was destroyed (by whoever) since ShowIn.
  bool WindowGone() const { return gone_; }

  // A new place of the frame in the window: a new mode or a new window
  // size. `shown` is in window coordinates.
  virtual void Placed(std::int32_t frameWidth, std::int32_t frameHeight, const Rect& shown);
  // Called as each present starts, before anything is sent.
  virtual void Presenting() {}

  // MemoryDisplay. ShowMode needs ShowIn first; it turns the window black.
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override;
  DisplayStatus Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) final;
  bool ShowsFrames() const override { return true; }
  bool ShowingLost() const override { return lost_; }
  // The image holds what the window shows; where the frame's pixels are
  // the window's byte for byte, the frame is drawn in it.
  bool KeepsShownFrame() const override { return true; }
  std::uint8_t* FrameMemory(std::int32_t width, std::int32_t height, TPixelFormat format, std::int32_t pitch) override;
  void AwaitBackBuffer() override;
  // A paced round's puts are sent together, in one flush as it ends.
  void BeginPresents() override;
  void EndPresents() override;
  DisplayStatus RestoreShowing() override;

 private:
  // The image for a window of width × height: its size, within the limit.
  bool MakeImage(std::int32_t windowWidth, std::int32_t windowHeight);
  // The image goes (a frame drawn in it is copied out first).
  void ReleaseImage();
  bool ImageFits(std::int32_t windowWidth, std::int32_t windowHeight) const;
  // A fixed image: the window's owner follows its size (FixImage), and is
  // told of its structure events (NoteWindowChanged).
  bool OwnerFollowsSize() const;
  void TakeEvents();
  bool FillBlack();
  void FillOutsideImage();
  static Bool IsOwnEvent(::Display* display, XEvent* event, XPointer self);
  // Waits (only if it must) until the server has read the image for the
  // last put; false when that put failed.
  bool LastPutDone();
  // Sleeps until `until`, in one poll of the connection that also wakes
  // for input (read into the queue, for the input to take after the frame).
  void WaitUntil(std::chrono::steady_clock::time_point until);

  ::Display* display_ = nullptr;
  ::Window window_ = 0;
  bool gone_ = false;
  bool lost_ = false;
  bool entered_ = false;
  bool whole_ = true;  // the next present sends everything
  bool blank_ = true;  // the image is all black
  std::int32_t frameWidth_ = 0, frameHeight_ = 0;
  std::int32_t windowWidth_ = 0, windowHeight_ = 0;
  std::int32_t fixedWidth_ = 0, fixedHeight_ = 0;
  TPixelFormat format_ = pf32bit;
  WindowImage image_;
  bool imageMade_ = false;
  bool inRound_ = false;
  static inline bool roundUnanswered_ = false;  // a round's put waits for the event that answers it
  static inline bool roundPaced_ = false;       // the round has a paced display
  static inline Atom roundDone_ = None;         // that event's type (a ClientMessage)
  std::uint64_t readsSeen_ = 0;                 // ConnectionReads() as the last present took its events
  XRequestWatch puts_;                          // the last present's requests
  int completionEvent_ = -1;                    // the type of XShm's completion events
  bool askCompletion_ = false;                  // whether puts ask for one

  FramePainter painter_;
  ChangeRegion region_;
  std::chrono::steady_clock::duration interval_{};
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace nupe::platform_detail
