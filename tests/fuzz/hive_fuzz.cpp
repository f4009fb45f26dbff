// The hive file's text over arbitrary bytes, then the same bytes as the
// settings file under the registry calls.
//
// The text: Parse either refuses with a line of the text, or gives a hive
// that prints back byte for byte (REGEDIT4 in UTF-8) or, from the registry
// editor's format, as REGEDIT4 that reads back to the same keys and values.
// An edit changes its value and keeps every other one.
//
// The file: one that does not parse is refused by every call, named with
// its line, and left byte for byte; one that parses survives a write with
// every value it held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/hive.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace nupe;
using fuzz::Require;

// Each key of `from` as the key of the same path in `to`, if any; linear in
// the keys, however deep (parents come before their children).
std::vector<std::optional<hive::Hive::KeyId>> MapKeys(const hive::Hive& from, const hive::Hive& to) {
  std::vector<std::optional<hive::Hive::KeyId>> map(from.KeyCount());
  map[0] = hive::Hive::kRoot;
  for (hive::Hive::KeyId key = 1; key < from.KeyCount(); ++key) {
    if (const auto parent = map[from.ParentOf(key)]) map[key] = to.FindKey(*parent, from.NameOf(key));
  }
  return map;
}

// Every value of `expected` is in `actual` with its type and bytes, and
// every key of one is a key of the other. An edit of `exceptKey` may have
// added that key and the keys above it, and changed its value `exceptValue`.
bool SameContent(const hive::Hive& expected, const hive::Hive& actual,
                 const std::string* exceptKey = nullptr, const std::string* exceptValue = nullptr) {
  const auto toActual = MapKeys(expected, actual);
  const std::optional<hive::Hive::KeyId> edited =
      exceptKey ? actual.FindKey(*exceptKey) : std::nullopt;
  for (hive::Hive::KeyId key = 0; key < expected.KeyCount(); ++key) {
    if (!toActual[key]) return false;
    for (const hive::Value& value : expected.ValuesOf(key)) {
      const hive::Value* found = actual.FindValue(*toActual[key], value.name);
      const bool excepted = exceptValue && toActual[key] == edited && found &&
                            actual.FindValue(*edited, *exceptValue) == found;
      if (!excepted && (!found || found->type != value.type || found->data != value.data)) return false;
    }
  }
  // A key of `actual` that `expected` lacks is the edited key or above it.
  std::vector<bool> mayBeNew(actual.KeyCount(), false);
  for (std::optional<hive::Hive::KeyId> at = edited; at && *at != hive::Hive::kRoot;
       at = actual.ParentOf(*at)) {
    mayBeNew[*at] = true;
  }
  const auto toExpected = MapKeys(actual, expected);
  for (hive::Hive::KeyId key = 0; key < actual.KeyCount(); ++key) {
    if (!toExpected[key] && !mayBeNew[key]) return false;
  }
  return true;
}

std::optional<hive::Hive> Reparse(const std::string& text) {
  hive::ParseError error;
  return hive::Hive::Parse(text, error);
}

