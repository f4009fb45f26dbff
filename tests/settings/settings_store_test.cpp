// The options on real hive files: how each form is read, what a save
// stores, and which errors stop a load or a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "tests/support/hive_files.h"

namespace nupe {
namespace {

using test::ReadBytes;
using test::RunInChild;
using test::WriteBytes;

constexpr const char* kSectionLine = "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = test::HivePath();
    ASSERT_FALSE(path_.empty());
    test::RemoveHive(path_);
  }

  // A hive whose section holds `lines` (values in the file's own syntax).
  void StoreSection(const std::string& lines) { WriteBytes(path_, std::string("REGEDIT4\n\n") + kSectionLine + lines); }

  std::string path_;
};

TEST_F(SettingsStoreTest, IntegersAndFlagsTakeTheirDefaultUnlessTheWholeTextParses) {
  struct Case {
    const char* what;
    std::string section;  // "" leaves the section out altogether
    std::int32_t count;
  };
  const std::vector<Case> cases = {
      {"no section", "", 50},
      {"no value", "\"Speed\"=\"3\"\n", 50},
      {"plain", "\"Count\"=\"42\"\n", 42},
      {"leading blank", "\"Count\"=\" 42\"\n", 42},
      {"trailing blank", "\"Count\"=\"42 \"\n", 50},
      {"hexadecimal", "\"Count\"=\"$1F\"\n", 31},
      {"negative", "\"Count\"=\"-1\"\n", -1},
      {"too big", "\"Count\"=\"2147483648\"\n", 50},
      {"empty", "\"Count\"=\"\"\n", 50},
      {"name in other case", "\"COUNT\"=\"7\"\n", 7},
      {"expandable, cut at zero", "\"Count\"=hex(2):34,32,00,39,00\n", 42},
      {"no zero at all", "\"Count\"=hex(1):34,33\n", 43},
      // A number as reg add, a .reg file or a policy sets it: taken as it is.
      {"double word", "\"Count\"=dword:000000c8\n", 200},
      {"double word past 2^31", "\"Count\"=dword:ffffffff\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.section.empty()) {
      test::RemoveHive(path_);
    } else {
      StoreSection(c.section);
    }
    SettingsStore store;
    EXPECT_EQ(store.ReadInt("Count", 50), c.count);
  }

  StoreSection("\"A\"=\"5\"\n\"B\"=\"abc\"\n\"C\"=\"0\"\n\"D\"=dword:00000002\n\"E\"=dword:00000000\n");
  SettingsStore store;
  EXPECT_TRUE(store.ReadFlag("A", false));  // any non-zero number
  EXPECT_TRUE(store.ReadFlag("D", false));
  EXPECT_FALSE(store.ReadFlag("E", true));
  EXPECT_TRUE(store.ReadFlag("B", true));  // unparsable: the default
  EXPECT_FALSE(store.ReadFlag("B", false));
  EXPECT_FALSE(store.ReadFlag("C", true));
  EXPECT_TRUE(store.ReadFlag("Missing", true));
}

TEST_F(SettingsStoreTest, ColoursAreNamesWithoutCaseOrIntegers) {
  StoreSection(
      "\"Upper\"=\"CLWHITE\"\n"
      "\"Lower\"=\"clwhite\"\n"
      "\"Hex\"=\"0x00FFFFFF\"\n"
      "\"Decimal\"=\"16711680\"\n"
      "\"Dollar\"=\"$FF0000\"\n"
      "\"Number\"=dword:000080ff\n");
  SettingsStore store;
  EXPECT_EQ(store.ReadColor("Upper", "clBlack"), 0x00FFFFFFu);
  EXPECT_EQ(store.ReadColor("Lower", "clBlack"), 0x00FFFFFFu);
  EXPECT_EQ(store.ReadColor("Hex", "clBlack"), 0x00FFFFFFu);
  EXPECT_EQ(store.ReadColor("Decimal", "clBlack"), 0x00FF0000u);
  EXPECT_EQ(store.ReadColor("Dollar", "clBlack"), 0x00FF0000u);
  EXPECT_EQ(store.ReadColor("Missing", "clAqua"), 0x00FFFF00u);
  // A double word is the TColor it holds, as the same number in text is.
  EXPECT_EQ(store.ReadColor("Number", "clBlack"), 0x000080FFu);
}

