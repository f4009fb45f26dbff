// The hive file's text over arbitrary bytes, then the same bytes as the
// settings file under the options' store (platform/value_store.h).
//
// The text: Parse either refuses with a line of the text, or gives a hive
// that prints back byte for byte (REGEDIT4 in UTF-8) or, from the registry
// editor's format, as REGEDIT4 that reads back to the same keys and values.
// An edit changes its value and keeps every other one.
//
// The file: one that does not parse is refused by a load and a save, named
// with its line, and left byte for byte; one that parses survives a save
// with every value it held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/hive.h"
#include "platform/value_store.h"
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

constexpr ValueStoreKey kKey{"Software\\Tamvek", "NupeScr"};

// The sixteen values a dialog saves, and one no file holds.
const std::vector<TextValue> kSave = {
    {"Count", "50"},        {"Speed", "2"},          {"Houkou", "0"},     {"Jishin", "1"},
    {"Korobu", "0"},        {"NupeColor", "clWhite"}, {"IbikiColor", "0x000080FF"}, {"Fuchi", "0"},
    {"FuchiColor", "clGray"}, {"BackColor", "clBlack"}, {"ModeIndex", "-1"}, {"Desktop", "0"},
    {"NowMode", "1"},       {"D_Width", "800"},      {"D_Height", "600"}, {"D_Bit", "16"},
    {"FuzzValue", "fuzz"}};

bool Saved(const std::string& name) {
  for (const TextValue& value : kSave)
    if (SameStoredName(value.Name, name)) return true;
  return false;
}

void CheckFile(const std::string& path, const std::string& stored) {
  fuzz::WriteFile(path, stored.data(), stored.size());
  const StoredValues before = LoadStoredValues(kKey);
  if (!before.StoreError.empty()) {
    Require(before.StoreError.find(path) != std::string::npos, "a load's error does not name the file");
    const std::optional<SaveFailure> failed = SaveStoredValues(kKey, kSave);
    Require(failed && failed->At == SaveFailure::Step::Store && failed->Cause == before.StoreError,
            "a hive that does not parse was written to");
    Require(fuzz::ReadFile(path) == stored, "a hive that does not parse was changed");
    return;
  }
  Require(before.FetchError.empty(), "a hive that parses has values that cannot be fetched");

  const std::optional<SaveFailure> failed = SaveStoredValues(kKey, kSave);
  Require(!failed, "a save failed in a hive that parses");
  const StoredValues after = LoadStoredValues(kKey);
  Require(after.StoreError.empty() && after.SectionExists, "a saved hive does not load");
  for (const StoredValue& value : before.Values) {
    if (Saved(value.Name)) continue;
    const StoredValue* now = after.Find(value.Name);
    Require(now && now->Kind == value.Kind && now->Type == value.Type && now->Text == value.Text &&
                now->Number == value.Number,
            "a save lost or changed another value");
  }
  for (const TextValue& value : kSave) {
    const StoredValue* now = after.Find(value.Name);
    Require(now && now->Kind == StoredKind::Text && now->Type == 1 && now->Text == value.Text,
            "a value saved does not load back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::PrivateHivePath();
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckText(input);
  CheckFile(path, input);
  return 0;
}
