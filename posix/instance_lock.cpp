#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace nupe {

namespace {

std::string Explain(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Opens the marker folder, making it if needed. It must be a real folder
// (not a symlink) owned by us, closed to everybody else: in /tmp anybody
// could have made it first.
int OpenFolder(const std::string& folder, std::string& failure) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    failure = Explain("cannot make " + folder, errno);
    return -1;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    failure = Explain("cannot open " + folder, errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(dir, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    failure = folder + " is not a folder of ours";
    ::close(dir);
    return -1;
  }
  if ((info.st_mode & 077) != 0 && ::fchmod(dir, 0700) != 0) {
    failure = Explain("cannot close " + folder + " to others", errno);
    ::close(dir);
    return -1;
  }
  return dir;
}

}  // namespace

std::vector<std::string> InstanceMarkerFolders() {
  const char* forced = std::getenv("NUPE_MARKER_DIR");
  if (forced != nullptr && forced[0] == '/') return {forced};
  // Nothing of the environment: a start with XDG_RUNTIME_DIR and one without
  // it must find the same marker.
  const std::string user = std::to_string(::geteuid());
  return {"/tmp/nupe-" + user, "/run/user/" + user + "/nupe"};
}

InstanceMarker::InstanceMarker(std::string_view name) : InstanceMarker(name, InstanceMarkerFolders()) {}

InstanceMarker::InstanceMarker(std::string_view name, const std::vector<std::string>& folders) {
  if (name.empty() || name.find('/') != std::string_view::npos) {
    failure_ = "bad marker name";
    return;
  }
  const std::string file = std::string(name) + ".lock";
  for (const std::string& folder : folders) {
    if (TryFolder(folder, file)) {
      folder_ = folder;
      return;
    }
  }
}

// True when the folder could answer: the marker is ours, or another's.
bool InstanceMarker::TryFolder(const std::string& folder, const std::string& file) {
  std::string why;
  const int dir = OpenFolder(folder, why);
  if (dir < 0) {
    failure_ += (failure_.empty() ? "" : "; ") + why;
    return false;
  }
  // Close-on-exec: a program we start (a browser, say) must not inherit the
  // lock and keep every later start out after we have ended.
  fd_ = ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int open_error = errno;
  ::close(dir);
  if (fd_ < 0) {
    failure_ += (failure_.empty() ? "" : "; ") + Explain("cannot open " + folder + "/" + file, open_error);
    return false;
  }
  int result;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state_ = InstanceMarkerState::Created;
    failure_.clear();
    return true;
  }
  const int lock_error = errno;
  ::close(fd_);
  fd_ = -1;
  if (lock_error == EWOULDBLOCK) {
    state_ = InstanceMarkerState::AlreadyExists;
    failure_.clear();
    return true;
  }
  failure_ += (failure_.empty() ? "" : "; ") + Explain("cannot lock " + folder + "/" + file, lock_error);
  return false;
}

InstanceMarker::~InstanceMarker() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace nupe
