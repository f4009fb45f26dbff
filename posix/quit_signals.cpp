#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace nupe {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_requested = 0;  // the first signal that came, or 0
// The self-pipe: one byte is written on the first request and never read,
// so the read end stays readable from then on.
int g_pipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
  const int saved = errno;
  if (g_requested == 0) {
    g_requested = signal;
    if (g_pipe[1] >= 0) {
      const char byte = 'q';
      [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    }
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

bool QuitRequested() { return g_requested != 0; }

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

void EndQtLoopsOnQuitRequest() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || g_pipe[0] < 0) return;
  // The pipe is never drained: once a quit is requested the notifier fires
  // in every loop that runs, so a box opened after the request ends too.
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, application, [] { QCoreApplication::exit(0); });
}

namespace platform_detail {

int QuitRequestDescriptor() { return g_pipe[0]; }

}  // namespace platform_detail

}  // namespace nupe