TEST_F(SettingsStoreTest, ReadingErrorsCarryTheirTexts) {
  struct Case {
    const char* what;
    std::string section;
    std::string message;
    bool conversion;  // ConvertError rather than RegistryError
  };
  const std::vector<Case> cases = {
      {"empty colour", "\"NupeColor\"=\"\"\n", "'' は整数ではありません", true},
      {"no colour", "\"NupeColor\"=\"white\"\n", "'white' は整数ではありません", true},
      {"binary", "\"NupeColor\"=hex:01\n", "'NupeColor' のデータ型が不正です", false},
      {"multi-string", "\"NupeColor\"=hex(7):41,00,00\n", "'NupeColor' のデータ型が不正です", false},
      {"double word of 8 bytes", "\"NupeColor\"=hex(4):01,00,00,00,00,00,00,00\n", "'NupeColor' のデータ型が不正です",
       false},
      {"binary integer", "\"Speed\"=hex:03,00,00,00\n", "'Speed' のデータ型が不正です", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreSection("\"Count\"=\"9\"\n" + c.section);
    DisplayMode mode;
    try {
      LoadSaverSettings(800, 600, mode);
      ADD_FAILURE() << "no error";
    } catch (const ConvertError& error) {
      EXPECT_TRUE(c.conversion);
      EXPECT_EQ(error.what(), c.message);
    } catch (const RegistryError& error) {
      EXPECT_FALSE(c.conversion);
      EXPECT_EQ(error.what(), c.message);
    }
  }
  // An integer of a type that cannot be a number is an error too, not a
  // default.
  StoreSection("\"Count\"=hex(b):09,00,00,00,00,00,00,00\n");
  SettingsStore store;
  EXPECT_THROW(store.ReadInt("Count", 50), RegistryError);
  EXPECT_TRUE(store.Holds("count"));
  EXPECT_FALSE(store.Holds("Speed"));
}

TEST_F(SettingsStoreTest, NothingStoredGivesTheSaverDefaultsAndLeavesOnlyTheMakerKey) {
  DisplayMode mode;
  Settings settings = LoadSaverSettings(1280, 1024, mode);
  EXPECT_EQ(settings.Count, 50);
  EXPECT_EQ(settings.Speed, 2);
  EXPECT_EQ(settings.Direction, 0);
  EXPECT_FALSE(settings.DesktopBackground);
  EXPECT_FALSE(settings.Earthquake);
  EXPECT_FALSE(settings.Topple);
  EXPECT_FALSE(settings.Outline);
  EXPECT_TRUE(settings.KeepMode);
  EXPECT_EQ(settings.FigureColor, 0x00FFFFFFu);
  EXPECT_EQ(settings.SnoreColor, 0x00FFFF00u);
  EXPECT_EQ(settings.OutlineColor, 0x00808080u);
  EXPECT_EQ(settings.BackgroundColor, 0x00000000u);
  EXPECT_EQ(settings.ModeWidth, 1280);
  EXPECT_EQ(settings.ModeHeight, 1024);
  EXPECT_EQ(settings.ModeDepth, 0);
  EXPECT_EQ(mode.W, 1280);
  EXPECT_EQ(mode.H, 1024);
  EXPECT_EQ(mode.Depth, 0);

  // The maker's key is left behind, the section is not made.
  EXPECT_EQ(ReadBytes(path_), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n");
}

TEST_F(SettingsStoreTest, NowModeDecidesTheModeAndTheDesktop) {
  struct Case {
    const char* nowMode;  // nullptr: not stored
    bool on;
  };
  const Case cases[] = {{"1", true}, {"7", true}, {"x", true}, {"0", false}, {nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nowMode ? c.nowMode : "missing");
    std::string lines = "\"Desktop\"=\"1\"\n\"D_Width\"=\"640\"\n\"D_Height\"=\"480\"\n\"D_Bit\"=\"16\"\n";
    if (c.nowMode) lines += std::string("\"NowMode\"=\"") + c.nowMode + "\"\n";
    StoreSection(lines);
    DisplayMode mode;
    Settings settings = LoadSaverSettings(1920, 1080, mode);
    EXPECT_EQ(settings.KeepMode, c.on);
    EXPECT_EQ(settings.DesktopBackground, c.on);
    EXPECT_EQ(settings.ModeWidth, 640);
    if (c.on) {
      EXPECT_EQ(mode.W, 1920);
      EXPECT_EQ(mode.H, 1080);
      EXPECT_EQ(mode.Depth, 0);
    } else {
      EXPECT_EQ(mode.W, 640);
      EXPECT_EQ(mode.H, 480);
      EXPECT_EQ(mode.Depth, 16);
    }
  }
  // With KeepMode off and no stored mode, the screen's size and its depth.
  StoreSection("\"NowMode\"=\"0\"\n");
  DisplayMode mode;
  LoadSaverSettings(1024, 768, mode);
  EXPECT_EQ(mode.W, 1024);
  EXPECT_EQ(mode.H, 768);
  EXPECT_EQ(mode.Depth, 0);
}

TEST_F(SettingsStoreTest, LoadReadsEveryValue) {
  StoreSection(
      "\"Count\"=\"500\"\n\"Speed\"=\"10\"\n\"Houkou\"=\"2\"\n\"Jishin\"=\"1\"\n\"Korobu\"=\"1\"\n"
      "\"NupeColor\"=\"clRed\"\n\"IbikiColor\"=\"0x00123456\"\n\"Fuchi\"=\"1\"\n"
      "\"FuchiColor\"=\"clBtnFace\"\n\"BackColor\"=\"clNavy\"\n\"Desktop\"=\"1\"\n");
  DisplayMode mode;
  Settings s = LoadSaverSettings(800, 600, mode);
  EXPECT_EQ(s.Count, 500);
  EXPECT_EQ(s.Speed, 10);
  EXPECT_EQ(s.Direction, 2);
  EXPECT_TRUE(s.Earthquake);
  EXPECT_TRUE(s.Topple);
  EXPECT_TRUE(s.Outline);
  EXPECT_TRUE(s.DesktopBackground);
  EXPECT_EQ(s.FigureColor, 0x000000FFu);
  EXPECT_EQ(s.SnoreColor, 0x00123456u);
  EXPECT_EQ(s.OutlineColor, 0x8000000Fu);
  EXPECT_EQ(s.BackgroundColor, 0x00800000u);
}

// What reg add, a .reg file or a policy stores as REG_DWORD reaches the saver
// as those numbers.
TEST_F(SettingsStoreTest, DoubleWordsReachTheSaver) {
  StoreSection(
      "\"Count\"=dword:000000c8\n\"Jishin\"=dword:00000001\n\"BackColor\"=dword:00800000\n"
      "\"NowMode\"=dword:00000000\n\"D_Width\"=dword:00000320\n\"D_Height\"=dword:00000258\n"
      "\"D_Bit\"=dword:00000010\n");
  DisplayMode mode;
  const Settings s = LoadSaverSettings(1024, 768, mode);
  EXPECT_EQ(s.Count, 200);
  EXPECT_TRUE(s.Earthquake);
  EXPECT_EQ(s.BackgroundColor, 0x00800000u);
  EXPECT_FALSE(s.KeepMode);
  EXPECT_EQ(mode.W, 800);
  EXPECT_EQ(mode.H, 600);
  EXPECT_EQ(mode.Depth, 16);
}

// Writes are collected, a name written again keeping its first place, and
// stored as text by one save; reads see them only after it.
TEST_F(SettingsStoreTest, WritesAreSavedTogetherAsText) {
  {
    SettingsStore store;
    store.WriteColor("NupeColor", 0x00FFFFFF);
    store.WriteColor("IbikiColor", 0x000080FF);
    store.WriteColor("FuchiColor", 0x00C0C0C0);
    store.WriteInt("ModeIndex", -1);
    store.WriteInt("Count", 49);
    store.WriteFlag("Jishin", true);
    store.WriteFlag("Korobu", false);
    store.WriteInt("count", 50);
    EXPECT_EQ(store.ReadInt("Count", 7), 7);
    EXPECT_EQ(ReadBytes(path_),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n");
    store.Save();
    EXPECT_EQ(store.ReadInt("Count", 7), 50);
    EXPECT_EQ(store.ReadColor("IbikiColor", "clBlack"), 0x000080FFu);
  }
  EXPECT_EQ(ReadBytes(path_),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER\\Software]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n"
            "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
            "\"NupeColor\"=\"clWhite\"\n"
            "\"IbikiColor\"=\"0x000080FF\"\n"
            "\"FuchiColor\"=\"clSilver\"\n"
            "\"ModeIndex\"=\"-1\"\n"
            "\"Count\"=\"50\"\n"
            "\"Jishin\"=\"1\"\n"
            "\"Korobu\"=\"0\"\n\n");
  StoredValues loaded = LoadStoredValues({"Software\\Tamvek", "NupeScr"});
  ASSERT_NE(loaded.Find("IbikiColor"), nullptr);
  EXPECT_EQ(loaded.Find("IbikiColor")->Type, 1u);  // a string value

  SettingsStore store;
  EXPECT_EQ(store.ReadColor("IbikiColor", "clBlack"), 0x000080FFu);
  EXPECT_EQ(store.ReadInt("ModeIndex", 0), -1);
  // A store whose writes are not saved stores nothing.
  const std::string before = ReadBytes(path_);
  {
    SettingsStore unsaved;
    unsaved.WriteInt("Count", 1);
  }
  EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(SettingsStoreTest, AnUnparsableHiveStopsTheStoreAndIsKept) {
  const std::string bad = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\"Count\"=\"4\n";
  WriteBytes(path_, bad);
  try {
    DisplayMode mode;
    LoadSaverSettings(800, 600, mode);
    FAIL() << "no RegistryError";
  } catch (const RegistryError& error) {
    EXPECT_EQ(std::string(error.what()), "'" + path_ + "' の 4 行目を読めません: テキストを囲む \" が閉じていません");
  }
  EXPECT_THROW(SettingsStore(), RegistryError);
  EXPECT_EQ(ReadBytes(path_), bad);

  // Spoiled between the load and the save: the save stops with the same text.
  test::RemoveHive(path_);
  SettingsStore store;
  store.WriteInt("Count", 1);
  WriteBytes(path_, bad);
  try {
    store.Save();
    FAIL() << "no RegistryError";
  } catch (const RegistryError& error) {
    EXPECT_EQ(std::string(error.what()), "'" + path_ + "' の 4 行目を読めません: テキストを囲む \" が閉じていません");
  }
  EXPECT_EQ(ReadBytes(path_), bad);
}

// The disk fills up during a save: nothing of it is stored, the first value
// is named, and the file is never torn. The writes stay, so saving again
// with room stores them all.
TEST_F(SettingsStoreTest, AFailedSaveStoresNothingAndCanBeTriedAgain) {
  {
    SettingsStore store;
    store.WriteInt("Count", 1);
    store.WriteInt("Speed", 1);
    store.Save();
  }
  const std::string before = ReadBytes(path_);
  int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    SettingsStore store;
    store.WriteInt("Count", 2);
    store.WriteInt("Speed", 3);
    store.WriteInt("Houkou", 1);
    store.WriteFlag("Jishin", true);
    rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = before.size();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      store.Save();
      return 1;
    } catch (const RegistryError& error) {
      if (std::string(error.what()) !=
          "'Count' の設定に失敗しました\n'" + path_ + "' に書き込めません: ファイルが大きすぎます") {
        return 2;
      }
    }
    if (ReadBytes(path_) != before) return 3;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    store.Save();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(path_), std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n"
                                          "[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n") +
                                  kSectionLine +
                                  "\"Count\"=\"2\"\n\"Speed\"=\"3\"\n\"Houkou\"=\"1\"\n\"Jishin\"=\"1\"\n\n");
}

