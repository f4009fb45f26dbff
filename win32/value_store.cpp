// The options in the user's registry, through the W functions: names and
// texts are UTF-16 there and UTF-8 here. The registry has no transaction
// that costs little, so a save sets the values one after another.
#include "win32/win32_api.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/value_store.h"

namespace nupe {

namespace {

// What a failed call says: the call, the key or value, the system's text.
std::string Cause(const char* call, std::string_view name, ::LONG status) {
  return std::string(call) + " '" + std::string(name) +
         "': " + platform_detail::SystemErrorText(static_cast<::DWORD>(status));
}

class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_) ::RegCloseKey(key_);
  }
  ::HKEY* Out() { return &key_; }
  ::HKEY Get() const { return key_; }

 private:
  ::HKEY key_ = nullptr;
};

std::wstring SectionPath(const ValueStoreKey& key) {
  return platform_detail::Utf16(std::string(key.Maker) + "\\" + std::string(key.Section));
}

// The data of a string value: UTF-16 up to its first zero, as UTF-8.
std::string TextOf(const std::vector<BYTE>& data, ::DWORD size) {
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  text.resize(std::min(text.size(), text.find(L'\0')));
  return platform_detail::Utf8(text);
}

StoredValue ToStored(std::wstring_view name, ::DWORD type, const std::vector<BYTE>& data, ::DWORD size) {
  StoredValue value;
  value.Name = platform_detail::Utf8(name);
  value.Type = type;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    value.Kind = StoredKind::Text;
    value.Text = TextOf(data, size);
  } else if (type == REG_DWORD && size == 4) {
    value.Kind = StoredKind::Number;
    value.Number = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16) |
                   static_cast<std::uint32_t>(data[3]) << 24;
  } else {
    value.Kind = StoredKind::Other;
  }
  return value;
}

// Every value of an open key; false (with the cause) when they cannot be had.
bool ReadValues(::HKEY key, std::string_view section, std::vector<StoredValue>& values, std::string& cause) {
  std::wstring name;
  std::vector<BYTE> data;
  // The buffers fit the longest name and the largest value; another process
  // may make one larger meanwhile, and then they are made to fit again.
  auto fit = [&](const char*& call) {
    ::DWORD longestName = 0;
    ::DWORD largestData = 0;
    const ::LONG status = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             &longestName, &largestData, nullptr, nullptr);
    name.assign(longestName + 1, L'\0');
    data.assign(largestData + sizeof(wchar_t), 0);
    call = "RegQueryInfoKeyW";
    return status;
  };
  const char* call = nullptr;
  ::LONG status = fit(call);
  for (::DWORD index = 0, tries = 0; status == ERROR_SUCCESS;) {
    ::DWORD nameLength = static_cast<::DWORD>(name.size());
    ::DWORD type = 0;
    ::DWORD size = static_cast<::DWORD>(data.size());
    call = "RegEnumValueW";
    status = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status == ERROR_MORE_DATA && ++tries < 4) {
      status = fit(call);
      continue;
    }
    if (status == ERROR_SUCCESS) {
      values.push_back(ToStored(std::wstring_view(name.data(), nameLength), type, data, size));
      ++index;
      tries = 0;
    }
  }
  cause = Cause(call, section, status);
  return false;
}

}  // namespace

StoredValues LoadStoredValues(const ValueStoreKey& key) {
  StoredValues out;
  {
    // A mere load leaves the maker's key behind; one that cannot be made
    // (no rights to the user's registry) is no error here.
    Key maker;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, platform_detail::Utf16(key.Maker).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, maker.Out(), nullptr);
  }
  Key section;
  const ::LONG status = ::RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(key).c_str(), 0, KEY_READ, section.Out());
  if (status == ERROR_FILE_NOT_FOUND) return out;
  out.SectionExists = true;
  if (status != ERROR_SUCCESS) {
    out.FetchError = Cause("RegOpenKeyExW", key.Section, status);
    return out;
  }
  if (!ReadValues(section.Get(), key.Section, out.Values, out.FetchError)) out.Values.clear();
  return out;
}

std::optional<SaveFailure> SaveStoredValues(const ValueStoreKey& key, const std::vector<TextValue>& values) {
  if (values.empty()) return std::nullopt;
  Key section;
  const ::LONG made = ::RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(key).c_str(), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, section.Out(), nullptr);
  if (made != ERROR_SUCCESS) {
    return SaveFailure{SaveFailure::Step::Section, 0, Cause("RegCreateKeyExW", key.Section, made)};
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::wstring name = platform_detail::Utf16(values[i].Name);
    const std::wstring text = platform_detail::Utf16(values[i].Text);
    const ::LONG set = ::RegSetValueExW(section.Get(), name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(text.c_str()),
                                        static_cast<::DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (set != ERROR_SUCCESS) {
      return SaveFailure{SaveFailure::Step::Value, i, Cause("RegSetValueExW", values[i].Name, set)};
    }
  }
  return std::nullopt;
}

}  // namespace nupe
