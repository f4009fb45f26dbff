#include "wayland/wayland_connection.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/quit_signals.h"
#include "wayland/wayland_display.h"
#include "wayland/wayland_input.h"

namespace nupe::platform_detail {

namespace {

// The versions the backend speaks: damage_buffer needs wl_compositor 4,
// keymaps mapped private need wl_seat 7.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kOutputVersion = 4;
constexpr std::uint32_t kXdgOutputVersion = 3;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kWmBaseVersion = 2;
constexpr std::uint32_t kScreencopyVersion = 3;

// A 60 Hz screen's refresh, where an output names none.
constexpr int kDefaultRefreshMs = 17;

std::uint32_t Lower(std::uint32_t offered, std::uint32_t spoken) { return std::min(offered, spoken); }

// The name the user knows the display by.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

// wl_output's events.
void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t physicalWidth,
                std::int32_t physicalHeight, std::int32_t, const char*, const char*, std::int32_t transform) {
  auto* output = static_cast<WaylandOutput*>(data);
  output->X = x;
  output->Y = y;
  output->PhysicalWidth = std::max(physicalWidth, 0);
  output->PhysicalHeight = std::max(physicalHeight, 0);
  output->Transform = transform;
}

void OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t refresh) {
  auto* output = static_cast<WaylandOutput*>(data);
  if (output->ModesClosed) {
    output->Modes.clear();
    output->ModesClosed = false;
  }
  output->Modes.push_back(DisplaySetting{width, height, 32});
  if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
    output->ModeWidth = width;
    output->ModeHeight = height;
    output->RefreshMilliHz = refresh;
  }
}

void OnOutputDone(void* data, wl_output*) {
  auto* output = static_cast<WaylandOutput*>(data);
  output->Done = true;
  output->ModesClosed = true;
}

void OnScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<WaylandOutput*>(data)->Scale = factor > 0 ? factor : 1;
}

void OnOutputName(void* data, wl_output*, const char* name) {
  auto* output = static_cast<WaylandOutput*>(data);
  if (output->Name.empty() && name != nullptr) output->Name = name;
}

void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode,       OnOutputDone,
                                            OnScale,    OnOutputName, OnOutputDescription};

// xdg-output's events: the logical rectangle.
void OnLogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  auto* output = static_cast<WaylandOutput*>(data);
  output->LogicalX = x;
  output->LogicalY = y;
  output->HasLogicalPosition = true;
}

void OnLogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  auto* output = static_cast<WaylandOutput*>(data);
  output->LogicalWidth = width;
  output->LogicalHeight = height;
  output->HasLogicalSize = true;
}

void OnXdgOutputDone(void*, zxdg_output_v1*) {}

void OnXdgOutputName(void* data, zxdg_output_v1*, const char* name) {
  auto* output = static_cast<WaylandOutput*>(data);
  if (name != nullptr) output->Name = name;
}

void OnXdgOutputDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgOutputDone, OnXdgOutputName,
                                                    OnXdgOutputDescription};

void OnPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener kWmBaseListener = {OnPing};

}  // namespace

WaylandOutput::~WaylandOutput() {
  if (Xdg != nullptr) zxdg_output_v1_destroy(Xdg);
  if (Proxy != nullptr) {
    if (Version >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(Proxy);
    } else {
      wl_output_destroy(Proxy);
    }
  }
}

Rect WaylandOutput::Logical() const {
  if (!Done) return Rect{};
  std::int32_t x = X, y = Y;
  if (HasLogicalPosition) {
    x = LogicalX;
    y = LogicalY;
  }
  std::int32_t w = 0, h = 0;
  if (HasLogicalSize) {
    w = LogicalWidth;
    h = LogicalHeight;
  } else {
    // The mode, turned as the output is, in the scale's logical pixels.
    const bool turned = (Transform & 1) != 0;  // 90 and 270 degrees, flipped or not
    w = (turned ? ModeHeight : ModeWidth) / std::max(Scale, 1);
    h = (turned ? ModeWidth : ModeHeight) / std::max(Scale, 1);
  }
  if (w <= 0 || h <= 0) return Rect{};
  return Rect{x, y, x + w, y + h};
}

int WaylandOutput::RefreshIntervalMs() const {
  if (RefreshMilliHz <= 0) return kDefaultRefreshMs;
  return std::max(1, static_cast<int>((1000000 + RefreshMilliHz - 1) / RefreshMilliHz));
}

std::shared_ptr<WaylandConnection> WaylandConnection::Open(const WaylandOptions& options, std::string* error) {
  std::shared_ptr<WaylandConnection> connection(new WaylandConnection(options));
  if (!connection->Connect(error)) return nullptr;
  return connection;
}

bool WaylandConnection::Connect(std::string* error) {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  name_ = DisplayName();
  // A name without a folder is looked for in XDG_RUNTIME_DIR; without one
  // libwayland would only complain on stderr.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool findable = std::getenv("WAYLAND_SOCKET") != nullptr || name_.front() == '/' ||
                        (runtime != nullptr && *runtime != '\0');
  display_ = findable ? wl_display_connect(nullptr) : nullptr;
  if (display_ == nullptr) {
    if (error) {
      *error = named == nullptr || *named == '\0' ? "nupe needs a Wayland display, but WAYLAND_DISPLAY is not set."
                                                  : "nupe needs a Wayland display, but cannot reach " + name_ + ".";
    }
    return false;
  }
  static const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // The globals, then what the bound ones tell at once (the outputs'
  // descriptions, the seat's devices), then xdg-output's words on them.
  for (int i = 0; i < 3; ++i)
    if (wl_display_roundtrip(display_) < 0) Lost();
  std::string missing;
  if (compositor_ == nullptr) missing = "wl_compositor";
  else if (shm_ == nullptr) missing = "wl_shm";
  else if (layerShell_ == nullptr && wmBase_ == nullptr) missing = "a shell (zwlr_layer_shell_v1 or xdg_wm_base)";
  if (!missing.empty()) {
    if (error)
      *error = "nupe cannot show its frames on the Wayland display " + name_ + ": it offers no " + missing + ".";
    return false;
  }
  return true;
}

