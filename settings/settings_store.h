#pragma once
// The options live as text values under HKEY_CURRENT_USER\Software\Tamvek,
// section NupeScr. One store object per load or save: opening it opens (and
// creates) the maker key, closing it releases every handle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "settings/color.h"

namespace nupe {

class SettingsStore {
 public:
  // Opens or creates the maker key; throws RegistryError when the hive cannot
  // be read (a file that does not parse is named with its line).
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::int32_t ReadInt(std::string_view name, std::int32_t defaultValue);
  bool ReadFlag(std::string_view name, bool defaultValue);
  TColor ReadColor(std::string_view name, std::string_view defaultText);

  void WriteInt(std::string_view name, std::int32_t value);
  void WriteFlag(std::string_view name, bool value);
  void WriteColor(std::string_view name, TColor value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nupe
