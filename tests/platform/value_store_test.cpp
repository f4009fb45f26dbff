// The options' store over the hive file: what a load reports of every kind
// of value, what a save writes, and that no value is ever lost (bad files,
// unwritable folders, a full disk, links, two writers, a writer killed).
#include "platform/value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "posix/hive_file.h"
#include "tests/support/hive_files.h"

namespace nupe {
namespace {

using test::HivePath;
using test::ReadBytes;
using test::RunInChild;
using test::WriteBytes;

constexpr ValueStoreKey kKey{"Software\\Tamvek", "NupeScr"};
constexpr const char* kMakerOnly =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n";
constexpr const char* kSection = "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";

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

using Values = std::vector<std::pair<std::string, std::string>>;

std::optional<SaveFailure> Save(const Values& values) {
  std::vector<TextValue> text;
  for (const auto& [name, value] : values) text.push_back(TextValue{name, value});
  return SaveStoredValues(kKey, text);
}

StoredValues Load() { return LoadStoredValues(kKey); }

// The text of a loaded value, "<none>" when there is no such value.
std::string TextOf(const StoredValues& loaded, const std::string& name) {
  const StoredValue* value = loaded.Find(name);
  return value ? value->Text : "<none>";
}

std::string Describe(const std::optional<SaveFailure>& failure) {
  if (!failure) return "saved";
  const char* step = failure->At == SaveFailure::Step::Store     ? "store"
                     : failure->At == SaveFailure::Step::Section ? "section"
                                                                 : "value";
  return std::string(step) + " " + std::to_string(failure->Value) + ": " + failure->Cause;
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class HiveValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = HivePath();
    ASSERT_FALSE(path_.empty()) << "tests run with NUPE_REGISTRY set";
    test::RemoveHive(path_);
  }

  std::filesystem::path Folder() const { return std::filesystem::path(path_).parent_path(); }

