#pragma once
// Internal to platform/x11: the pixels of an X window (or of a rectangle of
// it) as the server takes them, in memory shared with the server where it
// can read ours (MIT shared memory), else in our own memory, sent over the
// connection. Frames are painted into it and put from it.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <vector>

#include "platform/present_pixels.h"

namespace nupe::platform_detail {

class WindowImage {
 public:
  WindowImage() = default;
  ~WindowImage();
  WindowImage(const WindowImage&) = delete;
  WindowImage& operator=(const WindowImage&) = delete;

  // An image of width × height in `window`'s own pixels, all black. False,
  // with nothing made, when the window's pixels are of a kind frames cannot
  // be painted into (colour tables, 8 bits), or the image cannot be made.
  bool Make(::Display* display, ::Window window, std::int32_t width, std::int32_t height);
  // Whether the last Make failed for want of memory alone.
  bool LackedMemory() const { return lackedMemory_; }
  // Gives the image back (the server lets go of shared memory first).
  void Release();

  // How the image stores a pixel.
  const WindowPixels& Pixels() const { return pixels_; }
  std::uint8_t* Bytes() const { return reinterpret_cast<std::uint8_t*>(image_->data); }
  std::int32_t Pitch() const { return image_->bytes_per_line; }
  std::int32_t Width() const { return image_->width; }
  std::int32_t Height() const { return image_->height; }

  XImage* Image() const { return image_; }
  // Whether the server reads the image from shared memory (XShmPutImage)
  // rather than from the connection (XPutImage).
  bool Shared() const { return shared_; }
  XShmSegmentInfo* Segment() { return &segment_; }
  // The graphics context puts and fills go through, made for the window.
  GC Context() const { return gc_; }
  // Room for the clip rectangles of one put.
  std::vector<XRectangle>& Clip() { return clip_; }

 private:
  bool MakeShared(Visual* visual, int depth, int width, int height);
  bool MakePlain(Visual* visual, int depth, int width, int height);
  static void Prefault(void* memory, std::size_t bytes);

  ::Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  bool lackedMemory_ = false;
  GC gc_ = nullptr;
  WindowPixels pixels_;
  std::vector<XRectangle> clip_;
};

// Bits a pixel of `depth` takes in an image, as the server lays them out; 0
// when the server has no such depth.
int ImageBitsOfDepth(::Display* display, int depth);

}  // namespace nupe::platform_detail
