#pragma once
// The program's entry: one instance at a time, the run mode from the command
// line, exactly one mode window, exit code 0 on every path.
#include <string>
#include <vector>

namespace nupe {

// `parameters` are the command-line parameters after the program's name, as
// the system split them. Returns the exit code, always 0.
int RunEntryPoint(const std::vector<std::string>& parameters);

}  // namespace nupe
