#pragma once
// A hosted command line carried out: the help, a one-line error with its exit
// code, or the run in the manager's window. Nothing here shows a box: a
// manager's saver has nobody in front of it to dismiss one.
#include <string>
#include <vector>

namespace nupe {

// `parameters` are the command line's parameters after the program's name,
// a hosted command line (IsHostedCommandLine). Returns the exit code: 0 for
// the help and for a run that ran, 1 for a missing, non-numeric or dead
// window id or a run that cannot start, 2 for a bad option.
int RunHostedCommandLine(const std::vector<std::string>& parameters);

}  // namespace nupe
