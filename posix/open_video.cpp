// The screen a Linux desktop run takes: Wayland where the session offers
// it, X11 where only that is there, or the one asked for.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend_videos.h"
#include "platform/video.h"

namespace nupe {

namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

constexpr const char* kNeeds = "nupe needs a Wayland or X11 display, but ";

// The one sentence for a run that found neither display.
std::string NeitherText(const char* wayland, const char* x11) {
  std::string text = kNeeds;
  if (wayland == nullptr && x11 == nullptr) return text + "neither WAYLAND_DISPLAY nor DISPLAY is set.";
  if (wayland != nullptr && x11 != nullptr) return text + "cannot reach " + wayland + " and cannot open " + x11 + ".";
  return wayland != nullptr ? text + "cannot reach " + wayland + "." : text + "cannot open " + x11 + ".";
}

}  // namespace

std::unique_ptr<Video> OpenVideo(std::string* error, VideoBackend backend) {
  if (backend == VideoBackend::X11) return OpenX11Video(error);
  if (backend == VideoBackend::Wayland) return OpenWaylandVideo(error);
  const char* wayland = Variable("WAYLAND_DISPLAY");
  const char* x11 = Variable("DISPLAY");
  std::string why;
  if (wayland != nullptr) {
    if (auto video = OpenWaylandVideo(&why)) return video;
    // A compositor that cannot show the saver (or is gone) may still run an
    // X server for its X11 clients.
    if (x11 == nullptr) {
      // The backend's own sentence, naming both kinds of display.
      constexpr std::string_view wayland_only = "nupe needs a Wayland display, but ";
      if (why.starts_with(wayland_only)) why = kNeeds + why.substr(wayland_only.size());
      if (error) *error = why;
      return nullptr;
    }
  }
  if (x11 != nullptr)
    if (auto video = OpenX11Video(&why)) return video;
  if (error) *error = NeitherText(wayland, x11);
  return nullptr;
}

}  // namespace nupe
