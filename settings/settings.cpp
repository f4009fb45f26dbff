#include "settings/settings.h"

#include <algorithm>

#include "settings/settings_store.h"

namespace nupe {

Settings LoadSaverSettings(std::int32_t screenWidth, std::int32_t screenHeight, DisplayMode& mode) {
  Settings settings;
  {
    SettingsStore store;
    settings.Count = store.ReadInt("Count", 50);
    settings.Speed = store.ReadInt("Speed", 2);
    settings.Houkou = store.ReadInt("Houkou", 0);
    settings.Desktop = store.ReadFlag("Desktop", false);
    settings.Jishin = store.ReadFlag("Jishin", false);
    settings.Korobu = store.ReadFlag("Korobu", false);
    settings.NupeColor = store.ReadColor("NupeColor", "clWhite");
    settings.IbikiColor = store.ReadColor("IbikiColor", "clAqua");
    settings.Fuchi = store.ReadFlag("Fuchi", false);
    settings.FuchiColor = store.ReadColor("FuchiColor", "clGray");
    settings.BackColor = store.ReadColor("BackColor", "clBlack");
    settings.NowMode = store.ReadInt("NowMode", 1) != 0;
    settings.D_Width = store.ReadInt("D_Width", screenWidth);
    settings.D_Height = store.ReadInt("D_Height", screenHeight);
    settings.D_Bit = store.ReadInt("D_Bit", 0);
  }
  if (settings.NowMode) {
    mode = DisplayMode{screenWidth, screenHeight, 0};
  } else {
    mode = DisplayMode{settings.D_Width, settings.D_Height, settings.D_Bit};
  }
  // The desktop picture only makes sense in the desktop's own mode.
  settings.Desktop = settings.Desktop && settings.NowMode;
  return settings;
}

std::int32_t FigureCountInRange(std::int32_t count) { return std::clamp(count, 0, kMaxFigures); }

std::int32_t SpeedInRange(std::int32_t speed) { return std::clamp(speed, 0, 10); }

}  // namespace nupe
