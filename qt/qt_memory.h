#pragma once
// Qt under a memory limit (ulimit -v): its plugins, fonts and threads do not
// survive running out of memory (fontconfig crashes, a thread that cannot
// start leaves Qt waiting for good, a platform plugin that cannot load
// aborts), so the room is looked at before Qt is started, and a run that
// lacks it ends with one line instead.
#include <string>

namespace nupe {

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
