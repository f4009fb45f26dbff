#include "platform/system_limits.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace nupe {

namespace {

// Qt's start beyond what the program has mapped already: the platform
// plugin and its libraries, the fonts, the first windows' buffers (the
// dialog came up with about 30 MB more than it had mapped before Qt), and a
// stack for each of its threads.
constexpr std::uint64_t kQtMemory = 40ull << 20;
constexpr std::uint64_t kQtThreads = 3;  // the X event queue, D-Bus, one more
constexpr std::uint64_t kDefaultThreadStack = 8ull << 20;

// The process's mapped address space, in bytes; 0 when it cannot be read.
std::uint64_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return 0;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool MemoryLeftForQt() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  // New threads get stacks of the stack limit's size.
  rlimit stack{};
  const std::uint64_t threadStack = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                                        ? static_cast<std::uint64_t>(stack.rlim_cur)
                                        : kDefaultThreadStack;
  const std::uint64_t need = MappedBytes() + kQtMemory + kQtThreads * threadStack;
  if (static_cast<std::uint64_t>(limit.rlim_cur) < need) return false;
  // Each thread's own malloc arena takes 64 MB of address space at once,
  // which under a limit starves the allocations after it (fontconfig's,
  // which crash): Qt's threads share the one arena instead.
  mallopt(M_ARENA_MAX, 1);
  return true;
}

bool MemoryStillThere() {
  constexpr std::size_t kProbe = 16u << 20;
  void* block = mmap(nullptr, kProbe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return false;
  munmap(block, kProbe);
  return true;
}

void EndOutOfMemory(const std::string& caption, const std::string& text) {
  // Nothing is built here that needs memory: the pieces are written as
  // they are.
  std::fputs("nupe: out of memory", stderr);
  if (!text.empty()) {
    std::fputs(", so this box cannot be shown: ", stderr);
    if (!caption.empty()) {
      std::fputs(caption.c_str(), stderr);
      std::fputs(": ", stderr);
    }
    for (const char c : text) std::fputc(c == '\n' || c == '\r' ? ' ' : c, stderr);
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
  _exit(kExitSystemLimit);
}

}  // namespace nupe
