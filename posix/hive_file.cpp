// The hive file on Linux and other POSIX systems: flock for the lock,
// mkstemp + fsync + rename for the atomic replace.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "posix/hive_errors.h"
#include "posix/hive_file.h"

namespace nupe::hive {

namespace {

// Far past any real hive (ours holds a few hundred bytes); a bigger file is
// refused before it is read rather than filling the memory.
constexpr off_t kMaxFileBytes = off_t{256} << 20;

// The temporary files of a write are "<file>.tmp-XXXXXX".
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempRandom = 6;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int Close() {
    int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void SyncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

// mkdir -p, new folders 0700.
bool MakeFolders(const std::string& folder, int& error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) {
    error = errno;
    return false;
  }
  std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent, error)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  SyncFolder(parent);
  return true;
}

// The file the hive's bytes live in: symbolic links at the end of `path`
// are followed, one whose target does not exist yet included, so that a
// write goes through the link and the link stays.
bool FollowLinks(const std::string& path, std::string& target, int& error) {
  std::string at = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) {
        error = errno;
        return false;
      }
      target = at;  // not there: reading finds no file, writing makes it
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = at;
      return true;
    }
    if (hops == 40) {
      error = ELOOP;
      return false;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) {
      error = errno;
      return false;
    }
    if (static_cast<std::size_t>(n) >= link.size()) continue;  // grew meanwhile: read it again
    link.resize(static_cast<std::size_t>(n));
    at = link.front() == '/' ? link : FolderOf(at) + "/" + link;
  }
}

// The lock of the file `target`: beside it, in its folder as the system
// names it, so that every name of the file finds the same lock.
bool LockPathOf(const std::string& target, std::string& lock, int& error) {
  char* folder = ::realpath(FolderOf(target).c_str(), nullptr);
  if (!folder) {
    error = errno;
    return false;
  }
  lock = std::string(folder) + "/" + NameOf(target) + ".lock";
  std::free(folder);
  return true;
}

class HiveLock {
 public:
  // False (with `error`) when the lock cannot be had. The lock file is never
  // followed through a symbolic link and never opened when it is not a
  // regular file (a FIFO would block).
  bool Take(const std::string& path, bool exclusive, bool create, int& error) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_.Reset(::open(path.c_str(), O_RDWR | flags | (create ? O_CREAT : 0), 0600));
    if (fd_.Get() < 0 && (errno == EACCES || errno == EROFS)) {
      // A lock file that exists can be locked without write access.
      const int refused = errno;
      fd_.Reset(::open(path.c_str(), O_RDONLY | flags));
      errno = fd_.Get() < 0 && errno == ENOENT ? refused : errno;
    }
    if (fd_.Get() < 0) {
      error = errno;
      return false;
    }
    struct stat st;
    if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      error = EINVAL;
      return false;
    }
    while (::flock(fd_.Get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        error = errno;
        return false;
      }
    }
    return true;
  }

 private:
  FileDescriptor fd_;  // closing it releases the lock
};

std::string LockCause(const std::string& lock, int error) {
  const std::string cause = error == ELOOP    ? UiText(TextId::LockIsLink)
                            : error == EINVAL ? std::string(NotRegularFile())
                                              : CauseText(error);
  return UiText(TextId::LockUnusable, {lock, cause});
}

// The bytes of the regular file `target` and what fstat said of the file
// they came from, or nothing when there is no file.
FileStatus ReadBytes(const std::string& shown, const std::string& target, bool& exists, std::string& bytes,
                     struct stat& st, std::string& why) {
  exists = false;
  bytes.clear();
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileStatus::Ok;
    why = UnreadableText(shown, CauseText(errno));
    return FileStatus::Unreadable;
  }
  // Never open a FIFO or a device: either could block or never end.
  if (!S_ISREG(st.st_mode)) {
    why = UnreadableText(shown, NotRegularFile());
    return FileStatus::Unreadable;
  }
  FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return FileStatus::Ok;  // renamed away meanwhile
    why = UnreadableText(shown, CauseText(errno));
    return FileStatus::Unreadable;
  }
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = UnreadableText(shown, NotRegularFile());
    return FileStatus::Unreadable;
  }
  if (st.st_size > kMaxFileBytes) {
    why = UnreadableText(shown, TooLarge());
    return FileStatus::Unreadable;
  }
  exists = true;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // The file may have grown since fstat.
      if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) {
        why = UnreadableText(shown, TooLarge());
        return FileStatus::Unreadable;
      }
      bytes.resize(bytes.size() + 65536);
    }
    ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = UnreadableText(shown, CauseText(errno));
      return FileStatus::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return FileStatus::Ok;
}

FileStatus ReadHive(const std::string& shown, const std::string& target, Hive& hive, bool& exists, struct stat& st,
                    std::string& why) {
  std::string bytes;
  if (FileStatus status = ReadBytes(shown, target, exists, bytes, st, why); status != FileStatus::Ok) {
    return status;
  }
  if (!exists) {
    hive = Hive();
    return FileStatus::Ok;
  }
  ParseError error;
  std::optional<Hive> parsed = Hive::Parse(std::move(bytes), error);
  if (!parsed) {
    why = UnparsableText(shown, error.line, error.what);
    return FileStatus::Unparsable;
  }
  hive = std::move(*parsed);
  return FileStatus::Ok;
}

