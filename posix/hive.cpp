// The hive's keys and values, and the edits a save makes.
#include "posix/hive.h"

#include <utility>

namespace nupe::hive {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare without regard to ASCII case; the indexes are keyed by this.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = AsciiLower(c);
  return folded;
}

// The index of a key's child: the parent's id, then the child's folded name.
std::string ChildIndexKey(std::uint32_t parent, std::string_view name) {
  std::string key(sizeof parent, '\0');
  for (std::size_t i = 0; i < sizeof parent; ++i) key[i] = static_cast<char>(parent >> (8 * i));
  key += Folded(name);
  return key;
}

}  // namespace

bool PrintableName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

PathProblem SplitPath(std::string_view path, std::vector<std::string_view>& parts) {
  parts.clear();
  if (path.empty()) return PathProblem::None;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty()) return PathProblem::EmptyPart;
    if (!PrintableName(part)) return PathProblem::ControlCharacter;
    if (parts.size() == kMaxDepth) return PathProblem::TooDeep;
    parts.push_back(part);
    if (end == path.size()) return PathProblem::None;
    start = end + 1;
  }
}

Hive::Hive() {
  keys_.emplace_back();  // the root
  Section header;
  header.fresh = true;
  header.items.push_back(Item{Item::Kind::Blank});
  sections_.push_back(std::move(header));
}

std::optional<Hive::KeyId> Hive::Child(KeyId parent, std::string_view name) const {
  auto found = children_.find(ChildIndexKey(parent, name));
  if (found == children_.end()) return std::nullopt;
  return found->second;
}

Hive::KeyId Hive::AddChild(KeyId parent, std::string_view name) {
  const KeyId id = static_cast<KeyId>(keys_.size());
  Key key;
  key.parent = parent;
  key.name = std::string(name);
  keys_.push_back(std::move(key));
  children_.emplace(ChildIndexKey(parent, name), id);
  return id;
}

std::string Hive::PathOf(KeyId key) const {
  std::vector<const std::string*> names;
  for (KeyId at = key; at != kRoot; at = keys_[at].parent) names.push_back(&keys_[at].name);
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '\\';
    path += **name;
  }
  return path;
}

std::optional<Hive::KeyId> Hive::FindKey(std::string_view path) const { return FindKey(kRoot, path); }

std::optional<Hive::KeyId> Hive::FindKey(KeyId from, std::string_view path) const {
  std::vector<std::string_view> parts;
  if (SplitPath(path, parts) != PathProblem::None) return std::nullopt;
  KeyId at = from;
  for (std::string_view part : parts) {
    std::optional<KeyId> child = Child(at, part);
    if (!child) return std::nullopt;
    at = *child;
  }
  return at;
}

bool Hive::LineIsBlank(const Item& item) const {
  if (item.kind == Item::Kind::Blank) return true;
  if (item.kind != Item::Kind::Text) return false;
  for (char c : Slice(item.offset, item.length)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// A new key line goes at the end of the file, after a blank line, and is
// followed by one, as the keys the program writes always are.
std::uint32_t Hive::AddSection(KeyId key) {
  Section& last = sections_.back();
  if (last.items.empty() || !LineIsBlank(last.items.back())) {
    last.items.push_back(Item{Item::Kind::Blank});
  }
  Section section;
  section.key = key;
  section.fresh = true;
  section.items.push_back(Item{Item::Kind::Blank});
  sections_.push_back(std::move(section));
  keys_[key].lastSection = static_cast<std::uint32_t>(sections_.size() - 1);
  changed_ = true;
  return keys_[key].lastSection;
}

std::optional<Hive::KeyId> Hive::CreateKey(std::string_view path, bool& created) {
  created = false;
  std::vector<std::string_view> parts;
  if (SplitPath(path, parts) != PathProblem::None) return std::nullopt;
  KeyId at = kRoot;
  for (std::string_view part : parts) {
    if (std::optional<KeyId> child = Child(at, part)) {
      at = *child;
      continue;
    }
    at = AddChild(at, part);
    AddSection(at);
    created = true;
  }
  return at;
}

const Value* Hive::FindValue(KeyId key, std::string_view name) const {
  const Key& k = keys_[key];
  auto found = k.valueIndex.find(Folded(name));
  return found == k.valueIndex.end() ? nullptr : &k.values[found->second];
}

void Hive::PutValue(KeyId key, Value value, std::uint32_t section, std::uint32_t item) {
  Key& k = keys_[key];
  auto [slot, fresh] = k.valueIndex.emplace(Folded(value.name), static_cast<std::uint32_t>(k.values.size()));
  const std::uint32_t index = slot->second;
  if (fresh) {
    k.values.push_back(std::move(value));
    k.valueSection.push_back(section);
    k.valueItem.push_back(item);
  } else {
    // An earlier line of the same name stays in the file but no longer counts.
    sections_[k.valueSection[index]].items[k.valueItem[index]].value = kNone;
    k.values[index].type = value.type;
    k.values[index].data = std::move(value.data);
    k.valueSection[index] = section;
    k.valueItem[index] = item;
  }
  sections_[section].items[item].value = index;
}

void Hive::SetValue(KeyId key, std::string_view name, Type type, Bytes data) {
  Key& k = keys_[key];
  if (auto found = k.valueIndex.find(Folded(name)); found != k.valueIndex.end()) {
    const std::uint32_t index = found->second;
    Value& value = k.values[index];
    if (value.type == type && value.data == data) return;
    value.type = type;
    value.data = std::move(data);
    sections_[k.valueSection[index]].items[k.valueItem[index]].fresh = true;
    changed_ = true;
    return;
  }
  // A new value goes after the last value line of the key's last section.
  const std::uint32_t section = k.lastSection != kNone ? k.lastSection : AddSection(key);
  std::vector<Item>& items = sections_[section].items;
  std::size_t at = items.size();
  while (at > 0 && items[at - 1].kind != Item::Kind::Value) --at;
  Item item;
  item.kind = Item::Kind::Value;
  item.fresh = true;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
  PutValue(key, Value{std::string(name), type, std::move(data)}, section, static_cast<std::uint32_t>(at));
  changed_ = true;
}

}  // namespace nupe::hive
