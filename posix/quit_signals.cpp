#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace nupe {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_requested = 0;  // the first signal that came, or 0
volatile std::sig_atomic_t g_watchdog = 0;   // EndStuckRunsOnQuit was called
// The self-pipe: one byte is written on the first request and never read,
// so the read end stays readable from then on.
int g_pipe[2] = {-1, -1};

// How long the run has to end by itself once asked: a toolkit stuck inside
// (Qt waiting for a thread that could not start, say) never sees the
// request, and a manager's SIGTERM must end the program all the same.
constexpr suseconds_t kEndingGraceMicroseconds = 500'000;

// The run did not end in time: it ends here, as it would have (exit code 0).
// Nothing is lost: a save is there whole or not at all, and the kernel
// gives the marker back.
void OnEndingOverdue(int) { _exit(0); }

void StartEndingWatchdog() {
  struct sigaction action {};
  action.sa_handler = OnEndingOverdue;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_value.tv_usec = kEndingGraceMicroseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void OnQuitSignal(int signal) {
  const int saved = errno;
  if (g_requested == 0) {
    g_requested = signal;
    if (g_pipe[1] >= 0) {
      const char byte = 'q';
      [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    }
    if (g_watchdog != 0) StartEndingWatchdog();
  }
  errno = saved;
}

}  // namespace

void CatchQuitSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // One handler at a time: the first of several signals decides.
  for (int signal : kQuitSignals) sigaddset(&action.sa_mask, signal);
  // Calls the signal interrupts go on (a settings file being written
  // finishes, a wait in a toolkit resumes); the loops look at the request.
  action.sa_flags = SA_RESTART;
  for (int signal : kQuitSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void EndStuckRunsOnQuit() {
  // The quit signals are held while the flags are looked at, so exactly one
  // of this and the handler starts the watchdog.
  sigset_t quits, before;
  sigemptyset(&quits);
  for (int signal : kQuitSignals) sigaddset(&quits, signal);
  sigprocmask(SIG_BLOCK, &quits, &before);
  if (g_watchdog == 0) {
    g_watchdog = 1;
    if (g_requested != 0) StartEndingWatchdog();
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void EndByQuitSignal() {
  const int signal = g_requested;
  if (signal == 0) return;
  std::fflush(nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action of all three ends the process
}

bool QuitRequested() { return g_requested != 0; }

namespace platform_detail {

int QuitRequestDescriptor() { return g_pipe[0]; }

}  // namespace platform_detail

}  // namespace nupe
