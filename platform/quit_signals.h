#pragma once
// Requests to end that come from outside the program: SIGTERM (what every
// screen-saver manager sends), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal or session going away). Once caught, they no longer kill the
// process: each mode's loop sees the request and ends as if its window had
// been closed, so the run ends normally, nothing half written and the
// instance marker given back: with exit code 0, or for the hosted mode by
// the signal itself (EndByQuitSignal).
namespace nupe {

// Installs the handlers; later calls do nothing. A signal that the program
// was started with ignored (nohup) stays ignored.
void CatchQuitSignals();

// From now on a run that has not ended half a second after a quit request
// (stuck inside a toolkit that never looks at it) ends then, with exit code
// 0, so a manager's SIGTERM always ends the program. Every mode's run sets
// it; tests that ask for a quit in their own process and go on checking
// leave it off.
void EndStuckRunsOnQuit();

// True once one of the signals has arrived. It stays true.
bool QuitRequested();

// For the hosted mode, whose managers expect a child they signal to die of
// the signal: once a quit was requested, ends the process by that signal's
// default action (after the run has cleaned up). Does nothing without a
// request, and nothing on Windows, where no signal ends a process this way.
void EndByQuitSignal();

// Makes every Qt event loop end once a quit is requested, the main loop and
// modal boxes alike, also loops started after the request. Call it once the
// QApplication exists; it lives as long as that application.
void EndQtLoopsOnQuitRequest();

}  // namespace nupe

namespace nupe::platform_detail {

// A descriptor that becomes readable when a quit is requested and stays
// readable (it is never drained), for loops that wait on other descriptors
// too; -1 before CatchQuitSignals.
int QuitRequestDescriptor();

}  // namespace nupe::platform_detail
