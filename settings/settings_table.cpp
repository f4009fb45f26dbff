#include "settings/settings_table.h"

#include "settings/settings_store.h"

namespace nupe {

SettingValue DefaultValue(const SettingDefault& source, std::int32_t screenWidth, std::int32_t screenHeight) {
  switch (source.From) {
    case SettingDefault::ScreenWidth: return screenWidth;
    case SettingDefault::ScreenHeight: return screenHeight;
    case SettingDefault::Fixed:
    case SettingDefault::NotRead: break;
  }
  return source.Value;
}

SettingValue ReadSetting(const SettingsStore& store, const SettingRow& row, SettingValue defaultValue) {
  switch (row.Form) {
    case SettingForm::Integer: return store.ReadInt(row.Name, static_cast<std::int32_t>(defaultValue));
    case SettingForm::Flag: return store.ReadFlag(row.Name, defaultValue != 0) ? 1 : 0;
    case SettingForm::Color:
      // The default goes through the colour rule as its stored text would.
      return store.ReadColor(row.Name, ColorToText(static_cast<TColor>(defaultValue)));
  }
  return defaultValue;
}

void WriteSetting(SettingsStore& store, const SettingRow& row, SettingValue value) {
  switch (row.Form) {
    case SettingForm::Integer: store.WriteInt(row.Name, static_cast<std::int32_t>(value)); return;
    case SettingForm::Flag: store.WriteFlag(row.Name, value != 0); return;
    case SettingForm::Color: store.WriteColor(row.Name, static_cast<TColor>(value)); return;
  }
}

namespace {

struct FieldReader {
  const Settings& settings;
  SettingValue operator()(std::monostate) const { return 0; }
  SettingValue operator()(std::int32_t Settings::*field) const { return settings.*field; }
  SettingValue operator()(bool Settings::*field) const { return settings.*field ? 1 : 0; }
  SettingValue operator()(TColor Settings::*field) const { return settings.*field; }
};

struct FieldWriter {
  Settings& settings;
  SettingValue value;
  void operator()(std::monostate) const {}
  void operator()(std::int32_t Settings::*field) const { settings.*field = static_cast<std::int32_t>(value); }
  void operator()(bool Settings::*field) const { settings.*field = value != 0; }
  void operator()(TColor Settings::*field) const { settings.*field = static_cast<TColor>(value); }
};

}  // namespace

SettingValue GetSetting(const Settings& settings, const SettingRow& row) {
  return std::visit(FieldReader{settings}, row.Field);
}

void SetSetting(Settings& settings, const SettingRow& row, SettingValue value) {
  std::visit(FieldWriter{settings, value}, row.Field);
}

}  // namespace nupe
