// The hive file's text over arbitrary bytes, then the same bytes as the
// settings file under the options' store (platform/value_store.h).
//
// The text: Parse either refuses with a line of the text, or gives a hive
// that prints back byte for byte (REGEDIT4 in UTF-8) or, from the registry
// editor's format, as REGEDIT4 that reads back to the same keys and values.
// Any file that parses still parses after any save, and keeps its line
// ends: a save that adds values keeps every line as it was (the last one
// may gain the end it lacked) and gives the lines it adds the file's own
// end; a save that changes a value keeps every other line and gives the
// value's new line the end its old one had. An edit changes its value and
// keeps every other one.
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

#include "platform/value_store.h"
#include "posix/hive.h"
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
bool SameContent(const hive::Hive& expected, const hive::Hive& actual, const std::string* exceptKey = nullptr,
                 const std::string* exceptValue = nullptr) {
  const auto toActual = MapKeys(expected, actual);
  const std::optional<hive::Hive::KeyId> edited = exceptKey ? actual.FindKey(*exceptKey) : std::nullopt;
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
  for (std::optional<hive::Hive::KeyId> at = edited; at && *at != hive::Hive::kRoot; at = actual.ParentOf(*at)) {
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

// A text's lines, each with its end: "\r\n" or "\n", and for the last line
// also "\r" or nothing.
struct Line {
  std::string_view text;
  std::string_view end;
  bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    std::size_t next = text.find('\n');
    next = next == std::string_view::npos ? text.size() : next + 1;
    std::string_view line = text.substr(0, next);
    std::size_t endLength = line.ends_with("\r\n") ? 2 : line.ends_with('\n') || line.ends_with('\r') ? 1 : 0;
    lines.push_back(Line{line.substr(0, line.size() - endLength), line.substr(line.size() - endLength)});
    text.remove_prefix(next);
  }
  return lines;
}

// The end a file gives the lines it adds: its first line's CR LF, else LF.
std::string_view NewlineOf(const std::vector<Line>& lines) {
  return !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
}

// `was`, or the file's last line `was` with the end it lacked: a lone CR
// completed to CR LF, nothing made LF or CR LF.
bool SameOrCompleted(const Line& now, const Line& was, bool last, std::string_view newline) {
  if (now == was) return true;
  if (!last || now.text != was.text) return false;
  return (was.end == "\r" && now.end == "\r\n") || (was.end.empty() && now.end == newline);
}

// Every line of `before` is in `after`, in its order and as it was, and
// every line `after` adds ends as the file's lines end.
bool KeepsEveryLine(std::string_view before, std::string_view after) {
  const std::vector<Line> was = LinesOf(before);
  const std::vector<Line> now = LinesOf(after);
  const std::string_view newline = NewlineOf(was);
  std::size_t j = 0;
  for (std::size_t i = 0; i < was.size(); ++i, ++j) {
    for (; j < now.size() && !SameOrCompleted(now[j], was[i], i + 1 == was.size(), newline); ++j) {
      if (now[j].end != newline) return false;  // an added line
    }
    if (j == now.size()) return false;  // a line gone or changed
  }
  for (; j < now.size(); ++j)
    if (now[j].end != newline) return false;
  return true;
}

// `after` is `before` with the lines of one value made anew: the lines
// around them are as they were, and the new ones end as the old last one
// did (those they continue on, as the file's lines end).
bool KeepsEveryLineButOne(std::string_view before, std::string_view after) {
  const std::vector<Line> was = LinesOf(before);
  const std::vector<Line> now = LinesOf(after);
  std::size_t prefix = 0;
  while (prefix < was.size() && prefix < now.size() && was[prefix] == now[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < was.size() - prefix && suffix < now.size() - prefix &&
         was[was.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::size_t oldLines = was.size() - prefix - suffix;
  const std::size_t newLines = now.size() - prefix - suffix;
  if (oldLines == 0 || newLines == 0) return oldLines == newLines;
  const std::string_view end = was[prefix + oldLines - 1].end;
  if (now[prefix + newLines - 1].end != end) return false;
  for (std::size_t i = prefix; i + 1 < prefix + newLines; ++i)
    if (now[i].end != end && now[i].end != NewlineOf(was)) return false;
  return true;
}

// Every line end of `after` is one `before` has, or the file's own for the
// lines a save adds, or the CR LF that completes a lone CR on the last line;
// a last line's lone CR or missing end only on the last line still.
bool EndsAreTheFilesOwn(std::string_view before, std::string_view after) {
  const std::vector<Line> was = LinesOf(before);
  const std::vector<Line> now = LinesOf(after);
  const std::string_view newline = NewlineOf(was);
  auto had = [&](std::string_view end) {
    for (const Line& line : was)
      if (line.end == end || (end == "\r\n" && line.end == "\r")) return true;
    return false;
  };
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::string_view end = now[i].end;
    const bool terminated = end == "\r\n" || end == "\n";
    if (terminated ? !(end == newline || had(end)) : i + 1 != now.size() || was.empty() || was.back().end != end) {
      return false;
    }
  }
  return true;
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

  const bool lineChecks = body.substr(0, 8) == "REGEDIT4" || input.empty();

  // A save that adds a value, to a new or an existing key.
  hive::Hive edited = *parsed;
  bool created = false;
  const std::string settingsKey = "Software\\Tamvek\\NupeScr";
  std::optional<hive::Hive::KeyId> key = edited.CreateKey(settingsKey, created);
  Require(key.has_value(), "the settings key cannot be made");
  std::string fresh = "FuzzValue";
  while (edited.FindValue(*key, fresh)) fresh += "+";
  edited.SetValue(*key, fresh, 1, {'f', 0});
  const std::string added = edited.Print();
  std::optional<hive::Hive> read = Reparse(added);
  Require(read.has_value(), "an edited hive does not parse");
  if (lineChecks) Require(KeepsEveryLine(printed, added), "a save that adds a value changed a line or its end");
  Require(SameContent(*parsed, *read, &settingsKey), "a new value changed another");
  const std::optional<hive::Hive::KeyId> readKey = read->FindKey(settingsKey);
  const hive::Value* value = readKey ? read->FindValue(*readKey, fresh) : nullptr;
  Require(value && value->type == 1 && value->data == hive::Bytes{'f', 0}, "a new value does not read back");

  // Saves that change a value: the last of each of the first keys that
  // have values, as text and as a number.
  int changes = 0;
  for (hive::Hive::KeyId k = 0; k < parsed->KeyCount() && changes < 4; ++k) {
    if (parsed->ValuesOf(k).empty()) continue;
    const std::string path = parsed->PathOf(k);
    const std::string name = parsed->ValuesOf(k).back().name;
    const hive::Bytes data = ++changes % 2 ? hive::Bytes{1, 2, 3, 4} : hive::Bytes{'c', 'h', 0};
    const hive::Type type = changes % 2 ? 4 : 1;
    hive::Hive changed = *parsed;
    changed.SetValue(k, name, type, data);
    const std::string text = changed.Print();
    std::optional<hive::Hive> back = Reparse(text);
    Require(back.has_value(), "a hive with a changed value does not parse");
    if (lineChecks) {
      Require(KeepsEveryLineButOne(printed, text), "a save that changes a value changed another line or an end");
    }
    Require(SameContent(*parsed, *back, &path, &name), "a changed value changed another");
    const hive::Value* now = back->FindValue(*back->FindKey(path), name);
    Require(now && now->type == type && now->data == data, "a changed value does not read back");
  }
}

constexpr ValueStoreKey kKey{"Software\\Tamvek", "NupeScr"};

// The sixteen values a dialog saves, and one no file holds.
const std::vector<TextValue> kSave = {{"Count", "50"},
                                      {"Speed", "2"},
                                      {"Houkou", "0"},
                                      {"Jishin", "1"},
                                      {"Korobu", "0"},
                                      {"NupeColor", "clWhite"},
                                      {"IbikiColor", "0x000080FF"},
                                      {"Fuchi", "0"},
                                      {"FuchiColor", "clGray"},
                                      {"BackColor", "clBlack"},
                                      {"ModeIndex", "-1"},
                                      {"Desktop", "0"},
                                      {"NowMode", "1"},
                                      {"D_Width", "800"},
                                      {"D_Height", "600"},
                                      {"D_Bit", "16"},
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
  std::string_view body = stored;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (body.substr(0, 8) == "REGEDIT4" || stored.empty()) {
    Require(EndsAreTheFilesOwn(stored, fuzz::ReadFile(path)), "a save gave a line an end the file does not use");
  }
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
