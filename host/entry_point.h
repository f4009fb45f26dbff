#pragma once
// The program's entry: one instance at a time, the run mode from the command
// line, exactly one mode window, exit code 0 on every path but a bad
// option's and the system's limits'.
#include <string>
#include <vector>

namespace nupe {

// `parameters` are the command-line parameters after the program's name, as
// the system split them. Returns the exit code: 0, 1 when the system's limits
// end the run (too many open files, out of memory), or 2 for a bad option
// after the mode ("/s --backend sdl"); a hosted command line has its own.
int RunEntryPoint(const std::vector<std::string>& parameters);

}  // namespace nupe
