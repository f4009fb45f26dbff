#pragma once
// Small helpers for tests that look at hive files directly.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace nupe::test {

inline std::string HivePath() {
  const char* path = std::getenv("NUPE_REGISTRY");
  return path ? path : "";
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Starts the test from an empty hive.
inline void RemoveHive(const std::string& path) {
  std::remove(path.c_str());
  std::remove((path + ".lock").c_str());
}

// Runs `body` in a child process; its exit status (or 128 + the signal).
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace nupe::test
