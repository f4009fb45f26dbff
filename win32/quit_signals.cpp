// Requests to end from outside on Windows: the console's Ctrl+C, Ctrl+Break
// and close, and the session's log-off and shut-down as a console sees them.
// The system calls the handler on a thread of its own; the program's loops
// see the flag, and the saver's input waits on the event as well.
#include "win32/win32_api.h"

#include <atomic>

#include "platform/quit_signals.h"
#include "win32/quit_event.h"

namespace nupe {

namespace {

std::atomic<bool> g_quitRequested{false};
::HANDLE g_quitEvent = nullptr;

::BOOL WINAPI OnConsoleControl(::DWORD event) {
  g_quitRequested = true;
  ::SetEvent(g_quitEvent);
  // The system ends the process as soon as the handler returns from a
  // close, log-off or shut-down: it waits here while the program ends its
  // run (the system's own time limit still holds).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchQuitSignals() {
  if (g_quitEvent) return;
  // Manual reset: once set it stays set, as the request stays.
  g_quitEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_quitEvent) ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

// A close, log-off or shut-down already ends the process within the
// system's own time limit, whatever the run is doing.
void EndStuckRunsOnQuit() {}

bool QuitRequested() { return g_quitRequested; }

void EndByQuitSignal() {}

// Qt's loops are not used on Windows.
void EndQtLoopsOnQuitRequest() {}

namespace platform_detail {

int QuitRequestDescriptor() { return -1; }

::HANDLE QuitRequestEvent() { return g_quitEvent; }

}  // namespace platform_detail

}  // namespace nupe
