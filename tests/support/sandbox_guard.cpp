// Linked into every test program. Under CTest each test runs inside
// run-test.sh, which gives it a settings file, a runtime folder and an
// instance marker folder of its own.
// A test program started by hand would otherwise read and write the
// developer's real settings, so it gets a private folder here instead,
// removed when it ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string g_sandbox;
pid_t g_owner = 0;

void RemoveSandbox() {
  if (::getpid() != g_owner) return;  // a forked child leaving
  std::error_code ignored;
  std::filesystem::remove_all(g_sandbox, ignored);
}

const bool g_guarded = [] {
  const char* hive = std::getenv("NUPE_REGISTRY");
  if (hive && *hive) return false;
  char folder[] = "/tmp/nupe-test-XXXXXX";
  if (!::mkdtemp(folder)) {
    std::perror("nupe test: cannot make a private settings folder");
    std::_Exit(2);
  }
  g_sandbox = folder;
  g_owner = ::getpid();
  const std::string runtime = g_sandbox + "/run";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  ::setenv("NUPE_REGISTRY", (g_sandbox + "/registry.reg").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("NUPE_MARKER_DIR", (runtime + "/nupe").c_str(), 1);
  ::setenv("NUPE_TEST_SANDBOX", g_sandbox.c_str(), 0);
  std::atexit(RemoveSandbox);
  return true;
}();

}  // namespace