  std::string path_;
};

// A load makes the maker's key and nothing more; once it is there, loading
// writes nothing at all.
TEST_F(HiveValueStoreTest, ALoadLeavesTheMakersKeyBehindAndNothingElse) {
  for (const std::string& before : {std::string("<no file>"), std::string("")}) {
    SCOPED_TRACE(before);
    test::RemoveHive(path_);
    if (before != "<no file>") WriteBytes(path_, before);  // an empty file is an empty hive
    StoredValues loaded = Load();
    EXPECT_EQ(loaded.StoreError, "");
    EXPECT_FALSE(loaded.SectionExists);
    EXPECT_TRUE(loaded.Values.empty());
    EXPECT_EQ(ReadBytes(path_), kMakerOnly);
  }
  struct stat before;
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  EXPECT_FALSE(Load().SectionExists);
  struct stat after;
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  EXPECT_EQ(ReadBytes(path_), kMakerOnly);
}

// Every kind of value a hand-written or exported hive may hold, with its
// type; names and keys compare without regard to case, and of two lines of
// one name the later counts.
TEST_F(HiveValueStoreTest, ALoadReportsEveryValueWithItsKind) {
  WriteBytes(path_,
             "\xEF\xBB\xBFREGEDIT4\r\n"
             "\r\n"
             "; written by hand\r\n"
             "[HKEY_CURRENT_USER\\SOFTWARE\\tamvek\\nupescr]\r\n"
             "\"Count\" = \"42\"\r\n"
             "\"Text\"=\"a \\\"quoted\\\" C:\\\\path ぬぺ\"\r\n"
             "\"Answer\"=dword:0000002a\r\n"
             "\"Expand\"=hex(2):41,42,00,43,00\r\n"
             "\"Unterminated\"=hex(1):68,69\r\n"
             "\"Blob\"=hex:01,\\\r\n"
             "    02 ,03\r\n"
             "\"Empty\"=hex:\r\n"
             "\"Quad\"=hex(b):01,00,00,00,00,00,00,80\r\n"
             "\"Short\"=hex(4):01,02\r\n"
             "@=\"default\"\r\n"
             "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
             "\"COUNT\"=\"43\"\r\n");
  const std::string before = ReadBytes(path_);
  StoredValues loaded = Load();
  ASSERT_EQ(loaded.StoreError, "");
  EXPECT_TRUE(loaded.SectionExists);
  struct Case {
    const char* name;
    StoredKind kind;
    std::uint32_t type;
    std::string text;
    std::uint32_t number;
  };
  const std::vector<Case> cases = {
      {"count", StoredKind::Text, 1, "43", 0},
      {"Text", StoredKind::Text, 1, "a \"quoted\" C:\\path ぬぺ", 0},
      {"Answer", StoredKind::Number, 4, "", 42},
      {"Expand", StoredKind::Text, 2, "AB", 0},  // cut at its first zero byte
      {"Unterminated", StoredKind::Text, 1, "hi", 0},
      {"Blob", StoredKind::Other, 3, "", 0},
      {"Empty", StoredKind::Other, 3, "", 0},
      {"Quad", StoredKind::Other, 11, "", 0},
      {"Short", StoredKind::Other, 4, "", 0},
      {"", StoredKind::Text, 1, "default", 0},
  };
  ASSERT_EQ(loaded.Values.size(), cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredValue* value = loaded.Find(c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Kind, c.kind);
    EXPECT_EQ(value->Type, c.type);
    EXPECT_EQ(value->Text, c.text);
    EXPECT_EQ(value->Number, c.number);
  }
  EXPECT_EQ(ReadBytes(path_), before);  // loading writes nothing
}

// The registry editor's export: UTF-16 with a byte order mark, version 5.00,
// expandable text as UTF-16 bytes. It loads as stored and is saved back as
// REGEDIT4 in UTF-8, which carries every value exactly.
TEST_F(HiveValueStoreTest, ARegistryEditorExportIsLoadedAndSavedAsRegedit4) {
  const std::string exported = "\xFF\xFE" + Utf16(
                                                "Windows Registry Editor Version 5.00\r\n"
                                                "\r\n"
                                                "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
                                                "\"Count\"=\"42\"\r\n"
                                                "\"Count2\"=hex(2):34,00,32,00,00,00\r\n"
                                                "\"Name\"=\"ぬぺ\"\r\n"
                                                "\"Lines\"=hex(7):61,00,00,00,3d,d8,00,de,00,00,00,00\r\n"
                                                "\"Word\"=dword:0000002a\r\n");
  WriteBytes(path_, exported);
  StoredValues loaded = Load();
  ASSERT_EQ(loaded.StoreError, "");
  EXPECT_EQ(TextOf(loaded, "Count"), "42");
  EXPECT_EQ(TextOf(loaded, "Count2"), "42");
  EXPECT_EQ(loaded.Find("Count2")->Type, 2u);
  EXPECT_EQ(TextOf(loaded, "Name"), "ぬぺ");
  EXPECT_EQ(loaded.Find("Lines")->Kind, StoredKind::Other);
  EXPECT_EQ(loaded.Find("Lines")->Type, 7u);
  EXPECT_EQ(loaded.Find("Word")->Number, 42u);
  EXPECT_EQ(ReadBytes(path_), exported);  // loading writes nothing

  ASSERT_EQ(Describe(Save({{"Speed", "3"}})), "saved");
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

// What a user edited by hand stays as it was: comments, blank lines, odd
// spacing, the order of keys and values, the line endings and a missing
// last line ending. Only a changed value's line is made anew; new values go
// after the last value of their key. A save that changes nothing writes
// nothing.
TEST_F(HiveValueStoreTest, ASaveChangesOnlyTheLinesOfChangedValues) {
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
       "\"Z\"=\"z\""},
      {"Windows lines and a byte order mark",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
       "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
       "\"Count\"=\"42\"\r\n"
       "\"Speed\"=\"1\"\r\n",
       "\xEF\xBB\xBFREGEDIT4\r\n\r\n"
       "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n"
       "\"Count\"=\"42\"\r\n"
       "\"Speed\"=\"3\"\r\n"
       "\"New\"=\"n\"\r\n"},
      {"a lone carriage return at the end",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n\"Count\"=\"42\"\r",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\r\n\"Count\"=\"42\"\r\n"
       "\"Speed\"=\"3\"\r\n\"New\"=\"n\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path_, c.before);
    struct stat before;
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    ASSERT_EQ(Describe(Save({{"count", "42"}})), "saved");  // as it was
    struct stat after;
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(path_), c.before);
    ASSERT_EQ(Describe(Save({{"Count", "42"}, {"Speed", "3"}, {"New", "n"}})), "saved");
    EXPECT_EQ(ReadBytes(path_), c.after);
    // And it loads, and saves again.
    EXPECT_EQ(TextOf(Load(), "Speed"), "3");
    EXPECT_EQ(Describe(Save({{"Speed", "4"}})), "saved");
  }
}

