#pragma once
// Internal to wayland/: the process's connection to the compositor,
// the globals the backend binds, the outputs as the compositor describes
// them, and the one way events are read: a poll() on the connection (and
// the quit descriptor, when asked), then the events handled.
//
// A compositor that goes away ends the process, as a lost X server does:
// one line on stderr, exit code 0. Nothing is left to give back to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"
#include "wayland/wayland_protocols.h"

namespace nupe::platform_detail {

struct WaylandOptions {
  // The layer shell where the compositor offers it (false: xdg-shell
  // toplevels, as on a compositor without it).
  bool LayerShell = true;
  // The desktop's picture by screencopy where offered (false: none).
  bool Screencopy = true;
  // Called with the line for the user when the compositor goes away; it
  // must not return. Null: the line goes to stderr and the process ends
  // with exit code 0.
  void (*OnLost)(const std::string& line) = nullptr;
};

// One output (wl_output) as the compositor has described it so far.
struct WaylandOutput {
  WaylandOutput() = default;
  WaylandOutput(const WaylandOutput&) = delete;
  WaylandOutput& operator=(const WaylandOutput&) = delete;
  ~WaylandOutput();

  std::uint32_t Global = 0;  // its name in the registry
  std::uint64_t Order = 0;   // when it was announced: the first one left is the primary
  wl_output* Proxy = nullptr;
  std::uint32_t Version = 0;
  zxdg_output_v1* Xdg = nullptr;
  std::string Name;  // "HEADLESS-1", "DP-2"; empty where not told

  // wl_output's own words: the position in the compositor's space, the
  // current mode in the output's pixels, the listed modes, the scale.
  std::int32_t X = 0, Y = 0;
  std::int32_t Transform = 0;
  std::int32_t Scale = 1;
  std::int32_t PhysicalWidth = 0, PhysicalHeight = 0;  // millimetres, unturned; 0 when unknown
  std::int32_t ModeWidth = 0, ModeHeight = 0;
  std::int32_t RefreshMilliHz = 0;
  std::vector<DisplaySetting> Modes;
  bool ModesClosed = false;  // a done came after the last mode: the next mode starts a new list

  // xdg-output's logical rectangle, where the compositor gives it.
  bool HasLogicalPosition = false, HasLogicalSize = false;
  std::int32_t LogicalX = 0, LogicalY = 0, LogicalWidth = 0, LogicalHeight = 0;

  bool Done = false;  // described at least once
  bool Gone = false;  // removed from the registry

  // Where it lies in the compositor's space, in logical pixels (surface
  // pixels); empty until described.
  Rect Logical() const;
  // Milliseconds between refreshes (a 60 Hz screen's where not told).
  int RefreshIntervalMs() const;
};

class WaylandDisplay;
class WaylandInput;

class WaylandConnection {
 public:
  // Connects, binds the globals and reads the outputs' descriptions. Null,
  // with the sentence for the user in `error`, when there is no compositor
  // or it cannot show the saver (no wl_shm, no shell).
  static std::shared_ptr<WaylandConnection> Open(const WaylandOptions& options, std::string* error);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  std::uint32_t CompositorVersion() const { return compositorVersion_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  zwlr_screencopy_manager_v1* Screencopy() const { return screencopy_; }
  wl_seat* Seat() const { return seat_; }
  std::uint32_t SeatVersion() const { return seatVersion_; }
  std::uint32_t SeatCapabilities() const { return seatCapabilities_; }
  // "wayland-1", as the user named it.
  const std::string& Name() const { return name_; }

  // The outputs the registry holds, in the order announced.
  const std::vector<std::shared_ptr<WaylandOutput>>& Outputs() const { return outputs_; }

  // Handles the events already read, without reading more.
  void DispatchQueued();
  // Sends what waits to be sent, then waits up to `timeoutMs` (0: not at
  // all, -1: without end) in one poll() for events, also for a quit request
  // with `wakeOnQuit`, and handles what came.
  void Pump(int timeoutMs, bool wakeOnQuit = false);
  // Pumps until `ready` says yes or `timeoutMs` have passed; whether it did.
  bool WaitFor(const std::function<bool()>& ready, int timeoutMs);
  // Sends what waits to be sent, without blocking.
  void Flush();

  // The compositor went away (or ended the connection for an error of
  // ours): the line for the user, then the end.
  [[noreturn]] void Lost();

  // The displays and the input that hear the connection's events.
  void Attach(WaylandDisplay* display);
  void Detach(WaylandDisplay* display);
  const std::vector<WaylandDisplay*>& Displays() const { return displays_; }
  WaylandDisplay* DisplayOf(const wl_surface* surface) const;
  void SetInput(WaylandInput* input) { input_ = input; }
  WaylandInput* Input() const { return input_; }

 private:
  explicit WaylandConnection(const WaylandOptions& options) : options_(options) {}
  bool Connect(std::string* error);

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void OnSeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void OnSeatName(void* data, wl_seat* seat, const char* name);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void DescribeOutput(WaylandOutput& output);

  WaylandOptions options_;
  std::string name_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatGlobal_ = 0;
  std::uint32_t seatVersion_ = 0;
  std::uint32_t seatCapabilities_ = 0;
  std::uint64_t announced_ = 0;
  std::vector<std::shared_ptr<WaylandOutput>> outputs_;
  std::vector<WaylandDisplay*> displays_;
  WaylandInput* input_ = nullptr;
};

}  // namespace nupe::platform_detail
