#pragma once
// Where the options are kept, in the program's words: one section of values
// below the maker's key of the current user, loaded whole at once and saved
// as one set of text values. Linux keeps them in a REGEDIT4 text file
// (posix/), Windows in the user's registry (win32/).
//
// This layer only carries values. What they mean, how they are read, the
// defaults and the texts a user reads are the settings store's
// (settings/settings_store.h), which builds them from what is reported here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nupe {

// The section's place: "Software\Tamvek" and "NupeScr". A load opens the
// maker's key and makes it when it is missing (so a mere load leaves it
// behind); only a save makes the section.
struct ValueStoreKey {
  std::string_view Maker;
  std::string_view Section;
};

// How a value is stored.
enum class StoredKind {
  Text,    // a string, or an expandable one (not expanded)
  Number,  // a 32-bit number
  Other,   // any other type, or a number whose data is not 4 bytes
};

struct StoredValue {
  std::string Name;
  StoredKind Kind = StoredKind::Text;
  std::uint32_t Type = 0;    // its type number as both stores keep it (1 string, 2 expandable, 4 number...)
  std::string Text;          // Text: the data up to its first zero byte, UTF-8
  std::uint32_t Number = 0;  // Number
};

// One load: every value of the section, or why there is none to read.
struct StoredValues {
  // Not empty: the store itself could not be read (for the hive file, a
  // file that cannot be read or does not parse, named with its line); this
  // is the whole text the user reads. Nothing else is then set.
  std::string StoreError;
  bool SectionExists = false;
  // Not empty: the section exists but its values could not be fetched; the
  // cause, for a person (the system's own words).
  std::string FetchError;
  // In the store's order; a name (compared without regard to ASCII case)
  // at most once.
  std::vector<StoredValue> Values;

  const StoredValue* Find(std::string_view name) const;
  StoredValue* Find(std::string_view name);
};

// Every value of the section, read at once (the hive file under its shared
// lock). Makes the maker's key when it is missing; a store that cannot be
// written is read all the same.
StoredValues LoadStoredValues(const ValueStoreKey& key);

// One value a save writes, as a string value.
struct TextValue {
  std::string Name;
  std::string Text;  // UTF-8, no zero byte
};

// Why a save failed, and at which step.
struct SaveFailure {
  enum class Step {
    Store,    // the store itself cannot be read (see StoredValues::StoreError)
    Section,  // the section could not be made
    Value,    // the value `Value` (an index into the save) could not be set
  };
  Step At = Step::Store;
  std::size_t Value = 0;
  std::string Cause;  // for a person: the file's or the system's own words
};

// Stores `values` in the section, in their order, making the section (and
// the keys above it) when missing; a value replaces one of the same name.
// The hive file saves them all in one replace of the file, or none: a
// failure is reported at the section when it was missing, else at the first
// value. The registry has no such transaction: the values are set one after
// another and the first that fails stops the save, the ones before it
// staying set. Nothing happens for an empty set.
std::optional<SaveFailure> SaveStoredValues(const ValueStoreKey& key, const std::vector<TextValue>& values);

// Compares value and key names as both stores do (ASCII letters without
// regard to case).
bool SameStoredName(std::string_view a, std::string_view b);

}  // namespace nupe
