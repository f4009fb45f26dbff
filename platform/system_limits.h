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

// Qt under a memory limit (ulimit -v): its plugins, fonts and threads do not
// survive running out of memory (fontconfig crashes, a thread that cannot
// start leaves Qt waiting for good, a platform plugin that cannot load
// aborts), so the room is looked at before Qt is loaded or started, and a
// run that lacks it ends with one line instead.

// Whether the address space left under the process's limit holds Qt's
// start: always true without a limit. Under a limit it has the threads Qt
// starts share one malloc arena.
bool MemoryLeftForQt();

// Whether a block of a few megabytes can still be had: false tells a Qt
// failure that comes from running out of memory.
bool MemoryStillThere();

// Ends the run for lack of memory: "nupe: out of memory" on stderr, and
// when a box could not be shown for it, what the box says on the same line;
// exit code kExitSystemLimit.
[[noreturn]] void EndOutOfMemory(const std::string& caption = {}, const std::string& text = {});

}  // namespace nupe
