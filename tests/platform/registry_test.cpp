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

// "\\" followed by `levels` backslash-separated names `name`.
std::string Deep(int levels, const std::string& name) {
  std::string path;
  for (int i = 0; i < levels; ++i) path += "\\" + name;
  return path;
}

// UTF-8 text as UTF-16LE bytes, as the registry editor exports it.
std::string Utf16(const std::string& utf8) {
  std::string out;
  auto unit = [&](unsigned u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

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
      {"truncated text", good.substr(0, good.size() - 3), 4},
      {"truncated hex", good + "\"Blob\"=hex:01,02,\\\n", 5},
      {"value outside any key", "REGEDIT4\n\n\"Count\"=\"42\"\n", 3},
      {"binary blob", blob, 3},
      {"unknown escape", good + "\"Bad\"=\"a\\nb\"\n", 5},
      {"other root", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n", 3},
      {"bad byte", good + "\"Blob\"=hex:01,zz\n", 5},
      {"bad line", good + "Count=42\n", 5},
      {"513 levels deep", "REGEDIT4\n\n[HKEY_CURRENT_USER" + Deep(513, "k") + "]\n", 3},
      {"UTF-16 with a lone surrogate", "\xFF\xFE" + Utf16("REGEDIT4\r\n\r\n\"A\"=\"") + "\x00\xD8", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path_, c.bytes);
    const std::string expected = "'" + path_ + "' の " + std::to_string(c.line) + " 行目を読めません: ";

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
  EXPECT_EQ(RegLastErrorText(), "'" + path_ + "' の 3 行目を読めません: キーの行が \"]\" で終わっていません");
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
  EXPECT_EQ(RegLastErrorText(), "'" + blocker +
                                    "/registry.reg' に書き込めません: パスの途中にフォルダーでないものがあります");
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
    if (RegLastErrorText() != "'" + hive + "' に書き込めません: アクセスが許可されていません") return 13;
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
    if (RegLastErrorText() != "'" + path_ + "' に書き込めません: ファイルが大きすぎます") return 2;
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

  // The next write clears whatever the killed one left beside the hive.
  key = Create("Software\\Tamvek");
  ASSERT_EQ(Set(key, "after", REG_SZ, Text("1")), ERROR_SUCCESS);
  RegCloseKey(key);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path())) {
    if (entry.path().string().rfind(path_, 0) == 0) names.insert(entry.path().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{path_, path_ + ".lock"}));
}

// What a user edited by hand stays as it was: comments, blank lines, odd
// spacing, the order of keys and values, the line endings and a missing
// last line ending. Only a changed value's line is made anew; new values go
// after the last value of their key, new keys at the end.
TEST_F(RegistryTest, ASaveChangesOnlyTheLinesOfChangedValues) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"Unix lines, last one unended",
       "REGEDIT4\n"
       "; my settings\n"
       "[HKEY_CURRENT_USER\\SOFTWARE\\tamvek\\NupeScr]\n"
       "\"Speed\" = \"1\"\n"
       "  \"Count\"=\"42\"\n"
       "\n"
       "; colours below\n"
       "[HKEY_CURRENT_USER\\Software\\Other]\n"
       "\"Z\"=\"z\"",
       "REGEDIT4\n"
       "; my settings\n"
       "[HKEY_CURRENT_USER\\SOFTWARE\\tamvek\\NupeScr]\n"
       "\"Speed\"=\"3\"\n"
       "  \"Count\"=\"42\"\n"
       "\"New\"=\"n\"\n"
       "\n"
       "; colours below\n"
       "[HKEY_CURRENT_USER\\Software\\Other]\n"
       "\"Z\"=\"z\"\n"
       "\n"
       "[HKEY_CURRENT_USER\\SOFTWARE\\tamvek\\NupeScr\\Sub]\n"
       "\n"},
      {"Windows lines and a byte order mark",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
       "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
       "\"Count\"=\"42\"\r\n"
       "\"Speed\"=\"1\"\r\n",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
       "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
       "\"Count\"=\"42\"\r\n"
       "\"Speed\"=\"3\"\r\n"
       "\"New\"=\"n\"\r\n"
       "\r\n"
       "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr\\Sub]\r\n"
       "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path_, c.before);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS)
        << RegLastErrorText();
    ASSERT_EQ(Set(key, "count", REG_SZ, Text("42")), ERROR_SUCCESS);  // as it was
    EXPECT_EQ(ReadBytes(path_), c.before);
    ASSERT_EQ(Set(key, "Speed", REG_SZ, Text("3")), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "New", REG_SZ, Text("n")), ERROR_SUCCESS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(key);
    EXPECT_EQ(ReadBytes(path_), c.after);
  }
}

TEST_F(RegistryTest, AnEmptyFileIsAnEmptyHive) {
  WriteBytes(path_, "");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadBytes(path_), "");  // reading writes nothing
  key = Create("Software\\Tamvek");
  ASSERT_EQ(Set(key, "Count", REG_SZ, Text("7")), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadBytes(path_),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n"
            "\"Count\"=\"7\"\n\n");
}

