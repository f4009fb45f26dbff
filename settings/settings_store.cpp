#include "settings/settings_store.h"

#include "platform/exception.h"
#include "platform/texts.h"
#include "settings/integer_text.h"

namespace nupe {

namespace {

constexpr ValueStoreKey kKey{"Software\\Tamvek", "NupeScr"};
constexpr std::uint32_t kTextType = 1;

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// A failed fetch, create or set: the value's (or key's) text, then on a line
// of its own what the store says of it (the file and the cause).
RegistryError Failed(std::string text, const std::string& cause) {
  if (!cause.empty()) text += "\n" + cause;
  return RegistryError(text);
}

}  // namespace

SettingsStore::SettingsStore() : loaded_(LoadStoredValues(kKey)) {
  if (!loaded_.StoreError.empty()) throw RegistryError(loaded_.StoreError);
}

const StoredValue* SettingsStore::Stored(std::string_view name) const {
  if (!loaded_.SectionExists) return nullptr;
  if (!loaded_.FetchError.empty()) throw Failed(UiText(TextId::ValueFetchFailed, {Quoted(name)}), loaded_.FetchError);
  const StoredValue* value = loaded_.Find(name);
  if (value && value->Kind != StoredKind::Text && value->Kind != StoredKind::Number)
    throw RegistryError(UiText(TextId::ValueTypeInvalid, {Quoted(name)}));
  return value;
}

bool SettingsStore::Holds(std::string_view name) const {
  return loaded_.SectionExists && loaded_.Find(name) != nullptr;
}

std::int32_t SettingsStore::ReadInt(std::string_view name, std::int32_t defaultValue) const {
  const StoredValue* value = Stored(name);
  if (!value) return defaultValue;
  if (value->Kind == StoredKind::Number) return static_cast<std::int32_t>(value->Number);
  return ParseInteger(value->Text).value_or(defaultValue);
}

bool SettingsStore::ReadFlag(std::string_view name, bool defaultValue) const {
  return ReadInt(name, defaultValue ? 1 : 0) != 0;
}

TColor SettingsStore::ReadColor(std::string_view name, std::string_view defaultText) const {
  const StoredValue* value = Stored(name);
  if (value && value->Kind == StoredKind::Number) return static_cast<TColor>(value->Number);
  return TextToColor(value ? std::string_view(value->Text) : defaultText);
}

void SettingsStore::Write(std::string_view name, std::string text) {
  for (TextValue& write : writes_) {
    if (SameStoredName(write.Name, name)) {
      write.Text = std::move(text);
      return;
    }
  }
  writes_.push_back(TextValue{std::string(name), std::move(text)});
}

void SettingsStore::WriteInt(std::string_view name, std::int32_t value) { Write(name, std::to_string(value)); }

void SettingsStore::WriteFlag(std::string_view name, bool value) { Write(name, value ? "1" : "0"); }

void SettingsStore::WriteColor(std::string_view name, TColor value) { Write(name, ColorToText(value)); }

void SettingsStore::Save() {
  if (const std::optional<SaveFailure> failure = SaveStoredValues(kKey, writes_)) {
    switch (failure->At) {
      case SaveFailure::Step::Store: throw RegistryError(failure->Cause);
      case SaveFailure::Step::Section: throw Failed(UiText(TextId::KeyCreateFailed, {kKey.Section}), failure->Cause);
      case SaveFailure::Step::Value:
        throw Failed(UiText(TextId::ValueSetFailed, {Quoted(writes_[failure->Value].Name)}), failure->Cause);
    }
  }
  if (!writes_.empty()) loaded_.SectionExists = true;
  for (TextValue& write : writes_) {
    StoredValue* stored = loaded_.Find(write.Name);
    if (!stored) {
      stored = &loaded_.Values.emplace_back();
      stored->Name = write.Name;
    }
    stored->Kind = StoredKind::Text;
    stored->Type = kTextType;
    stored->Text = std::move(write.Text);
  }
  writes_.clear();
}

}  // namespace nupe
