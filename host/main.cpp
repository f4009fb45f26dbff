#include <string>
#include <vector>

#include "host/entry_point.h"
#include "platform/quit_signals.h"

int main(int argc, char** argv) {
  // First of all: a quit request at any moment after the start ends the run
  // cleanly, never by the signal's default action.
  nupe::CatchQuitSignals();
  return nupe::RunEntryPoint(std::vector<std::string>(argv + 1, argv + argc));
}
