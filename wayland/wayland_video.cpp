// The saver's screen on a Wayland compositor: the outputs as monitors, a
// display on each, the desktop's picture by screencopy, the seat's input.
//
// The outputs are laid out as the compositor places them (xdg-output's
// logical rectangles, wl_output's position and mode where there is no
// xdg-output), moved so that the layout starts at (0, 0). The primary is
// the first output the compositor announced of those still there; the
// others follow in the order announced.
#include "wayland/wayland_video.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/backend_videos.h"
#include "wayland/wayland_display.h"
#include "wayland/wayland_input.h"

namespace nupe {

namespace platform_detail {

namespace {

// How long the desktop's picture may take before the saver goes on without
// it (a compositor that answers nothing).
constexpr int kCaptureWaitMs = 2000;

// One output's picture as screencopy hands it over.
struct Shot {
  WaylandConnection* Connection = nullptr;
  zwlr_screencopy_frame_v1* Frame = nullptr;
  std::uint32_t Format = 0, Width = 0, Height = 0, Stride = 0;
  bool Offered = false;  // a wl_shm buffer of a format we read
  bool Copying = false;
  bool Ready = false, Failed = false;
  bool Inverted = false;
  wl_buffer* Buffer = nullptr;
  void* Memory = nullptr;
  std::size_t Bytes = 0;

  ~Shot() {
    if (Frame != nullptr) zwlr_screencopy_frame_v1_destroy(Frame);
    if (Buffer != nullptr) wl_buffer_destroy(Buffer);
    if (Memory != nullptr) munmap(Memory, Bytes);
  }
  bool Done() const { return Ready || Failed; }

  // The buffer the compositor copies into, then the copy.
  void Copy() {
    if (Copying || Failed) return;
    if (!Offered) {
      Failed = true;
      return;
    }
    Copying = true;
    Bytes = static_cast<std::size_t>(Stride) * Height;
    const int fd = memfd_create("nupe-desktop", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(Bytes)) != 0) {
      if (fd >= 0) close(fd);
      Failed = true;
      return;
    }
    void* memory = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
      close(fd);
      Failed = true;
      return;
    }
    Memory = memory;
    wl_shm_pool* pool = wl_shm_create_pool(Connection->Shm(), fd, static_cast<std::int32_t>(Bytes));
    Buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height),
                                       static_cast<std::int32_t>(Stride), Format);
    wl_shm_pool_destroy(pool);
    close(fd);
    zwlr_screencopy_frame_v1_copy(Frame, Buffer);
  }
};

bool Readable(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XBGR8888 ||
         format == WL_SHM_FORMAT_ABGR8888;
}

void OnShotBuffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
                  std::uint32_t height, std::uint32_t stride) {
  auto* shot = static_cast<Shot*>(data);
  if (!shot->Offered && Readable(format) && width > 0 && height > 0 && stride >= width * 4) {
    shot->Offered = true;
    shot->Format = format;
    shot->Width = width;
    shot->Height = height;
    shot->Stride = stride;
  }
  // Before version 3 this one buffer is all there is.
  if (zwlr_screencopy_frame_v1_get_version(frame) < ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION) shot->Copy();
}

void OnShotFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<Shot*>(data)->Inverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}

void OnShotReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<Shot*>(data)->Ready = true;
}

void OnShotFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Shot*>(data)->Failed = true; }

void OnShotDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}

void OnShotDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}

void OnShotBufferDone(void* data, zwlr_screencopy_frame_v1*) { static_cast<Shot*>(data)->Copy(); }

const zwlr_screencopy_frame_v1_listener kShotListener = {OnShotBuffer, OnShotFlags,  OnShotReady,     OnShotFailed,
                                                         OnShotDamage, OnShotDmabuf, OnShotBufferDone};

// Lays `shot` into `area` of `picture` (0x00RRGGBB pixels), scaled to it
// (nearest pixel) where the output's pixels are not its logical ones.
void Lay(const Shot& shot, const Rect& area, PixelBuffer& picture) {
  const std::int32_t w = area.right - area.left, h = area.bottom - area.top;
  const bool swapped = shot.Format == WL_SHM_FORMAT_XBGR8888 || shot.Format == WL_SHM_FORMAT_ABGR8888;
  const auto* bytes = static_cast<const std::uint8_t*>(shot.Memory);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::int32_t dy = area.top + y;
    if (dy < 0 || dy >= picture.Height) continue;
    std::uint32_t sy = static_cast<std::uint32_t>(static_cast<std::int64_t>(y) * shot.Height / h);
    if (shot.Inverted) sy = shot.Height - 1 - sy;
    const std::uint8_t* row = bytes + static_cast<std::size_t>(sy) * shot.Stride;
    auto* out = reinterpret_cast<std::uint32_t*>(picture.Row(dy));
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t dx = area.left + x;
      if (dx < 0 || dx >= picture.Width) continue;
      const std::uint32_t sx = static_cast<std::uint32_t>(static_cast<std::int64_t>(x) * shot.Width / w);
      std::uint32_t v = 0;
      std::memcpy(&v, row + static_cast<std::size_t>(sx) * 4, 4);
      if (swapped) v = ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
      out[dx] = v & 0x00FFFFFFu;
    }
  }
}

