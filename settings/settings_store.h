#pragma once
// The options live as text values in the section NupeScr of the maker's key
// Software\Tamvek of the current user (platform/value_store.h keeps them).
// One store object per load or save: making it loads every value at once
// (and makes the maker's key when it is missing); reads work on what was
// loaded; writes are collected and stored together by Save.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value_store.h"
#include "settings/color.h"

namespace nupe {

class SettingsStore {
 public:
  // Loads the section; throws RegistryError when the store cannot be read (a
  // file that does not parse is named with its line).
  SettingsStore();

  // The reading rules over the loaded values. A number (REG_DWORD, the
  // hive's dword:) is read as that number: an integer or a flag takes it as
  // it is (as a signed 32-bit number), a colour as the TColor it holds, just
  // as a text that parses as an integer. A value of a type that is neither
  // text nor a number raises RegistryError ("'%s' のデータ型が不正です"), as
  // does reading from a section whose values could not be fetched
  // ("'%s' の取得に失敗しました").
  std::int32_t ReadInt(std::string_view name, std::int32_t defaultValue) const;
  bool ReadFlag(std::string_view name, bool defaultValue) const;
  TColor ReadColor(std::string_view name, std::string_view defaultText) const;

  // Whether the section holds a value of that name, of whatever type.
  bool Holds(std::string_view name) const;

  // Collected for Save; writing a name again replaces its text, in its place.
  void WriteInt(std::string_view name, std::int32_t value);
  void WriteFlag(std::string_view name, bool value);
  void WriteColor(std::string_view name, TColor value);

  // Stores every collected write, in the order first written, making the
  // section when it is missing. Throws RegistryError: the store's own text
  // when it cannot be read, "キー NupeScr の作成に失敗しました" or
  // "'%s' の設定に失敗しました" followed by the cause on a line of its own.
  // After a failure the writes stay collected; after a success reads see
  // them and nothing is left to save.
  void Save();

 private:
  // The stored value of that name, null when there is none; throws when the
  // section's values could not be fetched, or the value is neither text nor
  // a number.
  const StoredValue* Stored(std::string_view name) const;
  void Write(std::string_view name, std::string text);

  StoredValues loaded_;
  std::vector<TextValue> writes_;
};

}  // namespace nupe
