// The settings table as the saver uses it: the record's own defaults, and the
// order in which LoadSaverSettings reads the values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exception.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "tests/support/hive_files.h"

namespace nupe {
namespace {

class SettingsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(test::HivePath().empty());
    test::RemoveHive(test::HivePath());
  }
};

TEST_F(SettingsTableTest, TheRecordStartsAtTheSaversDefaults) {
  DisplayMode mode;
  // A 0 × 0 screen: the defaults of ModeWidth and ModeHeight are the record's 0.
  EXPECT_EQ(LoadSaverSettings(0, 0, mode), Settings{});
  const Settings defaults;
  EXPECT_EQ(defaults.Count, 50);
  EXPECT_EQ(defaults.FigureColor, 0x00FFFFFFu);
  EXPECT_TRUE(defaults.KeepMode);
}

TEST_F(SettingsTableTest, TheSaverReadsEveryValueButModeIndexInItsOrder) {
  // Every value stored as binary data, an error for any reader: each load
  // names the first value it reads, which is then stored as text.
  std::vector<std::pair<std::string, std::string>> lines;
  for (const SettingRow& row : kSettingsTable) lines.emplace_back(row.Name, "hex:01");
  const auto store = [&lines] {
    std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";
    for (const auto& [name, data] : lines) text += "\"" + name + "\"=" + data + "\n";
    test::WriteBytes(test::HivePath(), text);
  };
  std::vector<std::string> read;
  for (std::size_t load = 0; load <= kSettingsTable.size(); ++load) {
    store();
    DisplayMode mode;
    try {
      LoadSaverSettings(800, 600, mode);
      break;
    } catch (const RegistryError& error) {
      const std::string text = error.what();
      ASSERT_EQ(text.front(), '\'') << text;
      const std::string name = text.substr(1, text.find('\'', 1) - 1);
      EXPECT_EQ(text, "'" + name + "' のデータ型が不正です");
      read.push_back(name);
      for (auto& [stored, data] : lines)
        if (stored == name) data = name.find("Color") != std::string::npos ? "\"clRed\"" : "\"1\"";
    }
  }
  EXPECT_EQ(read, (std::vector<std::string>{"Count", "Speed", "Houkou", "Desktop", "Jishin", "Korobu", "NupeColor",
                                            "IbikiColor", "Fuchi", "FuchiColor", "BackColor", "NowMode", "D_Width",
                                            "D_Height", "D_Bit"}));
}

}  // namespace
}  // namespace nupe
