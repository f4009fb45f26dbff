#include "settings/settings_store.h"

#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/registry.h"
#include "settings/integer_text.h"

namespace nupe {

namespace {

constexpr const char* kMakerKey = "Software\\Tamvek";
constexpr const char* kSection = "NupeScr";
constexpr const char* kSectionPath = "Software\\Tamvek\\NupeScr";

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// A failed fetch, create or set: the value's (or key's) text, then on a line
// of its own what the registry says of it (the file and the cause).
RegistryError Failed(std::string text) {
  if (std::string cause = RegLastErrorText(); !cause.empty()) text += "\n" + cause;
  return RegistryError(text);
}

// A hive that cannot be read at all is reported with the file's own text
// (for a file that does not parse, its name and line).
bool HiveUnreadable(LONG status) {
  return status == ERROR_REGISTRY_CORRUPT || status == ERROR_CANTREAD;
}

class KeyHandle {
 public:
  KeyHandle() = default;
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  ~KeyHandle() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

struct SettingsStore::Impl {
  // The maker key; null when it could be neither opened nor created (a hive
  // in a folder we may not write), in which case the section is reached from
  // the root: reading still works and writing fails with the key's error.
  HKEY maker = nullptr;

  HKEY Base() const { return maker ? maker : HKEY_CURRENT_USER; }
  const char* SectionPath() const { return maker ? kSection : kSectionPath; }

  // The text of a value, or nullopt when the section or the value is missing.
  std::optional<std::string> ReadText(std::string_view name) {
    std::string valueName(name);
    KeyHandle section;
    LONG status = RegOpenKeyExA(Base(), SectionPath(), 0, KEY_ALL_ACCESS, section.Out());
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (HiveUnreadable(status)) throw RegistryError(RegLastErrorText());
    if (status != ERROR_SUCCESS) throw Failed(Quoted(name) + " の取得に失敗しました");

    DWORD type = 0;
    DWORD size = 0;
    status = RegQueryValueExA(section.Get(), valueName.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (HiveUnreadable(status)) throw RegistryError(RegLastErrorText());
    if (status != ERROR_SUCCESS) throw Failed(Quoted(name) + " の取得に失敗しました");
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      throw RegistryError(Quoted(name) + " のデータ型が不正です");
    }

    // Another process may rewrite the value between the two queries; ask
    // again with the larger size it reports.
    std::vector<BYTE> data;
    for (int attempt = 0;; ++attempt) {
      data.resize(size);
      DWORD got = size;
      status = RegQueryValueExA(section.Get(), valueName.c_str(), nullptr, &type, data.data(), &got);
      if (status == ERROR_MORE_DATA && attempt < 3) {
        size = got;
        continue;
      }
      if (HiveUnreadable(status)) throw RegistryError(RegLastErrorText());
      if (status != ERROR_SUCCESS) throw Failed(Quoted(name) + " の取得に失敗しました");
      if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw RegistryError(Quoted(name) + " のデータ型が不正です");
      }
      data.resize(got);
      break;
    }
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
  }

  void WriteText(std::string_view name, const std::string& text) {
    std::string valueName(name);
    KeyHandle section;
    LONG status = RegCreateKeyExA(Base(), SectionPath(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, section.Out(), nullptr);
    // A hive that stopped parsing (edited by hand meanwhile) is named with
    // its line, as at opening; it is left as it is.
    if (status == ERROR_REGISTRY_CORRUPT) throw RegistryError(RegLastErrorText());
    if (status != ERROR_SUCCESS) throw Failed(std::string("キー ") + kSection + " の作成に失敗しました");
    status = RegSetValueExA(section.Get(), valueName.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    if (status == ERROR_REGISTRY_CORRUPT) throw RegistryError(RegLastErrorText());
    if (status != ERROR_SUCCESS) throw Failed(Quoted(name) + " の設定に失敗しました");
  }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {
  LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kMakerKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &impl_->maker, nullptr);
  if (status != ERROR_SUCCESS) {
    impl_->maker = nullptr;
    if (HiveUnreadable(status)) throw RegistryError(RegLastErrorText());
  }
}

SettingsStore::~SettingsStore() {
  if (impl_->maker) RegCloseKey(impl_->maker);
}

std::int32_t SettingsStore::ReadInt(std::string_view name, std::int32_t defaultValue) {
  std::optional<std::string> text = impl_->ReadText(name);
  if (!text) return defaultValue;
  return ParseInteger(*text).value_or(defaultValue);
}

bool SettingsStore::ReadFlag(std::string_view name, bool defaultValue) {
  return ReadInt(name, defaultValue ? 1 : 0) != 0;
}

TColor SettingsStore::ReadColor(std::string_view name, std::string_view defaultText) {
  std::optional<std::string> text = impl_->ReadText(name);
  return TextToColor(text ? std::string_view(*text) : defaultText);
}

void SettingsStore::WriteInt(std::string_view name, std::int32_t value) {
  impl_->WriteText(name, std::to_string(value));
}

void SettingsStore::WriteFlag(std::string_view name, bool value) {
  impl_->WriteText(name, value ? "1" : "0");
}

void SettingsStore::WriteColor(std::string_view name, TColor value) {
  impl_->WriteText(name, ColorToText(value));
}

}  // namespace nupe
