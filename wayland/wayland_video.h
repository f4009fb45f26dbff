#pragma once
// Internal to wayland/: the Wayland screen with the backend's own
// options (tests turn the layer shell or screencopy off, or keep a lost
// compositor from ending the process).
#include <memory>
#include <string>

#include "platform/video.h"
#include "wayland/wayland_connection.h"

namespace nupe::platform_detail {

std::unique_ptr<Video> OpenWaylandVideo(const WaylandOptions& options, std::string* error);

}  // namespace nupe::platform_detail
