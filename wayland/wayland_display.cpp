#include "wayland/wayland_display.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "wayland/wayland_input.h"

namespace nupe::platform_detail {

namespace {

// How long a display waits for its first configure before it goes on
// without one (showing nothing until it comes).
constexpr int kConfigureWaitMs = 1000;

// The overlay's namespace, which compositors show in their lists and rules.
constexpr const char* kLayerNamespace = "nupe";

// wl_shm's XRGB8888: 0x00RRGGBB in a little-endian word, what every
// compositor takes.
const WindowPixels kBufferPixels{32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};

}  // namespace

WaylandDisplay::WaylandDisplay(std::shared_ptr<WaylandConnection> connection, std::shared_ptr<WaylandOutput> output,
                               DisplaySetting desktop, std::vector<DisplaySetting> modes, bool paced)
    : MemoryDisplay(desktop, std::move(modes)), connection_(std::move(connection)), output_(std::move(output)),
      paced_(paced) {
  connection_->Attach(this);
}

WaylandDisplay::~WaylandDisplay() {
  connection_->Detach(this);
  DestroySurface();
  DestroyBuffers();
  connection_->Flush();
}

bool WaylandDisplay::MakeSurface() {
  surface_ = wl_compositor_create_surface(connection_->Compositor());
  if (surface_ == nullptr) return false;
  if (connection_->LayerShell() != nullptr) {
    static const zwlr_layer_surface_v1_listener layerListener = {OnLayerConfigure, OnLayerClosed};
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_->LayerShell(), surface_, output_->Proxy,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayerNamespace);
    zwlr_layer_surface_v1_add_listener(layer_, &layerListener, this);
    // The whole output, over panels and full-screen windows alike, pushing
    // nothing aside, with the keyboard.
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    static const xdg_surface_listener surfaceListener = {OnXdgSurfaceConfigure};
    static const xdg_toplevel_listener toplevelListener = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                                           OnToplevelCapabilities};
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection_->WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "メイン");
    xdg_toplevel_set_app_id(toplevel_, "nupe");
    xdg_toplevel_set_fullscreen(toplevel_, output_->Proxy);
  }
  // The first commit carries no buffer; the compositor answers with the size.
  wl_surface_commit(surface_);
  connection_->Flush();
  return true;
}

void WaylandDisplay::DestroySurface() {
  if (frameCallback_ != nullptr) wl_callback_destroy(frameCallback_);
  frameCallback_ = nullptr;
  if (layer_ != nullptr) zwlr_layer_surface_v1_destroy(layer_);
  if (toplevel_ != nullptr) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_ != nullptr) xdg_surface_destroy(xdgSurface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  layer_ = nullptr;
  toplevel_ = nullptr;
  xdgSurface_ = nullptr;
  surface_ = nullptr;
  configured_ = false;
  configuredWidth_ = configuredHeight_ = 0;
  damage_.Forget();
}

bool WaylandDisplay::WaitForConfigure() {
  return connection_->WaitFor([this] { return configured_ || closed_ || output_->Gone; }, kConfigureWaitMs) &&
         configured_;
}

bool WaylandDisplay::MakeBuffers(std::int32_t width, std::int32_t height) {
  LeaveBuffers();
  DestroyBuffers();
  const std::int32_t stride = width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = memfd_create("nupe-frames", MFD_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(2 * bytes)) == 0;
  void* memory = ok ? mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ok = memory != MAP_FAILED;
  if (ok) {
    static const wl_buffer_listener bufferListener = {OnBufferRelease};
    wl_shm_pool* pool = wl_shm_create_pool(connection_->Shm(), fd, static_cast<std::int32_t>(2 * bytes));
    for (int i = 0; i < 2; ++i) {
      Buffer& b = buffers_[i];
      b.Proxy = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(i * bytes), width, height, stride,
                                          WL_SHM_FORMAT_XRGB8888);
      wl_buffer_add_listener(b.Proxy, &bufferListener, &b);
      b.Pixels = static_cast<std::uint8_t*>(memory) + i * bytes;
      b.Busy = false;
      b.Blank = false;  // new memory is black
      b.Used = false;
      b.Stale.Reset(width, height);
      b.Stale.MarkAll();  // black, not the frame
    }
    wl_shm_pool_destroy(pool);  // the buffers keep what they need of it
    memory_ = memory;
    memoryBytes_ = 2 * bytes;
    bufferWidth_ = width;
    bufferHeight_ = height;
    stride_ = stride;
    sinceCommit_.Reset(width, height);
    sinceCommit_.MarkAll();
    ownMemory_ = false;
    damage_.Forget();
    ConfigurePainter();
  }
  close(fd);
  return ok;
}

