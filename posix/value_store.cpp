// The options in the hive file: a load reads the file once, under the
// shared lock; a save changes it once, under the exclusive lock, replacing
// the whole file (hive_file.h).
#include "platform/value_store.h"

#include <utility>

#include "platform/texts.h"
#include "posix/hive.h"
#include "posix/hive_file.h"

namespace nupe {

namespace {

constexpr hive::Type kText = 1;
constexpr hive::Type kExpandableText = 2;
constexpr hive::Type kNumber = 4;

const char* NoHome() { return UiText(TextId::NoHome); }

std::string SectionPath(const ValueStoreKey& key) { return std::string(key.Maker) + "\\" + std::string(key.Section); }

StoredValue ToStored(const hive::Value& value) {
  StoredValue stored;
  stored.Name = value.name;
  stored.Type = value.type;
  if (value.type == kText || value.type == kExpandableText) {
    stored.Kind = StoredKind::Text;
    stored.Text.assign(value.data.begin(), value.data.end());
    stored.Text.resize(stored.Text.find('\0') == std::string::npos ? stored.Text.size() : stored.Text.find('\0'));
  } else if (value.type == kNumber && value.data.size() == 4) {
    stored.Kind = StoredKind::Number;
    for (int i = 3; i >= 0; --i) stored.Number = stored.Number << 8 | value.data[static_cast<std::size_t>(i)];
  } else {
    stored.Kind = StoredKind::Other;
  }
  return stored;
}

// The section's values as the hive holds them.
void ReadSection(const hive::Hive& hive, const ValueStoreKey& key, StoredValues& out) {
  const std::optional<hive::Hive::KeyId> section = hive.FindKey(SectionPath(key));
  out.SectionExists = section.has_value();
  out.Values.clear();
  if (!section) return;
  for (const hive::Value& value : hive.ValuesOf(*section)) out.Values.push_back(ToStored(value));
}

}  // namespace

StoredValues LoadStoredValues(const ValueStoreKey& key) {
  StoredValues out;
  const std::string path = hive::DefaultHivePath();
  if (path.empty()) {
    out.StoreError = NoHome();
    return out;
  }
  hive::Hive loaded;
  std::string why;
  if (hive::LoadHive(path, loaded, why) != hive::FileStatus::Ok) {
    out.StoreError = std::move(why);
    return out;
  }
  if (loaded.FindKey(key.Maker)) {
    ReadSection(loaded, key, out);
    return out;
  }
  // The maker's key is made by the load. The values are then those of the
  // file as it was written, which another process may have changed since.
  bool made = false;
  const hive::FileStatus status = hive::ChangeHive(
      path,
      [&](hive::Hive& now, std::string&) {
        bool created = false;
        now.CreateKey(key.Maker, created);
        ReadSection(now, key, out);
        made = true;
        return true;
      },
      why);
  switch (status) {
    case hive::FileStatus::Ok: break;
    case hive::FileStatus::Unreadable:
    case hive::FileStatus::Unparsable:
      out = StoredValues{};
      out.StoreError = std::move(why);
      break;
    default:
      // A file we may not write: the values are read all the same.
      if (!made) ReadSection(loaded, key, out);
      break;
  }
  return out;
}

std::optional<SaveFailure> SaveStoredValues(const ValueStoreKey& key, const std::vector<TextValue>& values) {
  if (values.empty()) return std::nullopt;
  const std::string path = hive::DefaultHivePath();
  if (path.empty()) return SaveFailure{SaveFailure::Step::Section, 0, NoHome()};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!hive::PrintableName(values[i].Name)) {
      return SaveFailure{SaveFailure::Step::Value, i, UiText(TextId::ValueNameControlCharacter)};
    }
  }
  const std::string sectionPath = SectionPath(key);
  std::string why;
  const hive::FileStatus status = hive::ChangeHive(
      path,
      [&](hive::Hive& now, std::string& refusal) {
        bool created = false;
        const std::optional<hive::Hive::KeyId> section = now.CreateKey(sectionPath, created);
        if (!section) {
          refusal = UiText(TextId::KeyNameRefused);
          return false;
        }
        for (const TextValue& value : values) {
          hive::Bytes data(value.Text.begin(), value.Text.end());
          data.push_back(0);
          now.SetValue(*section, value.Name, kText, std::move(data));
        }
        return true;
      },
      why);
  switch (status) {
    case hive::FileStatus::Ok: return std::nullopt;
    case hive::FileStatus::Unparsable: return SaveFailure{SaveFailure::Step::Store, 0, std::move(why)};
    case hive::FileStatus::Unreadable:
    case hive::FileStatus::Refused: return SaveFailure{SaveFailure::Step::Section, 0, std::move(why)};
    case hive::FileStatus::Unwritable: break;
  }
  // Nothing was written. The failure is the section's when it is missing,
  // else the first value's.
  hive::Hive now;
  std::string ignored;
  const bool sectionThere = hive::LoadHive(path, now, ignored) == hive::FileStatus::Ok &&
                            now.FindKey(sectionPath).has_value();
  return SaveFailure{sectionThere ? SaveFailure::Step::Value : SaveFailure::Step::Section, 0, std::move(why)};
}

}  // namespace nupe