// A save makes the section and the keys above it; they and keys without
// values stay in the file.
TEST_F(HiveValueStoreTest, ASaveMakesTheSectionAndStoresText) {
  ASSERT_EQ(Describe(Save({{"Count", "50"}, {"Text", "a \"quoted\" C:\\path ぬぺ"}, {"Count", "51"}})), "saved");
  EXPECT_EQ(ReadBytes(path_), std::string(kMakerOnly) + kSection +
                                  "\"Count\"=\"51\"\n"
                                  "\"Text\"=\"a \\\"quoted\\\" C:\\\\path ぬぺ\"\n\n");
  StoredValues loaded = Load();
  EXPECT_TRUE(loaded.SectionExists);
  EXPECT_EQ(TextOf(loaded, "Text"), "a \"quoted\" C:\\path ぬぺ");
  EXPECT_EQ(loaded.Find("Count")->Type, 1u);
  // A name no line can carry is refused before anything is written.
  const std::string before = ReadBytes(path_);
  EXPECT_EQ(Describe(Save({{"Count", "1"}, {"Bad\nName", "1"}})), "value 1: 値の名前に制御文字があります");
  EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(HiveValueStoreTest, BadHivesAreNamedWithTheirLineAndKeptByteForByte) {
  struct Case {
    const char* what;
    std::string bytes;
    int line;
  };
  const std::string good = std::string("REGEDIT4\n\n") + kSection + "\"Count\"=\"42\"\n";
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
    StoredValues loaded = Load();
    EXPECT_EQ(loaded.StoreError.substr(0, expected.size()), expected) << loaded.StoreError;
    EXPECT_FALSE(loaded.SectionExists);
    std::optional<SaveFailure> failed = Save({{"Count", "1"}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->At, SaveFailure::Step::Store);
    EXPECT_EQ(failed->Cause, loaded.StoreError);
    EXPECT_EQ(ReadBytes(path_), c.bytes);
  }
}

// A hive spoiled between the load and the save is named and kept.
TEST_F(HiveValueStoreTest, SavingIntoAHiveThatWentBadFails) {
  ASSERT_EQ(Load().StoreError, "");
  WriteBytes(path_, "REGEDIT4\n\n[oops\n");
  EXPECT_EQ(Describe(Save({{"Count", "1"}})),
            "store 0: '" + path_ + "' の 3 行目を読めません: キーの行が \"]\" で終わっていません");
  EXPECT_EQ(ReadBytes(path_), "REGEDIT4\n\n[oops\n");
}

TEST_F(HiveValueStoreTest, MissingFoldersAreMadePrivate) {
  const std::string folder = Folder() / "deep" / "er";
  ::setenv("NUPE_REGISTRY", (folder + "/registry.reg").c_str(), 1);
  const std::string saved = Describe(Save({{"Count", "1"}}));
  ::setenv("NUPE_REGISTRY", path_.c_str(), 1);
  EXPECT_EQ(saved, "saved");
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(folder + "/registry.reg"));
}

