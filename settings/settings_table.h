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
  Houkou,
  Jishin,
  Korobu,
  NupeColor,
  IbikiColor,
  Fuchi,
  FuchiColor,
  BackColor,
  ModeIndex,
  Desktop,
  NowMode,
  D_Width,
  D_Height,
  D_Bit,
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
using SettingField =
    std::variant<std::monostate, std::int32_t Settings::*, bool Settings::*, TColor Settings::*>;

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
    {SettingId::Houkou, "Houkou", SettingForm::Integer, Default(0), Default(0), &Settings::Houkou},
    {SettingId::Jishin, "Jishin", SettingForm::Flag, Default(0), Default(0), &Settings::Jishin},
    {SettingId::Korobu, "Korobu", SettingForm::Flag, Default(0), Default(0), &Settings::Korobu},
    {SettingId::NupeColor, "NupeColor", SettingForm::Color, Default(setting_colors::kWhite),
     Default(setting_colors::kWhite), &Settings::NupeColor},
    {SettingId::IbikiColor, "IbikiColor", SettingForm::Color, Default(setting_colors::kAqua),
     Default(setting_colors::kAqua), &Settings::IbikiColor},
    {SettingId::Fuchi, "Fuchi", SettingForm::Flag, Default(0), Default(0), &Settings::Fuchi},
    {SettingId::FuchiColor, "FuchiColor", SettingForm::Color, Default(setting_colors::kGray),
     Default(setting_colors::kGray), &Settings::FuchiColor},
    {SettingId::BackColor, "BackColor", SettingForm::Color, Default(setting_colors::kBlack),
     Default(setting_colors::kBlack), &Settings::BackColor},
    // The dialog's line in its mode list at saving time; nobody reads it back.
    {SettingId::ModeIndex, "ModeIndex", SettingForm::Integer, kNotRead, kNotRead, {}},
    {SettingId::Desktop, "Desktop", SettingForm::Flag, Default(0), Default(0), &Settings::Desktop},
    {SettingId::NowMode, "NowMode", SettingForm::Flag, Default(1), Default(1), &Settings::NowMode},
    {SettingId::D_Width, "D_Width", SettingForm::Integer, kScreenWidth, Default(0),
     &Settings::D_Width},
    {SettingId::D_Height, "D_Height", SettingForm::Integer, kScreenHeight, Default(0),
     &Settings::D_Height},
    {SettingId::D_Bit, "D_Bit", SettingForm::Integer, Default(0), Default(0), &Settings::D_Bit},
}};

constexpr const SettingRow& SettingRowOf(SettingId id) {
  return kSettingsTable[static_cast<std::size_t>(id)];
}

// The order each reader reads in: the saver reads Desktop right after
// Houkou, the dialog reads it last; neither reads ModeIndex.
inline constexpr std::array<SettingId, kSettingCount - 1> kSaverReadOrder = {
    SettingId::Count,     SettingId::Speed,      SettingId::Houkou,     SettingId::Desktop,
    SettingId::Jishin,    SettingId::Korobu,     SettingId::NupeColor,  SettingId::IbikiColor,
    SettingId::Fuchi,     SettingId::FuchiColor, SettingId::BackColor,  SettingId::NowMode,
    SettingId::D_Width,   SettingId::D_Height,   SettingId::D_Bit};
inline constexpr std::array<SettingId, kSettingCount - 1> kDialogReadOrder = {
    SettingId::Count,     SettingId::Speed,      SettingId::Houkou,    SettingId::Jishin,
    SettingId::Korobu,    SettingId::NupeColor,  SettingId::IbikiColor, SettingId::Fuchi,
    SettingId::FuchiColor, SettingId::BackColor, SettingId::NowMode,   SettingId::D_Width,
    SettingId::D_Height,  SettingId::D_Bit,      SettingId::Desktop};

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
constexpr bool ReadsEveryReadRowOnce(const std::array<SettingId, kSettingCount - 1>& order,
                                     Reader reader) {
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
static_assert(ReadsEveryReadRowOnce(kDialogReadOrder,
                                    [](const SettingRow& r) { return r.Dialog; }));

}  // namespace settings_table_checks

// A reader's default: the fixed value, or the primary screen's width or height.
SettingValue DefaultValue(const SettingDefault& source, std::int32_t screenWidth,
                          std::int32_t screenHeight);

// Reads or writes one value by its form (ReadInt / ReadFlag / ReadColor and
// their writers); throws as the store does.
SettingValue ReadSetting(SettingsStore& store, const SettingRow& row, SettingValue defaultValue);
void WriteSetting(SettingsStore& store, const SettingRow& row, SettingValue value);

// The saver's record's field of a row that has one.
SettingValue GetSetting(const Settings& settings, const SettingRow& row);
void SetSetting(Settings& settings, const SettingRow& row, SettingValue value);

}  // namespace nupe
