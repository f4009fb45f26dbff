#pragma once
// What each run mode does in this program, for the entry point to dispatch.
#include "host/run_mode.h"

namespace nupe {

// Each mode opens the display it needs as it starts: the saver through its
// backend (`options.Backend`), the dialog and the password box a display
// Qt can run on, the preview the X11 display its host window is on.
ModeActions ProgramModes(const ModeOptions& options);

}  // namespace nupe
