#include "platform/value_store.h"

namespace nupe {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameStoredName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

const StoredValue* StoredValues::Find(std::string_view name) const {
  for (const StoredValue& value : Values)
    if (SameStoredName(value.Name, name)) return &value;
  return nullptr;
}

StoredValue* StoredValues::Find(std::string_view name) {
  return const_cast<StoredValue*>(static_cast<const StoredValues&>(*this).Find(name));
}

}  // namespace nupe
