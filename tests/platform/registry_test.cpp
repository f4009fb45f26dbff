// The hive file: its format, the Win32-shaped calls on it, and that no value
// is ever lost (bad files, unwritable folders, a full disk, two writers).
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/hive_files.h"

namespace nupe {
namespace {

using test::HivePath;
using test::ReadBytes;
using test::RunInChild;
using test::WriteBytes;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = HivePath();
    ASSERT_FALSE(path_.empty()) << "tests run with NUPE_REGISTRY set";
    test::RemoveHive(path_);
  }

  HKEY Create(const char* subKey) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << RegLastErrorText();
    return key;
  }

  static LONG Set(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  static std::vector<BYTE> Text(const std::string& text) {
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
  }

  // The type and bytes of a value, read with the two-step query.
  static LONG Query(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data) {
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    data.resize(size);
    return RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
  }

  std::string path_;
};

TEST_F(RegistryTest, MissingFileIsAnEmptyHiveAndReadingCreatesNothing) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(RegistryTest, EveryTypeIsWrittenInItsFormAndReadBack) {
  HKEY key = Create("Software\\Tamvek\\NupeScr");
  std::vector<BYTE> longBlob;
  for (int i = 0; i < 40; ++i) longBlob.push_back(static_cast<BYTE>(i * 7));
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const std::vector<Case> cases = {
      {"Text", REG_SZ, Text("a \"quoted\" C:\\path ぬぺ")},
      {"Answer", REG_DWORD, {0x2a, 0, 0, 0}},
      {"Expand", REG_EXPAND_SZ, {'A', 'B', 0}},
      {"Blob", REG_BINARY, {1, 2}},
      {"Empty", REG_BINARY, {}},
      {"Quad", 11, {1, 0, 0, 0, 0, 0, 0, 0x80}},
      {"Unterminated", REG_SZ, {'h', 'i'}},
      {"Line\\Break", REG_SZ, Text("one\ntwo")},
      {"Long", REG_BINARY, longBlob},
      {"", REG_SZ, Text("default")},
      {"Short", REG_DWORD, {1, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name << RegLastErrorText();
  }
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  EXPECT_EQ(ReadBytes(path_),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
            "\"Text\"=\"a \\\"quoted\\\" C:\\\\path ぬぺ\"\n"
            "\"Answer\"=dword:0000002a\n"
            "\"Expand\"=hex(2):41,42,00\n"
            "\"Blob\"=hex:01,02\n"
            "\"Empty\"=hex:\n"
            "\"Quad\"=hex(b):01,00,00,00,00,00,00,80\n"
            "\"Unterminated\"=hex(1):68,69\n"
            "\"Line\\\\Break\"=hex(1):6f,6e,65,0a,74,77,6f,00\n"
            "\"Long\"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,93,\\\n"
            "  9a,a1,a8,af,b6,bd,c4,cb,d2,d9,e0,e7,ee,f5,fc,03,0a,11\n"
            "@=\"default\"\n"
            "\"Short\"=hex(4):01,02\n"
            "\n");

  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\tamvek\\nupescr", 0, KEY_READ, &again),
            ERROR_SUCCESS);
  for (const Case& c : cases) {
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Query(again, c.name, type, data), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
  RegCloseKey(again);
}

TEST_F(RegistryTest, QueryReportsSizesAndShortBuffers) {
  HKEY key = Create("Software\\Tamvek");
  ASSERT_EQ(Set(key, "Name", REG_SZ, Text("hello")), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

  BYTE small[3];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);

  BYTE exact[6];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact)), "hello");

  EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, KeysWithoutValuesSurviveAndCreatingTwiceOpens) {
  DWORD disposition = 0;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  EXPECT_EQ(ReadBytes(path_),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n");

  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\TAMVEK", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  HKEY sub = nullptr;
  EXPECT_EQ(RegOpenKeyExA(key, "NupeScr", 0, KEY_ALL_ACCESS, &sub), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, HandWrittenHivesAreRead) {
  WriteBytes(path_,
             "\xEF\xBB\xBFREGEDIT4\r\n"
             "\r\n"
             "; written by hand\r\n"
             "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
             "\"Count\" = \"42\"\r\n"
             "\"Blob\"=hex:01,\\\r\n"
             "    02 ,03\r\n"
             "\"Word\"=dword:FF\r\n"
             "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
             "\"Count\"=\"43\"\r\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_READ, &key),
            ERROR_SUCCESS)
      << RegLastErrorText();
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_EQ(Query(key, "Count", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, Text("43"));  // a later line of the same name wins
  ASSERT_EQ(Query(key, "Blob", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, (std::vector<BYTE>{1, 2, 3}));
  ASSERT_EQ(Query(key, "Word", type, data), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data, (std::vector<BYTE>{0xFF, 0, 0, 0}));
  RegCloseKey(key);
  // The parent keys exist because their child does.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, BadHivesAreNamedWithTheirLineAndKeptByteForByte) {
  struct Case {
    const char* what;
    std::string bytes;
    int line;
  };
  const std::string good =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"Count\"=\"42\"\n";
  std::string blob = "REGEDIT4\n\n";
  for (int i = 0; i < 64; ++i) blob += static_cast<char>((i * 37) & 0xFF);
  const std::vector<Case> cases = {
      {"garbage", "Hello, world\n", 1},
      {"empty file", "", 1},
      {"truncated text", good.substr(0, good.size() - 3), 4},
      {"truncated hex", good + "\"Blob\"=hex:01,02,\\\n", 5},
      {"value outside any key", "REGEDIT4\n\n\"Count\"=\"42\"\n", 3},
      {"binary blob", blob, 3},
      {"unknown escape", good + "\"Bad\"=\"a\\nb\"\n", 5},
      {"other root", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n", 3},
      {"bad byte", good + "\"Blob\"=hex:01,zz\n", 5},
      {"bad line", good + "Count=42\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path_, c.bytes);
    const std::string expected = path_ + ": line " + std::to_string(c.line) + ": ";

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, KEY_ALL_ACCESS, &key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegLastErrorText().substr(0, expected.size()), expected) << RegLastErrorText();
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\New", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegLastErrorText().substr(0, expected.size()), expected) << RegLastErrorText();
    EXPECT_EQ(ReadBytes(path_), c.bytes);
  }
}

// A handle that was opened before the hive went bad must not write over it.
TEST_F(RegistryTest, SettingIntoAHiveThatWentBadFails) {
  HKEY key = Create("Software\\Tamvek");
  WriteBytes(path_, "REGEDIT4\n\n[oops\n");
  EXPECT_EQ(Set(key, "Count", REG_SZ, Text("1")), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(RegLastErrorText(), path_ + ": line 3: a key line must end with \"]\"");
  EXPECT_EQ(ReadBytes(path_), "REGEDIT4\n\n[oops\n");
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingFoldersAreMadePrivate) {
  const std::string folder = std::filesystem::path(path_).parent_path() / "deep" / "er";
  ::setenv("NUPE_REGISTRY", (folder + "/registry.reg").c_str(), 1);
  HKEY key = Create("Software\\Tamvek");
  ::setenv("NUPE_REGISTRY", path_.c_str(), 1);
  RegCloseKey(key);
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(folder + "/registry.reg"));
}

// The hive's place is a folder that cannot exist: its parent is a file. This
// holds for root too, who may write into any folder.
TEST_F(RegistryTest, AFolderThatCannotBeMadeFailsTheWrite) {
  const std::string blocker = std::filesystem::path(path_).parent_path() / "blocker";
  WriteBytes(blocker, "a file, not a folder\n");
  ::setenv("NUPE_REGISTRY", (blocker + "/registry.reg").c_str(), 1);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_CANTWRITE);
  EXPECT_NE(RegLastErrorText().find(blocker + "/registry.reg: cannot be written"),
            std::string::npos)
      << RegLastErrorText();
  ::setenv("NUPE_REGISTRY", path_.c_str(), 1);
  EXPECT_EQ(ReadBytes(blocker), "a file, not a folder\n");
}

// A folder the user may read but not write. Root may write anywhere, so as
// root the writer runs in a child that has become the unprivileged "nobody".
TEST_F(RegistryTest, AReadOnlyFolderFailsTheSetAndLosesNothing) {
  std::string folder = (std::filesystem::temp_directory_path() / "nupe-readonly.XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string hive = folder + "/registry.reg";
  const std::string before =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"Count\"=\"42\"\n";
  WriteBytes(hive, before);
  ::chmod(hive.c_str(), 0644);
  const bool root = ::geteuid() == 0;
  ::chmod(folder.c_str(), root ? 0755 : 0555);

  int status = RunInChild([&] {
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
    ::setenv("NUPE_REGISTRY", hive.c_str(), 1);
    HKEY key = nullptr;
    // The key exists, so opening it needs no write.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return 11;
    }
    std::vector<BYTE> data = Text("7");
    if (Set(key, "Count", REG_SZ, data) != ERROR_CANTWRITE) return 12;
    if (RegLastErrorText().find(hive + ": cannot be written: Permission denied") != 0) return 13;
    if (RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_CANTWRITE) {
      return 14;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(hive), before);
  ::chmod(folder.c_str(), 0755);
  std::filesystem::remove_all(folder);
}

// A full disk: the new file cannot be written whole, so the old one stays and
// no temporary file is left behind.
TEST_F(RegistryTest, AFullDiskFailsTheSetAndLosesNothing) {
  HKEY key = Create("Software\\Tamvek");
  ASSERT_EQ(Set(key, "Count", REG_SZ, Text("42")), ERROR_SUCCESS);
  const std::string before = ReadBytes(path_);
  const auto folderNames = [&] {
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  };
  const std::set<std::string> namesBefore = folderNames();

  int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{before.size(), before.size()};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (Set(key, "More", REG_SZ, Text("a longer value than fits")) != ERROR_CANTWRITE) return 1;
    if (RegLastErrorText().find(path_ + ": cannot be written") != 0) return 2;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(folderNames(), namesBefore);  // no temporary file left behind
  RegCloseKey(key);
}

TEST_F(RegistryTest, TwoWritersAtOnceLoseNoValue) {
  HKEY key = Create("Software\\Tamvek\\NupeScr");
  RegCloseKey(key);
  constexpr int kValues = 50;
  auto writer = [](char prefix) {
    return [prefix] {
      HKEY section = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS,
                        &section) != ERROR_SUCCESS) {
        return 1;
      }
      for (int i = 0; i < kValues; ++i) {
        std::string name = prefix + std::to_string(i);
        std::vector<BYTE> data = Text(name);
        if (Set(section, name.c_str(), REG_SZ, data) != ERROR_SUCCESS) return 2;
      }
      return 0;
    };
  };
  pid_t a = ::fork();
  if (a == 0) ::_exit(writer('a')());
  pid_t b = ::fork();
  if (b == 0) ::_exit(writer('b')());
  int statusA = 0;
  int statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  for (char prefix : {'a', 'b'}) {
    for (int i = 0; i < kValues; ++i) {
      std::string name = prefix + std::to_string(i);
      DWORD type = 0;
      std::vector<BYTE> data;
      ASSERT_EQ(Query(key, name.c_str(), type, data), ERROR_SUCCESS) << name;
      EXPECT_EQ(data, Text(name));
    }
  }
  RegCloseKey(key);
}

// A writer killed at any moment leaves a hive that parses and holds every
// value it finished setting, in order: the file is replaced, never torn.
TEST_F(RegistryTest, AWriterKilledMidwayLeavesAWholeHive) {
  HKEY key = Create("Software\\Tamvek");
  RegCloseKey(key);
  constexpr int kValues = 2000;
  pid_t writer = ::fork();
  if (writer == 0) {
    HKEY section = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, KEY_ALL_ACCESS, &section);
    for (int i = 0; i < kValues; ++i) {
      std::string name = "v" + std::to_string(i);
      std::vector<BYTE> data = Text(std::string(i % 97, 'x'));
      Set(section, name.c_str(), REG_SZ, data);
    }
    ::_exit(0);
  }
  // Kill it once it is well under way, wherever it is then.
  while (ReadBytes(path_).find("\"v20\"") == std::string::npos) {
    ASSERT_EQ(::waitpid(writer, nullptr, WNOHANG), 0) << "the writer ended early";
    ::usleep(1000);
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek", 0, KEY_READ, &key), ERROR_SUCCESS)
      << RegLastErrorText();
  int present = 0;
  while (present < kValues &&
         RegQueryValueExA(key, ("v" + std::to_string(present)).c_str(), nullptr, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS) {
    ++present;
  }
  EXPECT_GT(present, 0);
  for (int i = present; i < kValues; ++i) {
    ASSERT_EQ(RegQueryValueExA(key, ("v" + std::to_string(i)).c_str(), nullptr, nullptr, nullptr,
                               nullptr),
              ERROR_FILE_NOT_FOUND)
        << i;
  }
  RegCloseKey(key);
}

TEST(RegistryHivePathTest, FollowsTheEnvironment) {
  const std::string saved = HivePath();
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("NUPE_REGISTRY", "/somewhere/hive.reg", 1);
  EXPECT_EQ(RegistryHivePath(), "/somewhere/hive.reg");
  ::unsetenv("NUPE_REGISTRY");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(RegistryHivePath(), "/cfg/nupe/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as XDG asks
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(RegistryHivePath(), "/home/someone/.config/nupe/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryHivePath(), "/home/someone/.config/nupe/registry.reg");
  ::setenv("NUPE_REGISTRY", saved.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace nupe