void WaylandDisplay::DestroyBuffers() {
  for (Buffer& b : buffers_) {
    if (b.Proxy != nullptr) wl_buffer_destroy(b.Proxy);
    b.Proxy = nullptr;
    b.Pixels = nullptr;
    b.Busy = false;
  }
  if (memory_ != nullptr) munmap(memory_, memoryBytes_);
  memory_ = nullptr;
  memoryBytes_ = 0;
  bufferWidth_ = bufferHeight_ = stride_ = 0;
}

void WaylandDisplay::ConfigurePainter() {
  if (!entered_ || bufferWidth_ <= 0) return;
  painter_.Configure(frameWidth_, frameHeight_, format_, bufferWidth_, bufferHeight_, kBufferPixels);
}

bool WaylandDisplay::Ready() const { return frameCallback_ == nullptr && (!buffers_[0].Busy || !buffers_[1].Busy); }

WaylandDisplay::Buffer* WaylandDisplay::Holding(const PixelBuffer& frame) {
  for (Buffer& b : buffers_)
    if (b.Pixels != nullptr && frame.Bytes.data() == b.Pixels) return &b;
  return nullptr;
}

bool WaylandDisplay::CanDrawIn(const PixelBuffer& frame) const {
  const Rect& shown = painter_.Shown();
  return memory_ != nullptr && painter_.Direct() && frame.Width == bufferWidth_ && frame.Height == bufferHeight_ &&
         frame.Pitch == stride_ && shown.left == 0 && shown.top == 0;
}

void WaylandDisplay::LeaveBuffers() {
  const MemorySurface* back = FrontBuffer();  // the one frame buffer
  if (back != nullptr && Holding(back->Pixels()) != nullptr) DrawFrameInOwnMemory();
}

void WaylandDisplay::AwaitBackBuffer() {
  MemorySurface* back = FrontBuffer();
  if (back == nullptr || !entered_ || memory_ == nullptr) return;
  connection_->Pump(0);
  if (ShowingLost()) return;
  const PixelBuffer& frame = back->Pixels();
  Buffer* in = Holding(frame);
  if (in != nullptr ? !in->Busy : ownMemory_ || !CanDrawIn(frame)) return;
  // The buffer to draw in: the one the frame is in once it is given back,
  // where the other has never been needed (a compositor that copies gives
  // it back at once); else the first that is free.
  Buffer* other = in == &buffers_[0] ? &buffers_[1] : &buffers_[0];
  const bool wait = in != nullptr && !other->Used;
  const auto target = [&]() -> Buffer* {
    if (in != nullptr && !in->Busy) return in;
    if (wait) return nullptr;
    return FreeBuffer();
  };
  if (target() == nullptr)
    connection_->WaitFor([&] { return target() != nullptr || ShowingLost(); }, output_->RefreshIntervalMs());
  if (ShowingLost()) return;
  Buffer* to = target();
  if (to == nullptr && wait && !other->Busy) to = other;  // held past a refresh: the second buffer is needed
  if (to == in) return;
  if (to == nullptr) {
    // Both held (a compositor that has stopped, or holds more than one):
    // from now on frames are composed in memory of its own and painted
    // into whichever buffer is given back first, not moved back and forth.
    ownMemory_ = true;
    DrawFrameInOwnMemory();
    return;
  }
  // Brought up to the frame: what changed since it was last painted.
  if (whole_ || to->Blank) to->Stale.MarkAll();
  to->Blank = false;
  to->Used = true;
  for (const Rect& r : to->Stale.Take()) painter_.Paint(frame, r, to->Pixels, stride_);
  back->DrawIn(to->Pixels);
}

WaylandDisplay::Buffer* WaylandDisplay::FreeBuffer() {
  // The first free one, the last committed included: the second is used
  // only while the compositor holds the first.
  for (Buffer& b : buffers_)
    if (!b.Busy) return &b;
  return nullptr;
}