class WaylandVideo final : public Video {
 public:
  explicit WaylandVideo(std::shared_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

  std::vector<Monitor> Monitors() override {
    const Layout layout = Arrange();
    std::vector<Monitor> listed;
    for (std::size_t i = 0; i < layout.Areas.size(); ++i) {
      const Rect& a = layout.Areas[i];
      // Its size in millimetres turned as its picture is; over the logical
      // pixels, so an output the compositor scales already counts as
      // fewer pixels per inch.
      const WaylandOutput& output = *layout.Outputs[i];
      const bool turned = (output.Transform & 1) != 0;
      listed.push_back(Monitor{a.left, a.top, a.right - a.left, a.bottom - a.top, i == 0,
                               turned ? output.PhysicalHeight : output.PhysicalWidth,
                               turned ? output.PhysicalWidth : output.PhysicalHeight});
    }
    return SettleMonitors(listed, layout.Width, layout.Height);
  }

  std::int32_t DesktopDepth() override { return 32; }

  std::vector<DisplaySetting> Modes() override {
    const Layout layout = Arrange();
    if (layout.Outputs.empty()) return {};
    const WaylandOutput& primary = *layout.Outputs.front();
    if (!primary.Modes.empty()) return primary.Modes;
    const Rect& a = layout.Areas.front();
    return {DisplaySetting{a.right - a.left, a.bottom - a.top, 32}};
  }

  bool CaptureDesktop(TBitmap& picture) override {
    if (connection_->Screencopy() == nullptr) return false;
    const Layout layout = Arrange();
    if (layout.Outputs.empty() || layout.Width <= 0 || layout.Height <= 0) return false;
    std::vector<std::unique_ptr<Shot>> shots;
    for (const auto& output : layout.Outputs) {
      auto shot = std::make_unique<Shot>();
      shot->Connection = connection_.get();
      shot->Frame = zwlr_screencopy_manager_v1_capture_output(connection_->Screencopy(), 0, output->Proxy);
      zwlr_screencopy_frame_v1_add_listener(shot->Frame, &kShotListener, shot.get());
      shots.push_back(std::move(shot));
    }
    connection_->Flush();
    const bool done = connection_->WaitFor(
        [&shots] { return std::all_of(shots.begin(), shots.end(), [](const auto& s) { return s->Done(); }); },
        kCaptureWaitMs);
    if (!done || std::any_of(shots.begin(), shots.end(), [](const auto& s) { return !s->Ready; })) return false;
    TBitmap whole(layout.Width, layout.Height, pf32bit);
    for (std::size_t i = 0; i < shots.size(); ++i) Lay(*shots[i], layout.Areas[i], whole.Pixels());
    picture = std::move(whole);
    return true;
  }

  std::unique_ptr<Display> OpenDisplay(const Monitor& monitor, const DisplayOptions& options) override {
    const Layout layout = Arrange();
    for (std::size_t i = 0; i < layout.Areas.size(); ++i) {
      const Rect& a = layout.Areas[i];
      if (a.left != monitor.X || a.top != monitor.Y || a.right - a.left != monitor.Width ||
          a.bottom - a.top != monitor.Height)
        continue;
      const bool primary = i == 0;
      std::vector<DisplaySetting> modes = options.Modes ? *options.Modes
                                          : primary     ? layout.Outputs[i]->Modes
                                                        : std::vector<DisplaySetting>{};
      return std::make_unique<WaylandDisplay>(connection_, layout.Outputs[i],
                                              DisplaySetting{monitor.Width, monitor.Height, 32}, std::move(modes),
                                              options.Paced && primary);
    }
    return nullptr;
  }

  std::unique_ptr<Input> OpenSaverInput() override { return std::make_unique<WaylandInput>(connection_); }

 private:
  // The described outputs in the order announced, each with its rectangle
  // in the layout moved to start at (0, 0), and the layout's size.
  struct Layout {
    std::vector<std::shared_ptr<WaylandOutput>> Outputs;
    std::vector<Rect> Areas;
    std::int32_t Width = 0, Height = 0;
  };

  Layout Arrange() {
    connection_->Pump(0);  // outputs that came or went meanwhile
    Layout layout;
    std::int32_t left = INT32_MAX, top = INT32_MAX;
    for (const auto& output : connection_->Outputs()) {
      const Rect r = output->Logical();
      if (r.right <= r.left || r.bottom <= r.top) continue;
      layout.Outputs.push_back(output);
      layout.Areas.push_back(r);
      left = std::min(left, r.left);
      top = std::min(top, r.top);
    }
    for (Rect& r : layout.Areas) {
      r = Rect{r.left - left, r.top - top, r.right - left, r.bottom - top};
      layout.Width = std::max(layout.Width, r.right);
      layout.Height = std::max(layout.Height, r.bottom);
    }
    return layout;
  }

  std::shared_ptr<WaylandConnection> connection_;
};

}  // namespace

std::unique_ptr<Video> OpenWaylandVideo(const WaylandOptions& options, std::string* error) {
  std::shared_ptr<WaylandConnection> connection = WaylandConnection::Open(options, error);
  if (!connection) return nullptr;
  return std::make_unique<WaylandVideo>(std::move(connection));
}

}  // namespace platform_detail

std::unique_ptr<Video> OpenWaylandVideo(std::string* error) {
  return platform_detail::OpenWaylandVideo(platform_detail::WaylandOptions{}, error);
}

}  // namespace nupe
