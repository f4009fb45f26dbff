#include "settings/settings.h"

#include <algorithm>

#include "settings/settings_store.h"
#include "settings/settings_table.h"

namespace nupe {

Settings::Settings() {
  for (const SettingRow& row : kSettingsTable)
    if (row.Saver.From == SettingDefault::Fixed) SetSetting(*this, row, row.Saver.Value);
}

Settings LoadSaverSettings(std::int32_t screenWidth, std::int32_t screenHeight, DisplayMode& mode) {
  Settings settings;
  {
    const SettingsStore store;
    for (const SettingId id : kSaverReadOrder) {
      const SettingRow& row = SettingRowOf(id);
      SetSetting(settings, row, ReadSetting(store, row, DefaultValue(row.Saver, screenWidth, screenHeight)));
    }
  }
  if (settings.KeepMode) {
    mode = DisplayMode{screenWidth, screenHeight, 0};
  } else {
    mode = DisplayMode{settings.ModeWidth, settings.ModeHeight, settings.ModeDepth};
  }
  // The desktop picture only makes sense in the desktop's own mode.
  settings.DesktopBackground = settings.DesktopBackground && settings.KeepMode;
  return settings;
}

std::int32_t FigureCountInRange(std::int32_t count) { return std::clamp(count, 0, kMaxFigures); }

std::int32_t SpeedInRange(std::int32_t speed) { return std::clamp(speed, 0, 10); }

}  // namespace nupe
