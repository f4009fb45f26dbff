#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nupe {
namespace {

namespace fs = std::filesystem;

fs::path Sandbox() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr ? fs::path(runtime) : fs::temp_directory_path();
}

TEST(InstanceMarkerTest, SecondMarkerOfTheSameNameFindsTheFirst) {
  InstanceMarker first("Scr");
  ASSERT_EQ(first.state(), InstanceMarkerState::Created) << first.failure();
  {
    InstanceMarker second("Scr");
    EXPECT_EQ(second.state(), InstanceMarkerState::AlreadyExists);
  }
  InstanceMarker other("Other");
  EXPECT_EQ(other.state(), InstanceMarkerState::Created);
}

TEST(InstanceMarkerTest, ClosingTheMarkerFreesIt) {
  { InstanceMarker first("Scr"); ASSERT_EQ(first.state(), InstanceMarkerState::Created); }
  InstanceMarker again("Scr");
  EXPECT_EQ(again.state(), InstanceMarkerState::Created);
}

TEST(InstanceMarkerTest, FolderIsTheUsersRuntimeFolderClosedToOthers) {
  const fs::path folder = Sandbox() / "nupe";
  EXPECT_EQ(InstanceMarkerFolder(), folder.string());
  InstanceMarker marker("Scr");
  ASSERT_EQ(marker.state(), InstanceMarkerState::Created);
  EXPECT_TRUE(fs::exists(folder / "Scr.lock"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(InstanceMarkerTest, SymlinkedFolderIsNotTrusted) {
  const fs::path root = Sandbox() / "symlinked";
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "nupe");
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  {
    InstanceMarker marker("Scr");
    EXPECT_EQ(marker.state(), InstanceMarkerState::Unavailable);
    EXPECT_FALSE(marker.failure().empty());
  }
  EXPECT_FALSE(fs::exists(root / "elsewhere" / "Scr.lock"));
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(InstanceMarkerTest, WithoutRuntimeFolderTheUsersTmpFolderIsUsed) {
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  const std::string folder = InstanceMarkerFolder();
  EXPECT_EQ(folder.rfind("/tmp/nupe-", 0), 0u) << folder;
  {
    // The folder is shared by every run of this user: another one may hold
    // the marker just now.
    InstanceMarker marker("NupeMarkerTest");
    EXPECT_NE(marker.state(), InstanceMarkerState::Unavailable) << marker.failure();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace nupe
