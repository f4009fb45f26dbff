#pragma once
// Helpers shared by the picture tests: running a generator into a scratch
// folder and reading a committed resource.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bmp.h"

namespace nupe::picture_test {

inline std::string ResourcePath(const std::string& file) { return std::string(NUPE_SOURCE_DIR) + "/resources/" + file; }

// A fresh folder of this test's own, inside the test sandbox when there is one.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  const char* sandbox = std::getenv("NUPE_TEST_SANDBOX");
  std::filesystem::path base = sandbox ? sandbox : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / (name + "-" + std::to_string(std::random_device{}()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `command` (a generator and its arguments, each quoted by the caller)
// and returns its exit status.
inline int Run(const std::string& command) { return std::system(command.c_str()); }

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

inline std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  return picture::ReadFileBytes(path.string());
}

}  // namespace nupe::picture_test