// The registry editor's export: UTF-16 with a byte order mark, version 5.00,
// expandable text as UTF-16 bytes. It reads as the A functions see it and
// is saved back as REGEDIT4 in UTF-8, which carries every value exactly.
TEST_F(RegistryTest, ARegistryEditorExportIsReadAndSavedAsRegedit4) {
  const std::string exported =
      "\xFF\xFE" + Utf16("Windows Registry Editor Version 5.00\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
                         "\"Count\"=\"42\"\r\n"
                         "\"Count2\"=hex(2):34,00,32,00,00,00\r\n"
                         "\"Name\"=\"ぬぺ\"\r\n"
                         "\"Lines\"=hex(7):61,00,00,00,3d,d8,00,de,00,00,00,00\r\n"
                         "\"Word\"=dword:0000002a\r\n");
  WriteBytes(path_, exported);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS)
      << RegLastErrorText();
  struct Read {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const std::vector<Read> reads = {
      {"Count", REG_SZ, Text("42")},
      {"Count2", REG_EXPAND_SZ, Text("42")},
      {"Name", REG_SZ, Text("ぬぺ")},
      {"Lines", 7, {'a', 0, 0xF0, 0x9F, 0x98, 0x80, 0, 0}},
      {"Word", REG_DWORD, {0x2a, 0, 0, 0}},
  };
  for (const Read& r : reads) {
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Query(key, r.name, type, data), ERROR_SUCCESS) << r.name;
    EXPECT_EQ(type, r.type) << r.name;
    EXPECT_EQ(data, r.data) << r.name;
  }
  EXPECT_EQ(ReadBytes(path_), exported);  // reading writes nothing
  ASSERT_EQ(Set(key, "Speed", REG_SZ, Text("3")), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadBytes(path_),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
            "\"Count\"=\"42\"\r\n"
            "\"Count2\"=hex(2):34,32,00\r\n"
            "\"Name\"=\"ぬぺ\"\r\n"
            "\"Lines\"=hex(7):61,00,f0,9f,98,80,00,00\r\n"
            "\"Word\"=dword:0000002a\r\n"
            "\"Speed\"=\"3\"\r\n");
}

// A key as deep as a hive may hold, with long names: a save adds the new
// value's line and nothing else (no line for every key above it), and the
// calls refuse a key one level deeper.
TEST_F(RegistryTest, DeepKeysCostTheirOwnLineOnly) {
  const std::string name(100, 'n');
  const std::string deep = Deep(512, name).substr(1);
  const std::string before = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + deep + "]\n";
  WriteBytes(path_, before);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, deep.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS)
      << RegLastErrorText();
  ASSERT_EQ(Set(key, "V", REG_SZ, Text("1")), ERROR_SUCCESS);
  HKEY deeper = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "one-more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(key, "one-more", 0, KEY_ALL_ACCESS, &deeper), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(ReadBytes(path_), before + "\"V\"=\"1\"\n");
}

// A settings file that is a symbolic link stays one: the write goes to its
// target, made if it does not exist yet, and the lock is the target's.
TEST_F(RegistryTest, WritesGoThroughSymbolicLinks) {
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  struct Case {
    const char* what;
    std::string link;     // relative to the folder
    std::string target;   // as the link holds it
    std::string real;     // where the bytes are, relative to the folder
    bool targetExists;
  };
  const std::vector<Case> cases = {
      {"to a file", "to-file.reg", (folder / "real.reg").string(), "real.reg", true},
      {"to a file not made yet", "to-new.reg", "new.reg", "new.reg", false},
      {"to a file in a folder not made yet", "to-far.reg", "far/away/hive.reg", "far/away/hive.reg",
       false},
      {"through a second link", "twice.reg", "to-file.reg", "real.reg", true},
  };
  const std::string before =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\"Count\"=\"1\"\n";
  WriteBytes((folder / "real.reg").string(), before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = (folder / c.link).string();
    std::filesystem::create_symlink(c.target, link);
    ::setenv("NUPE_REGISTRY", link.c_str(), 1);
    HKEY key = Create("Software\\Tamvek");
    ASSERT_EQ(Set(key, c.link.c_str(), REG_SZ, Text("set")), ERROR_SUCCESS) << RegLastErrorText();
    RegCloseKey(key);
    ::setenv("NUPE_REGISTRY", path_.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
    EXPECT_NE(ReadBytes((folder / c.real).string()).find("\"" + c.link + "\"=\"set\""),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / (c.real + ".lock")));
    EXPECT_FALSE(std::filesystem::exists(link + ".lock"));
  }
}