void WaylandDisplay::Commit(Buffer& buffer, const std::vector<Rect>& changed) {
  static const wl_callback_listener frameListener = {OnFrameDone};
  const std::vector<Rect>& damage = damage_.Limit(changed, bufferHeight_);
  wl_surface_attach(surface_, buffer.Proxy, 0, 0);
  for (const Rect& r : damage) {
    if (connection_->CompositorVersion() >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(surface_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
      // Surface pixels, rounded outwards.
      const std::int32_t left = r.left / scale_, top = r.top / scale_;
      wl_surface_damage(surface_, left, top, (r.right + scale_ - 1) / scale_ - left,
                        (r.bottom + scale_ - 1) / scale_ - top);
    }
  }
  frameCallback_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frameCallback_, &frameListener, this);
  wl_surface_commit(surface_);
  buffer.Busy = true;
  ++counts_.Commits;
  counts_.LastDamage.assign(damage.begin(), damage.end());
  connection_->Flush();
}

DisplayStatus WaylandDisplay::ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) {
  if (output_->Gone || closed_) return DisplayStatus::Lost;
  LeaveBuffers();  // the buffers are blacked below
  frameWidth_ = width;
  frameHeight_ = height;
  format_ = format;
  entered_ = true;
  if (surface_ == nullptr && !MakeSurface()) return DisplayStatus::Failed;
  WaitForConfigure();  // none yet: nothing is shown until it comes
  whole_ = true;
  // The bars of the new mode lie elsewhere: each buffer is blacked before
  // it is painted again.
  for (Buffer& b : buffers_) b.Blank = true;
  ConfigurePainter();
  if (!Sized()) return DisplayStatus::Ok;
  if (!FitBuffers()) return DisplayStatus::OutOfMemory;
  // Black at once, as a display taken for a new mode is.
  if (Buffer* b = Ready() ? FreeBuffer() : nullptr) {
    Blacken(*b);
    b->Stale.MarkAll();  // black, not the frame
    sinceCommit_.Take();
    black_.assign(1, Rect{0, 0, bufferWidth_, bufferHeight_});
    Commit(*b, black_);
  }
  return DisplayStatus::Ok;
}

bool WaylandDisplay::Sized() const { return configured_ && !hidden_ && configuredWidth_ > 0 && configuredHeight_ > 0; }

bool WaylandDisplay::FitBuffers() {
  const bool scales = connection_->CompositorVersion() >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
  const std::int32_t scale = scales ? output_->Scale : 1;
  if (bufferWidth_ == configuredWidth_ * scale && bufferHeight_ == configuredHeight_ * scale) return true;
  scale_ = scale;
  if (!MakeBuffers(configuredWidth_ * scale, configuredHeight_ * scale)) return false;
  if (scales) wl_surface_set_buffer_scale(surface_, scale);
  // Every pixel opaque: the compositor need not draw what lies beneath.
  if (wl_region* opaque = wl_compositor_create_region(connection_->Compositor())) {
    wl_region_add(opaque, 0, 0, configuredWidth_, configuredHeight_);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
  }
  whole_ = true;
  return true;
}

void WaylandDisplay::Blacken(Buffer& buffer) {
  if (!buffer.Blank) return;
  std::memset(buffer.Pixels, 0, static_cast<std::size_t>(stride_) * static_cast<std::size_t>(bufferHeight_));
  buffer.Blank = false;
  buffer.Used = true;
}

void WaylandDisplay::Mark(const Rect* changed, std::size_t count) {
  if (whole_ || changed == nullptr) {
    for (Buffer& b : buffers_) b.Stale.MarkAll();
    sinceCommit_.MarkAll();
    whole_ = false;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Rect area = painter_.AreaOf(changed[i]);
    for (Buffer& b : buffers_) b.Stale.Mark(area);
    sinceCommit_.Mark(area);
  }
}