void CheckText(const std::string& input) {
  hive::ParseError error;
  std::optional<hive::Hive> parsed = hive::Hive::Parse(input, error);
  if (!parsed) {
    Require(error.line >= 1 && static_cast<std::size_t>(error.line) <= input.size() + 1,
            "a parse error names a line the text does not have");
    Require(!error.what.empty(), "a parse error says nothing");
    return;
  }
  const std::string printed = parsed->Print();
  std::string_view body = input;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (body.substr(0, 8) == "REGEDIT4" || input.empty()) {
    Require(printed == input || (input.empty() && printed == "REGEDIT4\n\n"),
            "an unedited REGEDIT4 file does not print back byte for byte");
  }
  std::optional<hive::Hive> again = Reparse(printed);
  Require(again && SameContent(*parsed, *again) && SameContent(*again, *parsed),
          "a printed hive does not read back to the same keys and values");

  // A new value in a new or existing key, and a change of an existing value.
  hive::Hive edited = *parsed;
  bool created = false;
  std::optional<hive::Hive::KeyId> key = edited.CreateKey("Software\\Tamvek\\NupeScr", created);
  Require(key.has_value(), "the settings key cannot be made");
  edited.SetValue(*key, "FuzzValue", 1, {'f', 0});
  std::optional<hive::Hive> read = Reparse(edited.Print());
  Require(read.has_value(), "an edited hive does not parse");
  const std::string settingsKey = "Software\\Tamvek\\NupeScr";
  Require(SameContent(*parsed, *read, &settingsKey), "a new value changed another");
  const std::optional<hive::Hive::KeyId> readKey = read->FindKey("Software\\Tamvek\\NupeScr");
  const hive::Value* value = readKey ? read->FindValue(*readKey, "FuzzValue") : nullptr;
  Require(value && value->type == 1 && value->data == hive::Bytes{'f', 0},
          "a new value does not read back");

  for (hive::Hive::KeyId k = 0; k < parsed->KeyCount(); ++k) {
    if (parsed->ValuesOf(k).empty()) continue;
    const std::string path = parsed->PathOf(k);
    const std::string name = parsed->ValuesOf(k).back().name;
    hive::Hive changed = *parsed;
    changed.SetValue(k, name, 4, {1, 2, 3, 4});
    std::optional<hive::Hive> back = Reparse(changed.Print());
    Require(back.has_value(), "a hive with a changed value does not parse");
    Require(SameContent(*parsed, *back, &path, &name), "a changed value changed another");
    const hive::Value* now = back->FindValue(*back->FindKey(path), name);
    Require(now && now->type == 4 && now->data == hive::Bytes{1, 2, 3, 4},
            "a changed value does not read back");
    break;
  }
}

const char* const kNames[] = {"Count",  "Speed",   "Houkou",    "Jishin", "Korobu", "NupeColor",
                              "IbikiColor", "Fuchi", "FuchiColor", "BackColor", "ModeIndex",
                              "Desktop", "NowMode", "D_Width",   "D_Height", "D_Bit"};

struct Read {
  LONG result = 0;
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(HKEY key) {
  std::vector<Read> out;
  for (const char* name : kNames) {
    Read r;
    DWORD size = 0;
    r.result = RegQueryValueExA(key, name, nullptr, &r.type, nullptr, &size);
    if (r.result == ERROR_SUCCESS) {
      r.bytes.resize(size);
      DWORD got = size;
      r.result = RegQueryValueExA(key, name, nullptr, &r.type, r.bytes.data(), &got);
      r.bytes.resize(got);
    }
    out.push_back(std::move(r));
  }
  return out;
}

void CheckFile(const std::string& path, const std::string& stored) {
  fuzz::WriteFile(path, stored.data(), stored.size());
  HKEY section = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, KEY_ALL_ACCESS,
                              &section);
  if (opened == ERROR_REGISTRY_CORRUPT) {
    Require(RegLastErrorText().find(path) != std::string::npos, "parse error does not name the file");
    HKEY made = nullptr;
    LONG created = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &made, nullptr);
    Require(created != ERROR_SUCCESS, "a hive that does not parse was written to");
    Require(fuzz::ReadFile(path) == stored, "a hive that does not parse was changed");
    return;
  }
  std::vector<Read> before;
  if (opened == ERROR_SUCCESS) {
    before = ReadAll(section);
    RegCloseKey(section);
  }

  HKEY made = nullptr;
  Require(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tamvek\\NupeScr", 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &made, nullptr) == ERROR_SUCCESS,
          "the settings key cannot be made in a hive that parses");
  const BYTE text[] = "fuzz";
  Require(RegSetValueExA(made, "FuzzValue", 0, REG_SZ, text, sizeof text) == ERROR_SUCCESS,
          "a value could not be set in a hive that parses");
  std::vector<Read> after = ReadAll(made);
  if (opened == ERROR_SUCCESS) Require(after == before, "a write lost or changed another value");
  BYTE back[16] = {};
  DWORD type = 0;
  DWORD got = sizeof back;
  Require(RegQueryValueExA(made, "FuzzValue", nullptr, &type, back, &got) == ERROR_SUCCESS &&
              type == REG_SZ && got == sizeof text && std::memcmp(back, text, got) == 0,
          "a value written does not read back");
  RegCloseKey(made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::PrivateHivePath();
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckText(input);
  CheckFile(path, input);
  return 0;
}
