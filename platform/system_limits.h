#pragma once
// The system's limits on this process, looked at before a run takes what is
// not there: Qt and GLib end the process (or hang) when they cannot get a
// file descriptor.
#include <optional>
#include <string>

namespace nupe {

// The exit code of a run that the system's limits end (too many open
// files, out of memory), after one line on stderr that names the cause.
inline constexpr int kExitSystemLimit = 1;

// Nothing when enough file descriptors are free under the process's limit
// for any mode (a soft limit below the hard one is raised as far as that
// needs); otherwise one sentence for the user that begins "too many open
// files".
std::optional<std::string> DescriptorShortage();

}  // namespace nupe