DisplayStatus WaylandDisplay::Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) {
  connection_->Pump(0);  // what the compositor has said: sizes, callbacks, releases
  if (ShowingLost()) return DisplayStatus::Lost;
  if (!entered_) return DisplayStatus::Failed;
  if (!Sized()) {
    whole_ = true;
    ++counts_.Held;
    return DisplayStatus::Ok;
  }
  if (!FitBuffers()) return DisplayStatus::OutOfMemory;
  Mark(changed, count);
  // Nothing changed since the last commit: the compositor is spared a
  // commit (and a frame) that would show the same picture.
  if (sinceCommit_.Empty()) return DisplayStatus::Ok;
  if (!Ready() && paced_)
    connection_->WaitFor([this] { return Ready() || ShowingLost(); }, output_->RefreshIntervalMs());
  if (ShowingLost()) return DisplayStatus::Lost;
  // The wait may have brought a new size.
  if (!Sized()) {
    whole_ = true;
    ++counts_.Held;
    return DisplayStatus::Ok;
  }
  if (!FitBuffers()) return DisplayStatus::OutOfMemory;
  if (whole_) Mark(nullptr, 0);
  Buffer* in = Holding(frame);
  Buffer* buffer = !Ready() ? nullptr : in != nullptr && !in->Busy ? in : FreeBuffer();
  if (buffer == nullptr) {
    // Not shown: the compositor has not shown the last frame yet, or holds
    // both buffers. What changed waits for the next frame that is.
    ++counts_.Held;
    return DisplayStatus::Ok;
  }
  if (buffer == in) {
    buffer->Stale.Take();  // it is the frame
  } else {
    Blacken(*buffer);
    buffer->Used = true;
    for (const Rect& r : buffer->Stale.Take()) painter_.Paint(frame, r, buffer->Pixels, stride_);
  }
  Commit(*buffer, sinceCommit_.Take());
  // The frame goes on in the buffer it was painted into: its own memory
  // (or the buffer still held) is left.
  if (buffer != in && !ownMemory_ && CanDrawIn(frame)) FrontBuffer()->DrawIn(buffer->Pixels);
  return DisplayStatus::Ok;
}

DisplayStatus WaylandDisplay::RestoreShowing() {
  connection_->DispatchQueued();
  if (output_->Gone) return DisplayStatus::Lost;
  if (closed_) {
    DestroySurface();
    LeaveBuffers();
    DestroyBuffers();
    closed_ = false;
    if (!MakeSurface()) return DisplayStatus::Lost;
    WaitForConfigure();
  }
  whole_ = true;
  return DisplayStatus::Ok;
}

void WaylandDisplay::StepAside() {
  if (hidden_) return;
  hidden_ = true;
  if (surface_ == nullptr) return;
  if (layer_ != nullptr)
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  connection_->Flush();
}

WindowId WaylandDisplay::BoxOwner() {
  for (WaylandDisplay* display : connection_->Displays()) display->StepAside();
  return 0;
}

void WaylandDisplay::OnLayerConfigure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
                                      std::uint32_t width, std::uint32_t height) {
  auto* self = static_cast<WaylandDisplay*>(data);
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  self->configured_ = true;
  self->configuredWidth_ = static_cast<std::int32_t>(width);
  self->configuredHeight_ = static_cast<std::int32_t>(height);
}

void WaylandDisplay::OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<WaylandDisplay*>(data)->closed_ = true;
}

void WaylandDisplay::OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                         wl_array*) {
  auto* self = static_cast<WaylandDisplay*>(data);
  self->toplevelWidth_ = width;
  self->toplevelHeight_ = height;
}

void WaylandDisplay::OnXdgSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<WaylandDisplay*>(data);
  xdg_surface_ack_configure(surface, serial);
  // A size of 0 leaves it to us: the output's.
  const Rect output = self->output_->Logical();
  self->configured_ = true;
  self->configuredWidth_ = self->toplevelWidth_ > 0 ? self->toplevelWidth_ : output.right - output.left;
  self->configuredHeight_ = self->toplevelHeight_ > 0 ? self->toplevelHeight_ : output.bottom - output.top;
}

void WaylandDisplay::OnToplevelClose(void* data, xdg_toplevel*) {
  auto* self = static_cast<WaylandDisplay*>(data);
  if (WaylandInput* input = self->connection_->Input()) input->OnClose();
}

void WaylandDisplay::OnToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}

void WaylandDisplay::OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

void WaylandDisplay::OnFrameDone(void* data, wl_callback* callback, std::uint32_t) {
  auto* self = static_cast<WaylandDisplay*>(data);
  wl_callback_destroy(callback);
  if (self->frameCallback_ == callback) self->frameCallback_ = nullptr;
}

void WaylandDisplay::OnBufferRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->Busy = false; }

}  // namespace nupe::platform_detail
