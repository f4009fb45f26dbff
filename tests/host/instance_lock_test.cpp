#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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
  {
    InstanceMarker first("Scr");
    ASSERT_EQ(first.state(), InstanceMarkerState::Created);
  }
  InstanceMarker again("Scr");
  EXPECT_EQ(again.state(), InstanceMarkerState::Created);
}

TEST(InstanceMarkerTest, FolderIsTheUsersRuntimeFolderClosedToOthers) {
  const fs::path folder = Sandbox() / "nupe";
  EXPECT_EQ(InstanceMarkerFolders().front(), folder.string());
  InstanceMarker marker("Scr");
  ASSERT_EQ(marker.state(), InstanceMarkerState::Created);
  EXPECT_EQ(marker.folder(), folder.string());
  EXPECT_TRUE(fs::exists(folder / "Scr.lock"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A runtime folder that cannot hold the marker (not there, not a folder,
// a link somewhere else, another user's) gives way to the next folder, where
// a second instance still finds the first.
TEST(InstanceMarkerTest, AnUnusableFolderGivesWayToTheNext) {
  const fs::path root = Sandbox() / "unusable";
  const fs::path fallback = root / "fallback";
  fs::create_directories(root / "elsewhere");
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> make;  // the runtime's marker folder, from a free name
  };
  std::vector<Case> cases = {
      {"below a missing folder", [](const fs::path& at) { return at / "gone" / "nupe"; }},
      {"a file",
       [](const fs::path& at) {
         std::ofstream(at) << "not a folder\n";
         return at;
       }},
      {"a link",
       [&](const fs::path& at) {
         fs::create_directory_symlink(root / "elsewhere", at);
         return at;
       }},
  };
  if (::geteuid() == 0) {  // only root can give a folder away
    cases.push_back({"another user's", [](const fs::path& at) {
                       fs::create_directory(at);
                       EXPECT_EQ(::chown(at.c_str(), 65534, 65534), 0);
                       return at;
                     }});
  }
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = c.make(root / std::to_string(index++)).string();
    InstanceMarker marker("Scr", {first, fallback.string()});
    ASSERT_EQ(marker.state(), InstanceMarkerState::Created) << marker.failure();
    EXPECT_EQ(marker.folder(), fallback.string());
    InstanceMarker second("Scr", {first, fallback.string()});
    EXPECT_EQ(second.state(), InstanceMarkerState::AlreadyExists);
  }
  EXPECT_FALSE(fs::exists(root / "elsewhere" / "Scr.lock"));
}

TEST(InstanceMarkerTest, WithNoUsableFolderTheRunGoesOnWithoutOne) {
  const fs::path root = Sandbox() / "none";
  fs::create_directories(root);
  std::ofstream(root / "file") << "not a folder\n";
  InstanceMarker marker("Scr", {(root / "gone" / "nupe").string(), (root / "file").string()});
  EXPECT_EQ(marker.state(), InstanceMarkerState::Unavailable);
  EXPECT_NE(marker.failure().find((root / "gone" / "nupe").string()), std::string::npos);
  EXPECT_NE(marker.failure().find((root / "file").string()), std::string::npos);
}

// The folders shared by every run of this user: another one may hold the
// marker just now.
TEST(InstanceMarkerTest, WithoutAUsableRuntimeFolderTheUsersTmpFolderIsUsed) {
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string tmp = "/tmp/nupe-" + std::to_string(::geteuid());
  struct Case {
    const char* what;
    const char* runtime;  // nullptr: not set
    std::vector<std::string> folders;
  };
  const std::vector<Case> cases = {
      {"not set", nullptr, {tmp}},
      {"not there", "/nonexistent-runtime", {"/nonexistent-runtime/nupe", tmp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.runtime) {
      setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(InstanceMarkerFolders(), c.folders);
    InstanceMarker marker("NupeMarkerTest");
    EXPECT_NE(marker.state(), InstanceMarkerState::Unavailable) << marker.failure();
    EXPECT_EQ(marker.folder(), tmp);
    EXPECT_EQ(fs::status(tmp).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace nupe
