#pragma once
// The single-instance marker "Scr". On Windows it is a named semaphore whose
// creation reports ERROR_ALREADY_EXISTS when another instance made it; here it
// is an exclusive lock on a file in a folder of the user's that every start
// finds the same way, whatever its environment. The kernel drops the lock
// when the holder ends, so a crashed instance blocks nothing.
#include <string>
#include <string_view>
#include <vector>

namespace nupe {

enum class InstanceMarkerState {
  Created,        // this process holds the marker now
  AlreadyExists,  // another process holds it
  Unavailable,    // no marker could be made; the run goes on without one
};

class InstanceMarker {
 public:
  // Creates (or opens) the marker `name` in the first of
  // InstanceMarkerFolders() that can hold it; see state() for the outcome.
  explicit InstanceMarker(std::string_view name);
  // The same in the given folders, tried in order.
  InstanceMarker(std::string_view name, const std::vector<std::string>& folders);
  ~InstanceMarker();  // closes the handle, giving the marker up
  InstanceMarker(const InstanceMarker&) = delete;
  InstanceMarker& operator=(const InstanceMarker&) = delete;

  InstanceMarkerState state() const { return state_; }
  // The folder that holds the marker (empty when Unavailable).
  const std::string& folder() const { return folder_; }
  // For Unavailable: why, folder by folder (for diagnostics only).
  const std::string& failure() const { return failure_; }

 private:
  bool TryFolder(const std::string& folder, const std::string& file);

  int fd_ = -1;
  InstanceMarkerState state_ = InstanceMarkerState::Unavailable;
  std::string folder_;
  std::string failure_;
};

// Where the markers may live, tried in this order, the same for every start
// of the same user: /tmp/nupe-<uid>, then /run/user/<uid>/nupe for when the
// first is not ours (another user made it before us: a folder that is not
// ours, or a symbolic link, is never used; one of ours is closed to others
// first). With neither, the run goes on without a marker. $NUPE_MARKER_DIR, for tests
// only, names the one folder instead, so that tests running side by side
// never share a marker.
std::vector<std::string> InstanceMarkerFolders();

}  // namespace nupe
