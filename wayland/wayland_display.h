#pragma once
// Internal to wayland/: one output's display. Frames are composed
// in memory (MemoryDisplay) and shown on a surface of the output's size: an
// overlay of the layer shell (anchored to every edge, no exclusive zone,
// the keyboard exclusive), or a full-screen xdg-shell toplevel where the
// compositor has no layer shell. The frame is painted into it scaled, its
// aspect kept, between black bars (FramePainter, as on X11, so the pixels
// are the same).
//
// One frame buffer, kept from present to present, and two wl_shm buffers
// of the surface's size, made when the size is first known or changes,
// never per frame. Where the frame fills the buffer pixel for pixel (the
// saver's mode is the output's), the frame is composed in a wl_shm buffer
// itself and a present paints nothing; otherwise a present paints into the
// first buffer the compositor is not holding only what changed since that
// buffer was last painted. Either way it damages only what changed since
// the last commit, in few enough rectangles that the compositor repaints
// no bounding box of them (CommitDamage; a present that changed nothing
// commits nothing).
//
// A compositor that copies a buffer as it is committed (a GL renderer's
// upload) gives it back at once: the frame stays in the first buffer and
// the second is never touched (its pages are never made). One that reads
// the buffer in place until the next commit (wlroots' pixman renderer)
// holds each until the other comes: before a frame is drawn, the frame
// moves to the buffer it has given back, which is brought up to date with
// the changes of the frame after it (a few cells), and the two take turns.
// The second buffer is taken only once the first has been held for a
// refresh interval while a frame was to be drawn. Where both are held then
// (a compositor that has stopped, or keeps more than one), frames go on in
// memory of their own until the buffers are made again.
//
// Pacing: each commit asks for a frame callback. A present before the
// callback of the last commit has come, or while the compositor holds both
// buffers, waits for them up to one refresh interval of the output when the
// display is paced (the primary's), not at all otherwise; if they have not
// come by then, the frame is not shown and the present still succeeds: its
// changes are kept and go out with the next frame that is. A hidden surface
// gets no callbacks, so nothing is drawn for it, and nothing spins: every
// wait is a poll() on the connection.
//
// A surface that has not been configured yet, or was configured to a size
// of 0, shows nothing; that is no error, and the frame is shown whole once
// a size comes. The display is lost when its output goes away or the
// compositor closes its surface.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/memory_display.h"
#include "platform/present_pixels.h"
#include "platform/present_region.h"
#include "wayland/commit_damage.h"
#include "wayland/wayland_connection.h"

namespace nupe::platform_detail {

class WaylandDisplay final : public MemoryDisplay {
 public:
  WaylandDisplay(std::shared_ptr<WaylandConnection> connection, std::shared_ptr<WaylandOutput> output,
                 DisplaySetting desktop, std::vector<DisplaySetting> modes, bool paced);
  ~WaylandDisplay() override;
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  // No box can be stacked above an overlay: every display of the
  // connection steps aside (unmapped, the keyboard let go) and the box
  // belongs to no window.
  WindowId BoxOwner() override;

  wl_surface* Surface() const { return surface_; }
  const WaylandOutput& Output() const { return *output_; }
  // Unmaps the surface and lets the keyboard go; it stays hidden.
  void StepAside();

  // What the compositor was sent, for tests: commits that carried a frame,
  // presents that showed nothing (not ready, or no size), and the damage
  // of the last commit in buffer pixels.
  struct Counts {
    std::uint64_t Commits = 0;
    std::uint64_t Held = 0;
    std::vector<Rect> LastDamage;
  };
  const Counts& Sent() const { return counts_; }
  // The surface's size in surface pixels as configured (0 × 0: none yet).
  std::int32_t SurfaceWidth() const { return configuredWidth_; }
  std::int32_t SurfaceHeight() const { return configuredHeight_; }

 protected:
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override;
  DisplayStatus Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) override;
  bool ShowsFrames() const override { return true; }
  bool ShowingLost() const override { return output_->Gone || closed_; }
  DisplayStatus RestoreShowing() override;
  bool KeepsShownFrame() const override { return true; }
  void AwaitBackBuffer() override;

 private:
  struct Buffer {
    wl_buffer* Proxy = nullptr;
    std::uint8_t* Pixels = nullptr;
    bool Busy = false;   // the compositor holds it
    bool Blank = false;  // to be blacked before it is painted (a new mode's bars)
    bool Used = false;   // painted since it was made: its pages exist
    ChangeRegion Stale;  // what changed since it was painted
  };

  bool MakeSurface();
  void DestroySurface();
  bool WaitForConfigure();
  bool MakeBuffers(std::int32_t width, std::int32_t height);
  void DestroyBuffers();
  void ConfigurePainter();
  bool Sized() const;
  bool FitBuffers();
  void Blacken(Buffer& buffer);
  void Mark(const Rect* changed, std::size_t count);
  bool Ready() const;
  Buffer* FreeBuffer();
  // The buffer `frame` is composed in, if any; whether it can be (pixel
  // for pixel the buffer's).
  Buffer* Holding(const PixelBuffer& frame);
  bool CanDrawIn(const PixelBuffer& frame) const;
  // The frame buffer's pixels go on in memory of its own, before the
  // buffer they are in is painted over or unmapped.
  void LeaveBuffers();
  void Commit(Buffer& buffer, const std::vector<Rect>& changed);

  // The shells' events.
  static void OnLayerConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                               std::uint32_t height);
  static void OnLayerClosed(void* data, zwlr_layer_surface_v1* surface);
  static void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void OnToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height,
                                  wl_array* states);
  static void OnToplevelClose(void* data, xdg_toplevel* toplevel);
  static void OnToplevelBounds(void* data, xdg_toplevel* toplevel, std::int32_t width, std::int32_t height);
  static void OnToplevelCapabilities(void* data, xdg_toplevel* toplevel, wl_array* capabilities);
  static void OnFrameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void OnBufferRelease(void* data, wl_buffer* buffer);

  std::shared_ptr<WaylandConnection> connection_;
  std::shared_ptr<WaylandOutput> output_;
  bool paced_;

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::int32_t toplevelWidth_ = 0, toplevelHeight_ = 0;  // of the configure under way
  bool configured_ = false;
  bool closed_ = false;
  bool hidden_ = false;  // stepped aside
  std::int32_t configuredWidth_ = 0, configuredHeight_ = 0;
  std::int32_t scale_ = 1;  // buffer pixels per surface pixel

  wl_callback* frameCallback_ = nullptr;  // of the last commit, until done
  Buffer buffers_[2];
  void* memory_ = nullptr;
  std::size_t memoryBytes_ = 0;
  std::int32_t bufferWidth_ = 0, bufferHeight_ = 0, stride_ = 0;
  bool ownMemory_ = false;  // both were held when a frame was to be drawn: not drawn in them

  std::int32_t frameWidth_ = 0, frameHeight_ = 0;
  TPixelFormat format_ = pf32bit;
  bool entered_ = false;
  bool whole_ = true;  // the next frame shown goes out whole
  FramePainter painter_;
  ChangeRegion sinceCommit_;  // what changed since the last commit
  CommitDamage damage_;       // what a commit damages of it
  std::vector<Rect> black_;   // the damage of a new mode's black
  Counts counts_;
};

}  // namespace nupe::platform_detail
