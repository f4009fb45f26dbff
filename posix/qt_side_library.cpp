#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/qt_side.h"

namespace nupe {

namespace {

// The library's path: the one place it is installed, relative to the
// program's own file (the build tree keeps the same layout). The program's
// file is what the kernel ran, links resolved, so neither the working
// folder nor the environment can point elsewhere.
bool LibraryPath(std::string* path, std::string* error) {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof exe - 1) {
    *error = std::string("nupe cannot find its own program file: ") + std::strerror(length < 0 ? errno : ENAMETOOLONG);
    return false;
  }
  std::string folder(exe, static_cast<std::size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  *path = folder + NUPE_QT_LIBRARY_FROM_PROGRAM;
  return true;
}

}  // namespace

const QtSide* LoadQtSide(std::string* error) {
  static const QtSide* side = nullptr;
  if (side != nullptr) return side;
  std::string why;
  std::string path;
  if (LibraryPath(&path, &why)) {
    // Every symbol bound now: a library that does not fit fails here, not
    // halfway through a window.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* text = dlerror();
      why = "nupe cannot load its windows' library: " + std::string(text != nullptr ? text : path.c_str());
    } else {
      using Entry = const QtSide* (*)();
      const auto entry = reinterpret_cast<Entry>(dlsym(library, kQtSideEntry));
      const QtSide* found = entry != nullptr ? entry() : nullptr;
      if (found != nullptr && found->version == kQtSideVersion) {
        side = found;
        return side;
      }
      why = "nupe cannot use its windows' library " + path + ": it belongs to another build of nupe";
      dlclose(library);
    }
  }
  if (error != nullptr) *error = why + ".";
  return nullptr;
}

}  // namespace nupe