WaylandConnection::~WaylandConnection() {
  outputs_.clear();
  if (seat_ != nullptr) {
    if (seatVersion_ >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(seat_);
    } else {
      wl_seat_destroy(seat_);
    }
  }
  if (screencopy_ != nullptr) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (xdgOutputs_ != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (layerShell_ != nullptr) {
    if (zwlr_layer_shell_v1_get_version(layerShell_) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(layerShell_);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
  }
  if (wmBase_ != nullptr) xdg_wm_base_destroy(wmBase_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

void WaylandConnection::OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const auto bind = [&](const wl_interface* wanted, std::uint32_t spoken) {
    return wl_registry_bind(registry, name, wanted, Lower(version, spoken));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && self->compositor_ == nullptr) {
    self->compositorVersion_ = Lower(version, kCompositorVersion);
    self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && self->shm_ == nullptr) {
    self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && self->layerShell_ == nullptr &&
             self->options_.LayerShell) {
    self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && self->wmBase_ == nullptr) {
    self->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, kWmBaseVersion));
    xdg_wm_base_add_listener(self->wmBase_, &kWmBaseListener, self);
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0 && self->screencopy_ == nullptr &&
             self->options_.Screencopy) {
    self->screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(
        bind(&zwlr_screencopy_manager_v1_interface, kScreencopyVersion));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && self->xdgOutputs_ == nullptr) {
    self->xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(
        bind(&zxdg_output_manager_v1_interface, kXdgOutputVersion));
    for (const auto& output : self->outputs_) self->DescribeOutput(*output);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
    // The first seat is the user's; a second one is left alone.
    static const wl_seat_listener seatListener = {OnSeatCapabilities, OnSeatName};
    self->seatVersion_ = Lower(version, kSeatVersion);
    self->seatGlobal_ = name;
    self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
    wl_seat_add_listener(self->seat_, &seatListener, self);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    self->AddOutput(name, version);
  }
}

void WaylandConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_shared<WaylandOutput>();
  output->Global = name;
  output->Order = announced_++;
  output->Version = Lower(version, kOutputVersion);
  output->Proxy = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface, output->Version));
  wl_output_add_listener(output->Proxy, &kOutputListener, output.get());
  DescribeOutput(*output);
  outputs_.push_back(std::move(output));
}

void WaylandConnection::DescribeOutput(WaylandOutput& output) {
  if (xdgOutputs_ == nullptr || output.Xdg != nullptr) return;
  output.Xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.Proxy);
  zxdg_output_v1_add_listener(output.Xdg, &kXdgOutputListener, &output);
}

void WaylandConnection::OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WaylandConnection*>(data);
  const auto gone = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                                 [name](const auto& output) { return output->Global == name; });
  if (gone != self->outputs_.end()) {
    // A display on it holds it on and finds it gone.
    (*gone)->Gone = true;
    self->outputs_.erase(gone);
    return;
  }
  if (name == self->seatGlobal_ && self->seat_ != nullptr) {
    self->seatCapabilities_ = 0;
    if (self->input_ != nullptr) self->input_->OnCapabilities(0);
  }
}

void WaylandConnection::OnSeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  auto* self = static_cast<WaylandConnection*>(data);
  self->seatCapabilities_ = capabilities;
  if (self->input_ != nullptr) self->input_->OnCapabilities(capabilities);
}

void WaylandConnection::OnSeatName(void*, wl_seat*, const char*) {}

void WaylandConnection::DispatchQueued() {
  if (wl_display_dispatch_pending(display_) < 0) Lost();
}

void WaylandConnection::Flush() {
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

void WaylandConnection::Pump(int timeoutMs, bool wakeOnQuit) {
  while (wl_display_prepare_read(display_) != 0) DispatchQueued();
  // What could not be sent yet goes when the socket takes it.
  bool sendLater = false;
  if (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display_);
      Lost();
    }
    sendLater = true;
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), static_cast<short>(POLLIN | (sendLater ? POLLOUT : 0)), 0},
                   {wakeOnQuit ? QuitRequestDescriptor() : -1, POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    wl_display_cancel_read(display_);
  }
  DispatchQueued();
}

bool WaylandConnection::WaitFor(const std::function<bool()>& ready, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  DispatchQueued();
  for (;;) {
    if (ready()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    Pump(static_cast<int>(left));
  }
}

void WaylandConnection::Lost() {
  std::string line = "nupe lost its Wayland display " + name_;
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    line += " (it refused a request of " + std::string(interface ? interface->name : "an unknown interface") +
            ", error " + std::to_string(code) + ")";
  }
  line += " and ends.\n";
  if (options_.OnLost != nullptr) {
    options_.OnLost(line);
    std::abort();  // it must not return
  }
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  static_cast<void>(written);  // nothing more can be done about stderr
  _exit(0);
}

void WaylandConnection::Attach(WaylandDisplay* display) { displays_.push_back(display); }

void WaylandConnection::Detach(WaylandDisplay* display) {
  displays_.erase(std::remove(displays_.begin(), displays_.end(), display), displays_.end());
}

WaylandDisplay* WaylandConnection::DisplayOf(const wl_surface* surface) const {
  for (WaylandDisplay* display : displays_)
    if (surface != nullptr && display->Surface() == surface) return display;
  return nullptr;
}

}  // namespace nupe::platform_detail