// Where the file cannot be written, a save fails with the file and the
// cause, at the section when it is missing and else at the first value, and
// leaves everything as it was. A load still reads. Root may write into any
// folder, so as root the store runs in a child that has become the
// unprivileged "nobody".
TEST_F(HiveValueStoreTest, AnUnwritablePlaceFailsTheSaveAndLosesNothing) {
  std::string folder = (std::filesystem::temp_directory_path() / "nupe-readonly.XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const bool root = ::geteuid() == 0;
  const std::string inReadOnly = folder + "/registry.reg";
  const std::string blocker = (Folder() / "blocker").string();
  WriteBytes(blocker, "a file, not a folder\n");
  const std::string section = std::string("REGEDIT4\n\n") + kSection + "\"Count\"=\"42\"\n";
  struct Case {
    const char* what;
    std::string hive;
    std::string before;  // "" for no file
    bool readOnlyFolder;
    bool readOnlyFile;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"read-only folder, section there", inReadOnly, section, true, false,
       "value 0: '" + inReadOnly + "' に書き込めません: アクセスが許可されていません"},
      {"read-only folder, nothing stored", inReadOnly, "", true, false,
       "section 0: '" + inReadOnly + "' に書き込めません: アクセスが許可されていません"},
      {"read-only file", path_, section, false, true,
       "value 0: '" + path_ + "' に書き込めません: 読み取り専用のファイルです"},
      {"a file where a folder must be", blocker + "/registry.reg", "", false, false,
       "section 0: '" + blocker + "/registry.reg' に書き込めません: パスの途中にフォルダーでないものがあります"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(folder.c_str(), 0755);
    if (c.hive != blocker + "/registry.reg") std::remove(c.hive.c_str());
    if (!c.before.empty()) WriteBytes(c.hive, c.before);
    if (c.readOnlyFile) ::chmod(c.hive.c_str(), 0444);
    if (c.readOnlyFolder) ::chmod(folder.c_str(), root ? 0755 : 0555);
    int status = RunInChild([&] {
      if (c.readOnlyFolder && root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
      ::setenv("NUPE_REGISTRY", c.hive.c_str(), 1);
      StoredValues loaded = LoadStoredValues(kKey);
      if (!loaded.StoreError.empty()) return 11;
      if (TextOf(loaded, "Count") != (c.before.empty() ? "<none>" : "42")) return 12;
      // The same text fails too: the file is not for writing.
      for (const char* count : {"7", "42"}) {
        const std::string result = Describe(Save({{"Count", count}, {"Speed", "1"}}));
        if (result != c.result) {
          std::fprintf(stderr, "%s\n", result.c_str());
          return 13;
        }
      }
      return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(c.hive), c.before);
    if (c.readOnlyFile) {
      struct stat st;
      ASSERT_EQ(::stat(c.hive.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u);
      ::chmod(c.hive.c_str(), 0644);
    }
  }
  EXPECT_EQ(ReadBytes(blocker), "a file, not a folder\n");
  ::chmod(folder.c_str(), 0755);
  std::filesystem::remove_all(folder);
}

// A full disk: the new file cannot be written whole, so the old one stays,
// every value of the save with it, and no temporary file is left behind.
TEST_F(HiveValueStoreTest, AFullDiskFailsTheWholeSaveAndLosesNothing) {
  ASSERT_EQ(Describe(Save({{"Count", "42"}, {"Speed", "1"}})), "saved");
  const std::string before = ReadBytes(path_);
  const std::set<std::string> namesBefore = NamesIn(Folder());
  int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{before.size(), before.size()};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string result = Describe(Save({{"Count", "7"}, {"Speed", "2"}, {"More", "a longer value"}}));
    return result == "value 0: '" + path_ + "' に書き込めません: ファイルが大きすぎます" ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(NamesIn(Folder()), namesBefore);  // no temporary file left behind
}

// Two processes saving at once, through one name of the file or through
// two (a link): each save reads the file under the lock, so neither loses
// the other's values.
TEST_F(HiveValueStoreTest, TwoWritersAtOnceLoseNoValue) {
  const std::string link = path_ + ".link";
  std::filesystem::create_symlink(path_, link);
  for (const std::string& second : {path_, link}) {
    SCOPED_TRACE(second);
    test::RemoveHive(path_);
    constexpr int kSaves = 60;
    auto writer = [](const std::string& hive, char prefix) {
      return [hive, prefix] {
        ::setenv("NUPE_REGISTRY", hive.c_str(), 1);
        for (int i = 0; i < kSaves; ++i) {
          const std::string name = prefix + std::to_string(i);
          if (Save({{name, name}, {std::string(1, prefix), name}})) return 2;
        }
        return 0;
      };
    };
    pid_t a = ::fork();
    if (a == 0) ::_exit(writer(path_, 'a')());
    pid_t b = ::fork();
    if (b == 0) ::_exit(writer(second, 'b')());
    int statusA = 0;
    int statusB = 0;
    ::waitpid(a, &statusA, 0);
    ::waitpid(b, &statusB, 0);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    StoredValues loaded = Load();
    int lost = 0;
    for (char prefix : {'a', 'b'}) {
      for (int i = 0; i < kSaves; ++i) {
        const std::string name = prefix + std::to_string(i);
        lost += TextOf(loaded, name) != name;
      }
      EXPECT_EQ(TextOf(loaded, std::string(1, prefix)), prefix + std::to_string(kSaves - 1));
    }
    EXPECT_EQ(lost, 0);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::filesystem::remove(link);
}

// A writer killed at any moment leaves a hive that parses and holds every
// save it finished, in order: the file is replaced, never torn. The next
// save clears what the killed one left beside the file.
TEST_F(HiveValueStoreTest, AWriterKilledMidwayLeavesAWholeHive) {
  constexpr int kSaves = 2000;
  pid_t writer = ::fork();
  if (writer == 0) {
    for (int i = 0; i < kSaves; ++i) Save({{"v" + std::to_string(i), std::string(i % 97, 'x')}});
    ::_exit(0);
  }
  // Kill it once it is well under way, wherever it is then.
  while (ReadBytes(path_).find("\"v20\"") == std::string::npos) {
    ASSERT_EQ(::waitpid(writer, nullptr, WNOHANG), 0) << "the writer ended early";
    ::usleep(1000);
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);

  StoredValues loaded = Load();
  ASSERT_EQ(loaded.StoreError, "");
  int present = 0;
  while (present < kSaves && loaded.Find("v" + std::to_string(present))) ++present;
  EXPECT_GT(present, 0);
  for (int i = present; i < kSaves; ++i) ASSERT_EQ(loaded.Find("v" + std::to_string(i)), nullptr) << i;

  ASSERT_EQ(Describe(Save({{"after", "1"}})), "saved");
  const std::string file = std::filesystem::path(path_).filename();
  std::set<std::string> names;
  for (const std::string& name : NamesIn(Folder()))
    if (name.rfind(file, 0) == 0) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{file, file + ".lock"}));
}

// A key as deep as a hive may hold, with long names: a save adds the new
// values' lines and nothing else (no line for every key above the deep one).
TEST_F(HiveValueStoreTest, DeepKeysCostTheirOwnLineOnly) {
  const std::string before = "REGEDIT4\n\n[HKEY_CURRENT_USER" + Deep(512, std::string(100, 'n')) + "]\n\n" + kSection +
                             "\"Count\"=\"42\"\n";
  WriteBytes(path_, before);
  ASSERT_EQ(TextOf(Load(), "Count"), "42");
  ASSERT_EQ(Describe(Save({{"Count", "42"}, {"V", "1"}})), "saved");
  EXPECT_EQ(ReadBytes(path_), before + "\"V\"=\"1\"\n");
}

// A settings file that is a symbolic link stays one: the save goes to its
// target, made if it does not exist yet, and the lock is the target's.
TEST_F(HiveValueStoreTest, SavesGoThroughSymbolicLinks) {
  const std::filesystem::path folder = Folder();
  struct Case {
    const char* what;
    std::string link;    // relative to the folder
    std::string target;  // as the link holds it
    std::string real;    // where the bytes are, relative to the folder
  };
  const std::vector<Case> cases = {
      {"to a file", "to-file.reg", (folder / "real.reg").string(), "real.reg"},
      {"to a file not made yet", "to-new.reg", "new.reg", "new.reg"},
      {"to a file in a folder not made yet", "to-far.reg", "far/away/hive.reg", "far/away/hive.reg"},
      {"through a second link", "twice.reg", "to-file.reg", "real.reg"},
  };
  WriteBytes((folder / "real.reg").string(), std::string("REGEDIT4\n\n") + kSection + "\"Count\"=\"1\"\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = (folder / c.link).string();
    std::filesystem::create_symlink(c.target, link);
    ::setenv("NUPE_REGISTRY", link.c_str(), 1);
    const std::string saved = Describe(Save({{c.link, "set"}}));
    const std::string count = TextOf(Load(), "Count");
    ::setenv("NUPE_REGISTRY", path_.c_str(), 1);
    EXPECT_EQ(saved, "saved");
    EXPECT_EQ(count, c.real == "real.reg" ? "1" : "<none>");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
    EXPECT_NE(ReadBytes((folder / c.real).string()).find("\"" + c.link + "\"=\"set\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / (c.real + ".lock")));
    EXPECT_FALSE(std::filesystem::exists(link + ".lock"));
  }
}

// Only a regular file is read: a FIFO or a device could block for ever or
// never end, and a file far bigger than any hive is refused before it fills
// the memory. Each is named with its cause, at once, and left as it is.
TEST_F(HiveValueStoreTest, OnlyARegularFileOfSensibleSizeIsRead) {
  const std::filesystem::path folder = Folder();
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
      if (Load().StoreError != unreadable) return 1;
      return Describe(Save({{"Count", "1"}})) == "section 0: " + unreadable ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
  }
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t{300} << 20);

  // A file that turns into a FIFO after the load: the save is refused and
  // nothing (not even a lock) is made beside it.
  WriteBytes(path_, std::string("REGEDIT4\n\n") + kSection);
  ASSERT_TRUE(Load().SectionExists);
  std::filesystem::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  int status = RunInChild([&] {
    ::alarm(10);
    return Describe(Save({{"Count", "1"}})) == "section 0: '" + path_ + "' を読めません: 通常のファイルではありません"
               ? 0
               : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".lock"));
  std::filesystem::remove(path_);
}

// The lock file is made private and never followed through a link, which
// could make or lock a file somewhere else.
TEST_F(HiveValueStoreTest, TheLockFileIsPrivateAndNeverALink) {
  ASSERT_EQ(Describe(Save({{"Count", "1"}})), "saved");
  struct stat st;
  ASSERT_EQ(::lstat((path_ + ".lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  test::RemoveHive(path_);
  const std::string elsewhere = path_ + ".elsewhere";
  std::filesystem::create_symlink(elsewhere, path_ + ".lock");
  std::optional<SaveFailure> failed = Save({{"Count", "1"}});
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->At, SaveFailure::Step::Section);
  EXPECT_NE(failed->Cause.find(path_ + ".lock"), std::string::npos) << failed->Cause;
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Temporary files left by a writer killed before its rename are removed by
// the next save; other files beside the hive are not touched.
TEST_F(HiveValueStoreTest, TemporaryFilesLeftBehindAreRemoved) {
  const std::string left = path_ + ".tmp-Ab12Cd";
  const std::vector<std::string> kept = {path_ + ".backup", path_ + ".tmp-kept", path_ + ".Ab12Cd"};
  WriteBytes(left, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Soft");
  for (const std::string& file : kept) WriteBytes(file, "mine\n");
  ASSERT_EQ(Describe(Save({{"Count", "1"}})), "saved");
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::string& file : kept) EXPECT_EQ(ReadBytes(file), "mine\n") << file;
}

TEST(HivePathTest, FollowsTheEnvironment) {
  const std::string saved = HivePath();
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("NUPE_REGISTRY", "/somewhere/hive.reg", 1);
  EXPECT_EQ(hive::DefaultHivePath(), "/somewhere/hive.reg");
  ::unsetenv("NUPE_REGISTRY");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(hive::DefaultHivePath(), "/cfg/nupe/registry.reg");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as XDG asks
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(hive::DefaultHivePath(), "/home/someone/.config/nupe/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(hive::DefaultHivePath(), "/home/someone/.config/nupe/registry.reg");
  ::setenv("NUPE_REGISTRY", saved.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace nupe
