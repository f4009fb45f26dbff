#include "x11/window_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdlib>

#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

bool SharedMemoryUsable(::Display* display) {
  return XShmQueryExtension(display) == True && ImageByteOrder(display) == LSBFirst;
}

}  // namespace

int ImageBitsOfDepth(::Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

WindowImage::~WindowImage() { Release(); }

void WindowImage::Release() {
  if (image_ && shared_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);  // the server lets go before the memory goes
  }
  if (image_) XDestroyImage(image_);  // frees the pixels of an unshared image
  if (shared_) shmdt(segment_.shmaddr);
  if (gc_) XFreeGC(display_, gc_);
  image_ = nullptr;
  shared_ = false;
  gc_ = nullptr;
  segment_ = XShmSegmentInfo{};
}

bool WindowImage::Make(::Display* display, ::Window window, std::int32_t width, std::int32_t height) {
  Release();
  display_ = display;
  lackedMemory_ = false;
  if (display == nullptr || width <= 0 || height <= 0) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return false;
  WindowPixels pixels;
  pixels.BitsPerPixel = ImageBitsOfDepth(display, attributes.depth);
  pixels.RedMask = static_cast<std::uint32_t>(visual->red_mask);
  pixels.GreenMask = static_cast<std::uint32_t>(visual->green_mask);
  pixels.BlueMask = static_cast<std::uint32_t>(visual->blue_mask);
  if (!CanPaint(pixels)) return false;
  if (!(SharedMemoryUsable(display) && MakeShared(visual, attributes.depth, width, height)) &&
      !MakePlain(visual, attributes.depth, width, height))
    return false;
  if (image_->bits_per_pixel != pixels.BitsPerPixel) {
    Release();
    return false;
  }
  pixels_ = pixels;
  gc_ = XCreateGC(display, window, 0, nullptr);
  clip_.reserve(4096);
  return true;
}

// A server on another machine cannot read our memory and says so only by
// an error, trapped here.
bool WindowImage::MakeShared(Visual* visual, int depth, int width, int height) {
  XImage* xi = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                               static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!xi) return false;
  const std::size_t bytes = static_cast<std::size_t>(xi->bytes_per_line) * static_cast<std::size_t>(height);
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = segment_.shmid >= 0 ? shmat(segment_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  bool attached = false;
  if (at != reinterpret_cast<void*>(-1)) {
    segment_.shmaddr = xi->data = static_cast<char*>(at);
    segment_.readOnly = False;
    XErrorTrap trap(display_);
    attached = XShmAttach(display_, &segment_) && !trap.Failed();
  }
  // Marked for removal now: it goes when both sides have let go, a crash
  // included.
  if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (at != reinterpret_cast<void*>(-1)) shmdt(at);
    xi->data = nullptr;
    XDestroyImage(xi);
    segment_ = XShmSegmentInfo{};
    return false;
  }
  image_ = xi;
  shared_ = true;
  Prefault(at, bytes);
  return true;  // new shared memory is zero: black
}

// The pages of a new image are made now, while the saver waits out its
// first pauses, not one fault at a time in the first frame, which paints
// them all. Where the system cannot do it at once, the first frame does.
void WindowImage::Prefault(void* memory, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(memory, bytes, MADV_POPULATE_WRITE);
#else
  static_cast<void>(memory);
  static_cast<void>(bytes);
#endif
}

bool WindowImage::MakePlain(Visual* visual, int depth, int width, int height) {
  XImage* xi = XCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!xi) {
    lackedMemory_ = true;  // with no data to take, only its own record can fail
    return false;
  }
  xi->data = static_cast<char*>(
      std::calloc(static_cast<std::size_t>(xi->bytes_per_line), static_cast<std::size_t>(height)));
  if (!xi->data) {
    XDestroyImage(xi);
    lackedMemory_ = true;
    return false;
  }
  xi->byte_order = LSBFirst;  // as we write it; Xlib reorders for the server
  image_ = xi;
  return true;
}

}  // namespace nupe::platform_detail
