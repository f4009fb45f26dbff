#pragma once
// What each run mode does in this program, for the entry point to dispatch.
#include "host/run_mode.h"

namespace nupe {

ModeActions ProgramModes();

}  // namespace nupe
