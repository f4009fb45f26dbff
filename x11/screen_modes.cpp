#include "x11/screen_modes.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "x11/window_image.h"
#include "x11/x11_connection.h"

namespace nupe::platform_detail {

namespace {

struct ResourcesFree {
  void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct OutputFree {
  void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct CrtcFree {
  void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, ResourcesFree>;
using Output = std::unique_ptr<XRROutputInfo, OutputFree>;
using Crtc = std::unique_ptr<XRRCrtcInfo, CrtcFree>;

bool HasRandr13(::Display* display) {
  int eventBase = 0, errorBase = 0, major = 1, minor = 3;
  return XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= 3));
}

// The server's current outputs and modes; probed again only when it knows
// of no output at all.
Resources CurrentResources(::Display* display, ::Window root) {
  Resources res(XRRGetScreenResourcesCurrent(display, root));
  if (!res || res->noutput == 0) res.reset(XRRGetScreenResources(display, root));
  return res;
}

const XRRModeInfo* ModeInfo(const XRRScreenResources& res, RRMode id) {
  for (int i = 0; i < res.nmode; ++i)
    if (res.modes[i].id == id) return &res.modes[i];
  return nullptr;
}

// `asListed`: as the mode list counts them, every mode's lines once,
// interlaced or doubled or not (the list's rates only order and tell apart
// its sizes); otherwise the rate the monitor really runs at.
double FramesPerSecond(const XRRModeInfo& mode, bool asListed) {
  double lines = mode.vTotal;
  if (!asListed) {
    if (mode.modeFlags & RR_DoubleScan) lines *= 2;
    if (mode.modeFlags & RR_Interlace) lines /= 2;
  }
  if (mode.hTotal == 0 || lines == 0) return 0;
  return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * lines);
}

// An output that shows something: connected (or not known to be otherwise)
// and driven by a CRTC.
Output UsableOutput(::Display* display, XRRScreenResources* res, RROutput id) {
  Output output(XRRGetOutputInfo(display, res, id));
  if (!output || output->crtc == 0 || output->connection == RR_Disconnected) return nullptr;
  Crtc crtc(XRRGetCrtcInfo(display, res, output->crtc));
  if (!crtc) return nullptr;
  return output;
}

}  // namespace

std::int32_t DesktopBitsPerPixel(::Display* display) {
  const int screen = DefaultScreen(display);
  const int depth = DefaultDepth(display, screen);
  const Visual* visual = DefaultVisual(display, screen);
  const int bits = ImageBitsOfDepth(display, depth);
  if (bits == 16 && depth == 15 && visual->red_mask == 0x7C00 && visual->green_mask == 0x03E0 &&
      visual->blue_mask == 0x001F)
    return 15;
  return bits;
}

std::vector<DisplaySetting> PrimaryOutputModes(::Display* display, std::int32_t bitsPerPixel) {
  const int screen = DefaultScreen(display);
  const ::Window root = RootWindow(display, screen);
  const std::vector<DisplaySetting> whole{
      {DisplayWidth(display, screen), DisplayHeight(display, screen), bitsPerPixel}};
  if (!HasRandr13(display)) return whole;
  XErrorTrap trap(display);
  Resources res = CurrentResources(display, root);
  if (!res) return whole;
  // The primary output first; without one that shows something, the first
  // output that does.
  const RROutput primary = XRRGetOutputPrimary(display, root);
  Output output;
  if (primary != 0) output = UsableOutput(display, res.get(), primary);
  for (int i = 0; !output && i < res->noutput; ++i)
    if (res->outputs[i] != primary) output = UsableOutput(display, res.get(), res->outputs[i]);
  if (!output || trap.Failed()) return whole;

  Rotation rotation = RR_Rotate_0;
  if (Crtc crtc{XRRGetCrtcInfo(display, res.get(), output->crtc)}) rotation = crtc->rotation;
  const bool turned = (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
  // Each size once per whole refresh rate, as the timings give it.
  std::vector<std::tuple<std::int32_t, std::int32_t, long>> listed;
  for (int i = 0; i < output->nmode; ++i) {
    const XRRModeInfo* mode = ModeInfo(*res, output->modes[i]);
    if (mode == nullptr) continue;
    const auto w = static_cast<std::int32_t>(turned ? mode->height : mode->width);
    const auto h = static_cast<std::int32_t>(turned ? mode->width : mode->height);
    const long rate = std::lround(FramesPerSecond(*mode, true));
    const auto entry = std::make_tuple(w, h, rate);
    if (std::find(listed.begin(), listed.end(), entry) == listed.end()) listed.push_back(entry);
  }
  if (trap.Failed() || listed.empty()) return whole;
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<DisplaySetting> modes;
  modes.reserve(listed.size());
  for (const auto& [w, h, rate] : listed) modes.push_back(DisplaySetting{w, h, bitsPerPixel});
  return modes;
}

double MonitorRefreshRate(::Display* display, const Monitor& monitor) {
  if (!HasRandr13(display)) return 0;
  const ::Window root = DefaultRootWindow(display);
  XErrorTrap trap(display);
  Resources res = CurrentResources(display, root);
  if (!res) return 0;
  for (int i = 0; i < res->ncrtc; ++i) {
    Crtc crtc(XRRGetCrtcInfo(display, res.get(), res->crtcs[i]));
    if (!crtc || crtc->mode == 0) continue;
    if (monitor.X < crtc->x || monitor.Y < crtc->y || monitor.X >= crtc->x + static_cast<int>(crtc->width) ||
        monitor.Y >= crtc->y + static_cast<int>(crtc->height))
      continue;
    const XRRModeInfo* mode = ModeInfo(*res, crtc->mode);
    return mode != nullptr && !trap.Failed() ? FramesPerSecond(*mode, false) : 0;
  }
  return 0;
}

}  // namespace nupe::platform_detail