// A temporary file of ours that a writer killed before its rename left
// behind. Writers make them only while they hold the exclusive lock, so
// under that lock every one there is such a leftover.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = name + std::string(kTempInfix);
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName.size() != prefix.size() + kTempRandom || entryName.substr(0, prefix.size()) != prefix) {
      continue;
    }
    const std::string path = folder + "/" + std::string(entryName);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

FileStatus WriteHive(const std::string& shown, const std::string& target, const Hive& hive, std::string& why) {
  const std::string folder = FolderOf(target);
  const std::string text = hive.Print();
  auto failed = [&](int error) {
    why = UnwritableText(shown, CauseText(error));
    return FileStatus::Unwritable;
  };
  RemoveLeftovers(folder, NameOf(target));

  std::string temp = target + std::string(kTempInfix) + std::string(kTempRandom, 'X');
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.Get() < 0) return failed(errno);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    // The new file keeps the old one's mode and, where we may, its owner.
    ::fchmod(fd.Get(), st.st_mode & 07777);
    if (::fchown(fd.Get(), st.st_uid, st.st_gid) != 0) {
      // Only root may give a file away; the file stays ours.
    }
  }
  const char* data = text.data();
  std::size_t left = text.size();
  int error = 0;
  while (left > 0) {
    ssize_t n = ::write(fd.Get(), data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  if (fd.Close() != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return failed(error);
  }
  SyncFolder(folder);
  return FileStatus::Ok;
}

// A change needs a folder it may write into and, when the file exists, a
// file it may write: one whose mode makes it read-only is left alone even
// by root.
FileStatus CheckFolderWritable(const std::string& shown, const std::string& target, std::string& why) {
  if (::access(FolderOf(target).c_str(), W_OK | X_OK) != 0) {
    why = UnwritableText(shown, CauseText(errno));
    return FileStatus::Unwritable;
  }
  return FileStatus::Ok;
}

FileStatus CheckFileWritable(const std::string& shown, const std::string& target, std::string& why) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if ((st.st_mode & 0222) == 0) {
      why = UnwritableText(shown, ReadOnlyFile());
      return FileStatus::Unwritable;
    }
    if (::access(target.c_str(), W_OK) != 0) {
      why = UnwritableText(shown, CauseText(errno));
      return FileStatus::Unwritable;
    }
  }
  return FileStatus::Ok;
}

}  // namespace

std::string DefaultHivePath() {
  if (const char* file = std::getenv("NUPE_REGISTRY"); file && *file) return file;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    if (!home || !*home) return {};
    config = std::string(home) + "/.config";
  }
  return config + "/nupe/registry.reg";
}

FileStatus LoadHive(const std::string& path, Hive& hive, std::string& why) {
  std::string target;
  int error = 0;
  if (!FollowLinks(path, target, error)) {
    why = UnreadableText(path, CauseText(error));
    return FileStatus::Unreadable;
  }
  // Readers need no lock (writers replace the file by renaming, never in
  // place) but take a shared one when it is there, and never make it.
  HiveLock lock;
  std::string lockPath;
  if (LockPathOf(target, lockPath, error)) lock.Take(lockPath, false, false, error);
  bool exists = false;
  struct stat st;
  return ReadHive(path, target, hive, exists, st, why);
}

FileStatus ChangeHive(const std::string& path, const std::function<bool(Hive&, std::string&)>& change,
                      std::string& why) {
  std::string target;
  int error = 0;
  if (!FollowLinks(path, target, error)) {
    why = UnwritableText(path, CauseText(error));
    return FileStatus::Unwritable;
  }
  // Nothing is made beside what is not a regular file (no lock beside a device).
  if (struct stat st; ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = UnreadableText(path, NotRegularFile());
    return FileStatus::Unreadable;
  }
  if (!MakeFolders(FolderOf(target), error)) {
    why = UnwritableText(path, CauseText(error));
    return FileStatus::Unwritable;
  }
  if (FileStatus status = CheckFolderWritable(path, target, why); status != FileStatus::Ok) {
    return status;
  }
  std::string lockPath;
  if (!LockPathOf(target, lockPath, error)) {
    why = UnwritableText(path, CauseText(error));
    return FileStatus::Unwritable;
  }
  HiveLock lock;
  if (!lock.Take(lockPath, true, true, error)) {
    why = UnwritableText(path, LockCause(lockPath, error));
    return FileStatus::Unwritable;
  }
  Hive hive;
  bool exists = false;
  struct stat st;
  if (FileStatus status = ReadHive(path, target, hive, exists, st, why); status != FileStatus::Ok) {
    return status;
  }
  if (FileStatus status = CheckFileWritable(path, target, why); status != FileStatus::Ok) {
    return status;
  }
  if (!change(hive, why)) return FileStatus::Refused;
  if (!hive.Changed()) return FileStatus::Ok;
  return WriteHive(path, target, hive, why);
}

}  // namespace nupe::hive
