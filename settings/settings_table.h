#pragma once
// The sixteen stored values in one table, in the order the dialog writes
// them: name, form, the saver's default and the dialog's default. The
// saver's load, the dialog's load and save and crowd-trace's settings line
// all walk it, so a new value is a row here, a control on the form and a line
// in the README.
#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "settings/color.h"
#include "settings/settings.h"

namespace nupe {

class SettingsStore;

// The rows, in table order.
enum class SettingId : std::size_t {
  Count,
  Speed,
  Direction,
  Earthquake,
  Topple,
  FigureColor,
  SnoreColor,
  Outline,
  OutlineColor,
  BackgroundColor,
  ModeIndex,
  DesktopBackground,
  KeepMode,
  ModeWidth,
  ModeHeight,
  ModeDepth,
};
inline constexpr std::size_t kSettingCount = 16;

// How a value is stored: decimal text; "1" or "0" (read back as a number, any
// non-zero one on); a colour name or "0x" and eight hexadecimal digits.
enum class SettingForm { Integer, Flag, Color };

// One value whatever its form: the number, 0 or 1 for a flag, the TColor.
using SettingValue = std::int64_t;

// What one reader takes when the value is not stored.
struct SettingDefault {
  enum Source { Fixed, ScreenWidth, ScreenHeight, NotRead };
  Source From = NotRead;
  SettingValue Value = 0;
};
constexpr SettingDefault Default(SettingValue value) { return {SettingDefault::Fixed, value}; }
inline constexpr SettingDefault kScreenWidth{SettingDefault::ScreenWidth, 0};
inline constexpr SettingDefault kScreenHeight{SettingDefault::ScreenHeight, 0};
inline constexpr SettingDefault kNotRead{SettingDefault::NotRead, 0};

// The field of the saver's record that holds a value: an Integer row's is a
// 32-bit number, a Flag row's a bool, a Color row's a TColor; none for a
// value the saver does not keep.
using SettingField = std::variant<std::monostate, std::int32_t Settings::*, bool Settings::*, TColor Settings::*>;

struct SettingRow {
  SettingId Id;
  const char* Name;
  SettingForm Form;
  SettingDefault Saver;
  SettingDefault Dialog;
  SettingField Field;
};

namespace setting_colors {
inline constexpr TColor kWhite = 0x00FFFFFF;  // clWhite
inline constexpr TColor kAqua = 0x00FFFF00;   // clAqua
inline constexpr TColor kGray = 0x00808080;   // clGray
inline constexpr TColor kBlack = 0x00000000;  // clBlack
}  // namespace setting_colors

inline constexpr std::array<SettingRow, kSettingCount> kSettingsTable = {{
    // id, name, form, saver's default, dialog's default, the saver's field
    {SettingId::Count, "Count", SettingForm::Integer, Default(50), Default(50), &Settings::Count},
    {SettingId::Speed, "Speed", SettingForm::Integer, Default(2), Default(2), &Settings::Speed},
    {SettingId::Direction, "Houkou", SettingForm::Integer, Default(0), Default(0), &Settings::Direction},
    {SettingId::Earthquake, "Jishin", SettingForm::Flag, Default(0), Default(0), &Settings::Earthquake},
    {SettingId::Topple, "Korobu", SettingForm::Flag, Default(0), Default(0), &Settings::Topple},
    {SettingId::FigureColor, "NupeColor", SettingForm::Color, Default(setting_colors::kWhite),
     Default(setting_colors::kWhite), &Settings::FigureColor},
    {SettingId::SnoreColor, "IbikiColor", SettingForm::Color, Default(setting_colors::kAqua),
     Default(setting_colors::kAqua), &Settings::SnoreColor},
    {SettingId::Outline, "Fuchi", SettingForm::Flag, Default(0), Default(0), &Settings::Outline},
    {SettingId::OutlineColor, "FuchiColor", SettingForm::Color, Default(setting_colors::kGray),
     Default(setting_colors::kGray), &Settings::OutlineColor},
    {SettingId::BackgroundColor, "BackColor", SettingForm::Color, Default(setting_colors::kBlack),
     Default(setting_colors::kBlack), &Settings::BackgroundColor},
    // The dialog's line in its mode list at saving time; nobody reads it back.
    {SettingId::ModeIndex, "ModeIndex", SettingForm::Integer, kNotRead, kNotRead, {}},
    {SettingId::DesktopBackground, "Desktop", SettingForm::Flag, Default(0), Default(0), &Settings::DesktopBackground},
    {SettingId::KeepMode, "NowMode", SettingForm::Flag, Default(1), Default(1), &Settings::KeepMode},
    {SettingId::ModeWidth, "D_Width", SettingForm::Integer, kScreenWidth, Default(0), &Settings::ModeWidth},
    {SettingId::ModeHeight, "D_Height", SettingForm::Integer, kScreenHeight, Default(0), &Settings::ModeHeight},
    {SettingId::ModeDepth, "D_Bit", SettingForm::Integer, Default(0), Default(0), &Settings::ModeDepth},
}};

constexpr const SettingRow& SettingRowOf(SettingId id) { return kSettingsTable[static_cast<std::size_t>(id)]; }

// The order each reader reads in: the saver reads Desktop right after
// Direction, the dialog reads it last; neither reads ModeIndex.
inline constexpr std::array<SettingId, kSettingCount - 1> kSaverReadOrder = {
    SettingId::Count,      SettingId::Speed,        SettingId::Direction,       SettingId::DesktopBackground,
    SettingId::Earthquake, SettingId::Topple,       SettingId::FigureColor,     SettingId::SnoreColor,
    SettingId::Outline,    SettingId::OutlineColor, SettingId::BackgroundColor, SettingId::KeepMode,
    SettingId::ModeWidth,  SettingId::ModeHeight,   SettingId::ModeDepth};
inline constexpr std::array<SettingId, kSettingCount - 1> kDialogReadOrder = {
    SettingId::Count,        SettingId::Speed,           SettingId::Direction,        SettingId::Earthquake,
    SettingId::Topple,       SettingId::FigureColor,     SettingId::SnoreColor,       SettingId::Outline,
    SettingId::OutlineColor, SettingId::BackgroundColor, SettingId::KeepMode,         SettingId::ModeWidth,
    SettingId::ModeHeight,   SettingId::ModeDepth,       SettingId::DesktopBackground};

namespace settings_table_checks {

constexpr bool RowsInIdOrderWithFieldsOfTheirForm() {
  for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
    const SettingRow& row = kSettingsTable[i];
    if (static_cast<std::size_t>(row.Id) != i) return false;
    const std::size_t field = row.Field.index();
    if (field != 0 && field != static_cast<std::size_t>(row.Form) + 1) return false;
    // Only the saver's record lets the saver read a value.
    if ((row.Saver.From == SettingDefault::NotRead) != (field == 0)) return false;
  }
  return true;
}

// `order` names each row that `reader` reads, once.
template <class Reader>
constexpr bool ReadsEveryReadRowOnce(const std::array<SettingId, kSettingCount - 1>& order, Reader reader) {
  std::array<int, kSettingCount> seen{};
  for (SettingId id : order) ++seen[static_cast<std::size_t>(id)];
  for (const SettingRow& row : kSettingsTable) {
    const int reads = reader(row).From == SettingDefault::NotRead ? 0 : 1;
    if (seen[static_cast<std::size_t>(row.Id)] != reads) return false;
  }
  return true;
}

static_assert(RowsInIdOrderWithFieldsOfTheirForm());
static_assert(ReadsEveryReadRowOnce(kSaverReadOrder, [](const SettingRow& r) { return r.Saver; }));
static_assert(ReadsEveryReadRowOnce(kDialogReadOrder, [](const SettingRow& r) { return r.Dialog; }));

}  // namespace settings_table_checks

// A reader's default: the fixed value, or the primary screen's width or height.
SettingValue DefaultValue(const SettingDefault& source, std::int32_t screenWidth, std::int32_t screenHeight);

// Reads one value by its form (ReadInt / ReadFlag / ReadColor), or collects
// its write for the store's Save; reading throws as the store does.
SettingValue ReadSetting(const SettingsStore& store, const SettingRow& row, SettingValue defaultValue);
void WriteSetting(SettingsStore& store, const SettingRow& row, SettingValue value);

// The saver's record's field of a row that has one.
SettingValue GetSetting(const Settings& settings, const SettingRow& row);
void SetSetting(Settings& settings, const SettingRow& row, SettingValue value);

}  // namespace nupe
