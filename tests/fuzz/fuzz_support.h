#pragma once
// What the fuzz targets share: a check that stops the run with its reason,
// and a private hive file (on tmpfs when there is one, so the writes' fsyncs
// cost nothing).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace nupe::fuzz {

inline std::string& PrivateFolder() {
  static std::string folder;
  return folder;
}

// The folder goes when the process ends normally, as a corpus replay does,
// and when a check fails.
inline void RemovePrivateFolder() {
  if (PrivateFolder().empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(PrivateFolder(), ignored);
}

// A property that must hold for every input: a failure is a finding.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    RemovePrivateFolder();
    std::abort();
  }
}

inline std::string PrivateHivePath() {
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string& folder = PrivateFolder();
  folder = base + "/nupe-fuzz-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  std::atexit(RemovePrivateFolder);
  std::string path = folder + "/registry.reg";
  ::setenv("NUPE_REGISTRY", path.c_str(), 1);
  return path;
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace nupe::fuzz
