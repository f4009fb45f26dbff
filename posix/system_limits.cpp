#include "platform/system_limits.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>
#include <string>

namespace nupe {

namespace {

// The dialog takes about 15 at its start (the X connections, Qt's wake-up
// pipes and event descriptors, the marker, fonts); the rest is room for
// the colour chooser, the credits card's browser start and the fonts it
// opens.
constexpr int kDescriptorsNeeded = 32;

// The descriptors below `limit` that are not open, counted up to `enough`.
int FreeDescriptors(rlim_t limit, int enough) {
  int free = 0;
  for (rlim_t fd = 0; fd < limit && free < enough; ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) == -1 && errno == EBADF) ++free;
  }
  return free;
}

}  // namespace

std::optional<std::string> DescriptorShortage() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  int free = FreeDescriptors(limit.rlim_cur, kDescriptorsNeeded);
  // Only the soft limit is short: raised as far as this run needs, past
  // descriptors already open.
  while (free < kDescriptorsNeeded && (limit.rlim_max == RLIM_INFINITY || limit.rlim_cur < limit.rlim_max)) {
    rlimit raised = limit;
    raised.rlim_cur += static_cast<rlim_t>(kDescriptorsNeeded - free);
    if (limit.rlim_max != RLIM_INFINITY && raised.rlim_cur > limit.rlim_max) raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) != 0) break;
    limit = raised;
    free = FreeDescriptors(limit.rlim_cur, kDescriptorsNeeded);
  }
  if (free >= kDescriptorsNeeded) return std::nullopt;
  return "too many open files: nupe needs " + std::to_string(kDescriptorsNeeded) +
         " free file descriptors, and the limit of " + std::to_string(limit.rlim_cur) + " (ulimit -n) leaves " +
         std::to_string(free);
}

}  // namespace nupe
