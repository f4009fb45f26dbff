#pragma once
// The benchmarks that measure the X server too start an Xvfb of their own:
// on a display nobody else has (-displayfd), made $DISPLAY for the program,
// stopped by its PID when the program ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace nupe {

struct BenchScreenSize {
  std::int32_t W = 0, H = 0;
};

// The size NUPE_BENCH_SCREEN names ("WxH"), else `w` x `h`.
inline BenchScreenSize BenchScreen(std::int32_t w, std::int32_t h) {
  BenchScreenSize s;
  const char* size = std::getenv("NUPE_BENCH_SCREEN");
  if (size == nullptr || std::sscanf(size, "%dx%d", &s.W, &s.H) != 2) s = BenchScreenSize{w, h};
  return s;
}

class PrivateXvfb {
 public:
  // A screen of `monitors` monitors of `monitor`'s size side by side.
  explicit PrivateXvfb(BenchScreenSize monitor, std::int32_t monitors = 1) : monitor_(monitor) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string screen = std::to_string(monitors * monitor.W) + "x" + std::to_string(monitor.H) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ < 0 || number.empty()) {
      pid_ = -1;
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;
  ~PrivateXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Running() const { return pid_ > 0; }
  // One monitor's size.
  std::int32_t Width() const { return monitor_.W; }
  std::int32_t Height() const { return monitor_.H; }
  // CPU the server has used, in nanoseconds (the scheduler's own count).
  std::int64_t CpuNanoseconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
  }

 private:
  BenchScreenSize monitor_;
  pid_t pid_ = -1;
};

// CPU this process has used, in nanoseconds.
inline std::int64_t OwnCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace nupe
