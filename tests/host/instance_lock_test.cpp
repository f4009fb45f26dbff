#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace nupe {
namespace {

namespace fs = std::filesystem;

// The tests put their folders below the runtime folder, or below the system's temporary folder
// when the variable is not set.
fs::path Sandbox() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr ? fs::path(runtime) : fs::temp_directory_path();
}

TEST(InstanceMarkerTest, SecondMarkerOfTheSameNameFindsTheFirst) {
  InstanceMarker first("Scr");
  ASSERT_EQ(first.state(), InstanceMarkerState::Created) << first.failure();
  {
    // Lives in an inner scope, so it is destroyed while the first marker still holds the name. The
    // marker after it shows that a different name is not affected.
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

// Under the tests, each test's own folder, closed to others.
TEST(InstanceMarkerTest, TestsNameTheirOwnFolder) {
  const char* forced = std::getenv("NUPE_MARKER_DIR");
  ASSERT_NE(forced, nullptr) << "run-test.sh and the sandbox guard set NUPE_MARKER_DIR";
  const fs::path folder = forced;
  EXPECT_EQ(InstanceMarkerFolders(), std::vector<std::string>{folder.string()});
  InstanceMarker marker("Scr");
  ASSERT_EQ(marker.state(), InstanceMarkerState::Created) << marker.failure();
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
  // Numbers the cases, so that each one builds its obstacle under a name that no earlier case has
  // used.
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = c.make(root / std::to_string(index++)).string();
    InstanceMarker marker("Scr", {first, fallback.string()});
    ASSERT_EQ(marker.state(), InstanceMarkerState::Created) << marker.failure();
    EXPECT_EQ(marker.folder(), fallback.string());
    // Made while the first marker is alive and with the same folder list: both have to pass over
    // the bad folder and meet in the fallback, or two instances would miss each other.
    InstanceMarker second("Scr", {first, fallback.string()});
    EXPECT_EQ(second.state(), InstanceMarkerState::AlreadyExists);
  }
  // The link case points at this folder. A lock file here would mean that the marker had followed
  // the link instead of passing it over.
  EXPECT_FALSE(fs::exists(root / "elsewhere" / "Scr.lock"));
}

TEST(InstanceMarkerTest, WithNoUsableFolderTheRunGoesOnWithoutOne) {
  const fs::path root = Sandbox() / "none";
  fs::create_directories(root);
  std::ofstream(root / "file") << "not a folder\n";
  InstanceMarker marker("Scr", {(root / "gone" / "nupe").string(), (root / "file").string()});
  EXPECT_EQ(marker.state(), InstanceMarkerState::Unavailable);
  // The failure text has to name each folder that was tried, not just the last one.
  EXPECT_NE(marker.failure().find((root / "gone" / "nupe").string()), std::string::npos);
  EXPECT_NE(marker.failure().find((root / "file").string()), std::string::npos);
}

// Without the tests' folder, every start of this user finds the marker in
// the same place whatever its environment: a start with XDG_RUNTIME_DIR
// finds the one a start without it holds. (The folders are the user's own,
// shared by every run: the marker here has a name of its own.)
TEST(InstanceMarkerTest, TheFolderIsTheSameWhateverTheEnvironment) {
  const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedMarker = std::getenv("NUPE_MARKER_DIR");
  const std::string user = std::to_string(::geteuid());
  const std::vector<std::string> folders = {"/tmp/nupe-" + user, "/run/user/" + user + "/nupe"};
  struct Environment {
    const char* what;
    const char* runtime;  // nullptr: not set
    const char* marker;   // NUPE_MARKER_DIR; nullptr: not set
  };
  const std::vector<Environment> environments = {
      {"a runtime folder", savedRuntime.c_str(), nullptr},
      {"no runtime folder", nullptr, nullptr},
      {"a runtime folder that is not there", "/nonexistent-runtime", nullptr},
      {"a relative runtime folder", "run", nullptr},
      {"a relative marker folder", savedRuntime.c_str(), "marker"},
  };
  auto Enter = [](const Environment& e) {
    if (e.runtime) {
      setenv("XDG_RUNTIME_DIR", e.runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    if (e.marker) {
      setenv("NUPE_MARKER_DIR", e.marker, 1);
    } else {
      unsetenv("NUPE_MARKER_DIR");
    }
  };
  for (const Environment& first : environments) {
    SCOPED_TRACE(first.what);
    Enter(first);
    EXPECT_EQ(InstanceMarkerFolders(), folders);
    InstanceMarker held("NupeMarkerTest");
    if (held.state() != InstanceMarkerState::Created) {
      ADD_FAILURE() << "the marker could not be made: " << held.failure();
      continue;
    }
    EXPECT_NE(std::find(folders.begin(), folders.end(), held.folder()), folders.end()) << held.folder();
    EXPECT_EQ(fs::status(held.folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const Environment& second : environments) {
      SCOPED_TRACE(std::string("then ") + second.what);
      Enter(second);
      InstanceMarker again("NupeMarkerTest");
      EXPECT_EQ(again.state(), InstanceMarkerState::AlreadyExists) << again.folder();
    }
  }
  setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  setenv("NUPE_MARKER_DIR", savedMarker.c_str(), 1);
}

}  // namespace
}  // namespace nupe