// Two names of one file share one lock, so two writers that use them lose
// nothing of each other's.
TEST_F(RegistryTest, TwoNamesOfOneFileShareOneLock) {
  const std::string link = path_ + ".link";
  std::filesystem::create_symlink(path_, link);
  HKEY key = Create("Software\\Tamvek\\NupeScr");
  RegCloseKey(key);
  constexpr int kValues = 100;
  auto writer = [](const std::string& hive, char prefix) {
    return [hive, prefix] {
      ::setenv("NUPE_REGISTRY", hive.c_str(), 1);
      HKEY section = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS,
                        &section) != ERROR_SUCCESS) {
        return 1;
      }
      for (int i = 0; i < kValues; ++i) {
        std::string name = prefix + std::to_string(i);
        if (Set(section, name.c_str(), REG_SZ, Text(name)) != ERROR_SUCCESS) return 2;
      }
      return 0;
    };
  };
  pid_t a = ::fork();
  if (a == 0) ::_exit(writer(path_, 'a')());
  pid_t b = ::fork();
  if (b == 0) ::_exit(writer(link, 'b')());
  int statusA = 0;
  int statusB = 0;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  int lost = 0;
  for (char prefix : {'a', 'b'}) {
    for (int i = 0; i < kValues; ++i) {
      std::string name = prefix + std::to_string(i);
      lost += RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
    }
  }
  RegCloseKey(key);
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A file whose mode says nobody writes it is left alone, by root too; it
// still reads.
TEST_F(RegistryTest, AReadOnlyFileFailsTheSetAndStaysAsItIs) {
  const std::string before =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"Count\"=\"42\"\n";
  WriteBytes(path_, before);
  ::chmod(path_.c_str(), 0444);
  HKEY key = Create("Software\\Tamvek\\NupeScr");
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_EQ(Query(key, "Count", type, data), ERROR_SUCCESS);
  for (const char* text : {"7", "42"}) {
    EXPECT_EQ(Set(key, "Count", REG_SZ, Text(text)), ERROR_CANTWRITE) << text;
    EXPECT_EQ(RegLastErrorText(), "'" + path_ + "' に書き込めません: 読み取り専用のファイルです");
  }
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_CANTWRITE);
  RegCloseKey(key);
  EXPECT_EQ(ReadBytes(path_), before);
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ::chmod(path_.c_str(), 0644);
}

// Only a regular file is read: a FIFO or a device could block for ever or
// never end, and a file far bigger than any hive is refused before it fills
// the memory. Each is named with its cause, at once, and left as it is.
TEST_F(RegistryTest, OnlyARegularFileOfSensibleSizeIsRead) {
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  const std::string fifo = (folder / "fifo.reg").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (folder / "huge.reg").string();
  WriteBytes(huge, "REGEDIT4\n");
  std::filesystem::resize_file(huge, std::uintmax_t{300} << 20);  // sparse
  struct Case {
    const char* what;
    std::string hive;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"FIFO", fifo, "通常のファイルではありません"},
      {"device", "/dev/zero", "通常のファイルではありません"},
      {"folder", folder.string(), "通常のファイルではありません"},
      {"300 MB", huge, "256 MB を超える大きさです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = RunInChild([&] {
      ::alarm(10);  // a read that blocks fails the test instead of hanging it
      ::setenv("NUPE_REGISTRY", c.hive.c_str(), 1);
      const std::string unreadable = "'" + c.hive + "' を読めません: " + c.cause;
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) != ERROR_CANTREAD) return 1;
      if (RegLastErrorText() != unreadable) return 2;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_CANTREAD) {
        return 3;
      }
      return RegLastErrorText() == unreadable ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
  }
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t{300} << 20);

  // A file that turns into a FIFO under an open key: the set is refused and
  // nothing (not even a lock) is made beside it.
  WriteBytes(path_, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  std::filesystem::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  int status = RunInChild([&] {
    ::alarm(10);
    return Set(key, "Count", REG_SZ, Text("1")) == ERROR_CANTREAD &&
                   RegLastErrorText() == "'" + path_ + "' を読めません: 通常のファイルではありません"
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
  RegCloseKey(key);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".lock"));
  std::filesystem::remove(path_);
}

// The lock file is made private and never followed through a link, which
// could make or lock a file somewhere else.
TEST_F(RegistryTest, TheLockFileIsPrivateAndNeverALink) {
  HKEY key = Create("Software\\Tamvek");
  RegCloseKey(key);
  struct stat st;
  ASSERT_EQ(::lstat((path_ + ".lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  test::RemoveHive(path_);
  const std::string elsewhere = path_ + ".elsewhere";
  std::filesystem::create_symlink(elsewhere, path_ + ".lock");
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_CANTWRITE);
  EXPECT_NE(RegLastErrorText().find(path_ + ".lock"), std::string::npos) << RegLastErrorText();
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Temporary files left by a writer killed before its rename are removed by
// the next write; other files beside the hive are not touched.
TEST_F(RegistryTest, TemporaryFilesLeftBehindAreRemoved) {
  const std::string left = path_ + ".tmp-Ab12Cd";
  const std::vector<std::string> kept = {path_ + ".backup", path_ + ".tmp-kept", path_ + ".Ab12Cd"};
  WriteBytes(left, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Soft");
  for (const std::string& file : kept) WriteBytes(file, "mine\n");
  HKEY key = Create("Software");
  RegCloseKey(key);
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::string& file : kept) EXPECT_EQ(ReadBytes(file), "mine\n") << file;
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
