// store-probe: saves the sixteen settings through the settings store, in
// the order the dialog writes them, with values that use every stored form.
// Built for both systems, so that a test can hold the Windows registry's
// values against the Linux hive file's.
#include <cstdio>

#include "platform/exception.h"
#include "settings/settings_store.h"

int main() {
  try {
    nupe::SettingsStore store;
    store.WriteInt("Count", 123);
    store.WriteInt("Speed", 0);
    store.WriteInt("Houkou", 2);
    store.WriteFlag("Jishin", true);
    store.WriteFlag("Korobu", false);
    store.WriteColor("NupeColor", 0x000080FFu);   // no name: "0x000080FF"
    store.WriteColor("IbikiColor", 0x00FFFF00u);  // clAqua
    store.WriteFlag("Fuchi", true);
    store.WriteColor("FuchiColor", 0x00C0C0C0u);  // clSilver
    store.WriteColor("BackColor", 0x00800000u);   // clNavy
    store.WriteInt("ModeIndex", -1);
    store.WriteFlag("Desktop", true);
    store.WriteFlag("NowMode", false);
    store.WriteInt("D_Width", 800);
    store.WriteInt("D_Height", 600);
    store.WriteInt("D_Bit", 16);
    store.Save();
  } catch (const nupe::Exception& error) {
    std::fprintf(stderr, "store-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
