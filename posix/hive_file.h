#pragma once
// The hive file: where it is, reading it, and changing it safely.
//
// Every read takes the file as it is now. Every change is made under an
// exclusive lock on "<file>.lock" beside the file (a symbolic link is
// followed to it, so the names of one file share one lock; readers take it
// shared), on the hive as it is on disk at that moment, and
// written whole to a temporary file that is flushed and renamed over it:
// two processes never lose each other's values, and a crash leaves the old
// file or the new one. A file that does not parse is never written.
#include <functional>
#include <string>

#include "posix/hive.h"

namespace nupe::hive {

enum class FileStatus {
  Ok,
  Unreadable,  // not there to be read, not a regular file, an I/O error...
  Unparsable,  // read, but it is not a hive
  Unwritable,  // the change could not be written; the file is as it was
  Refused,     // the change itself failed; nothing was written
};

// $NUPE_REGISTRY if set, else $XDG_CONFIG_HOME/nupe/registry.reg
// (~/.config when unset); "" when there is no home folder at all.
std::string DefaultHivePath();

// The hive in `path` (a missing file is an empty hive). On failure `why`
// says so, naming the file (and the line).
FileStatus LoadHive(const std::string& path, Hive& hive, std::string& why);

// Applies `change` to the hive in `path` and writes it back when it changed
// anything. `change` returns false (with `why`) to refuse.
FileStatus ChangeHive(const std::string& path, const std::function<bool(Hive&, std::string&)>& change,
                      std::string& why);

}  // namespace nupe::hive