// A hive in a folder we may not write can still be read (the saver runs);
// saving fails by name and cause and loses nothing. Root may write anywhere, so as root
// the store runs in a child that has become the unprivileged "nobody".
TEST_F(SettingsStoreTest, AReadOnlyFolderReadsButFailsTheSave) {
  std::string folder = (std::filesystem::temp_directory_path() / "nupe-readonly.XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const bool root = ::geteuid() == 0;
  const std::string hive = folder + "/registry.reg";
  const std::string cause = "\n'" + hive + "' に書き込めません: アクセスが許可されていません";
  struct Case {
    const char* what;
    std::string hive;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"section exists", std::string("REGEDIT4\n\n") + kSectionLine + "\"Count\"=\"42\"\n",
       "'Count' の設定に失敗しました" + cause},
      {"nothing stored yet", "", "キー NupeScr の作成に失敗しました" + cause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(folder.c_str(), 0755);
    std::remove(hive.c_str());
    if (!c.hive.empty()) WriteBytes(hive, c.hive);
    ::chmod(folder.c_str(), root ? 0755 : 0555);
    int status = RunInChild([&] {
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
      ::setenv("NUPE_REGISTRY", hive.c_str(), 1);
      try {
        DisplayMode mode;
        Settings settings = LoadSaverSettings(800, 600, mode);
        if (settings.Count != (c.hive.empty() ? 50 : 42)) return 11;
        SettingsStore store;
        store.WriteInt("Count", 7);
        store.WriteInt("Speed", 1);
        store.Save();
      } catch (const RegistryError& error) {
        return std::string(error.what()) == c.message ? 0 : 12;
      }
      return 13;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(hive), c.hive);
  }
  ::chmod(folder.c_str(), 0755);
  std::filesystem::remove_all(folder);
}

TEST(SettingsRangeTest, BringsStoredValuesIntoTheSaversRange) {
  EXPECT_EQ(FigureCountInRange(-5), 0);
  EXPECT_EQ(FigureCountInRange(0), 0);
  EXPECT_EQ(FigureCountInRange(50), 50);
  EXPECT_EQ(FigureCountInRange(500), 500);
  EXPECT_EQ(FigureCountInRange(501), 500);
  EXPECT_EQ(FigureCountInRange(INT32_MAX), 500);
  EXPECT_EQ(SpeedInRange(-1), 0);
  EXPECT_EQ(SpeedInRange(INT32_MIN), 0);
  EXPECT_EQ(SpeedInRange(2), 2);
  EXPECT_EQ(SpeedInRange(11), 10);
}

}  // namespace
}  // namespace nupe
