#pragma once
// The single-instance marker "Scr". On Windows it is a named semaphore whose
// creation reports ERROR_ALREADY_EXISTS when another instance made it; here it
// is an exclusive lock on a file in the user's runtime folder. The kernel
// drops the lock when the holder ends, so a crashed instance blocks nothing.
#include <string>
#include <string_view>

namespace nupe {

enum class InstanceMarkerState {
  Created,        // this process holds the marker now
  AlreadyExists,  // another process holds it
  Unavailable,    // no marker could be made; the run goes on without one
};

class InstanceMarker {
 public:
  // Creates (or opens) the marker `name`; see state() for the outcome.
  explicit InstanceMarker(std::string_view name);
  ~InstanceMarker();  // closes the handle, giving the marker up
  InstanceMarker(const InstanceMarker&) = delete;
  InstanceMarker& operator=(const InstanceMarker&) = delete;

  InstanceMarkerState state() const { return state_; }
  // For Unavailable: why, in one sentence (for diagnostics only).
  const std::string& failure() const { return failure_; }

 private:
  int fd_ = -1;
  InstanceMarkerState state_ = InstanceMarkerState::Unavailable;
  std::string failure_;
};

// The folder that holds the markers: $XDG_RUNTIME_DIR/nupe, or
// /tmp/nupe-<uid> when the runtime folder is not set.
std::string InstanceMarkerFolder();

}  // namespace nupe
