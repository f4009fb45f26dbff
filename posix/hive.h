#pragma once
// The hive in memory: the keys below the file's root key as a tree, each with
// its values, kept together with the text of the file it was read from, so
// that printing it again gives back that text byte for byte, with only the
// lines of changed values made anew. Reading and printing cost time and
// memory linear in the file's size plus the keys it holds.
//
// Pure data and text: no file, no system call (the file lives in
// hive_file.h). Parse and Print are in regedit_format.cpp.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nupe::hive {

using Type = std::uint32_t;
using Bytes = std::vector<std::uint8_t>;

// Deeper than any real hive: the Windows registry stops at 512 levels too.
constexpr std::size_t kMaxDepth = 512;

// Why a key path cannot name a key.
enum class PathProblem { None, EmptyPart, ControlCharacter, TooDeep };

// Splits "a\b\c" at its backslashes into `parts` ("" is the root, no parts).
PathProblem SplitPath(std::string_view path, std::vector<std::string_view>& parts);

// A key or value name that a line of the file can carry.
bool PrintableName(std::string_view name);

struct Value {
  std::string name;  // "" is the key's default value, written "@"
  Type type = 0;
  Bytes data;
};

struct ParseError {
  int line = 0;      // 1-based
  std::string what;  // for a person, in the program's language
};

class Hive {
 public:
  using KeyId = std::uint32_t;
  static constexpr KeyId kRoot = 0;

  // An empty hive: the header line and a blank line.
  Hive();

  // The text of a hive file, as the registry editor writes it: REGEDIT4 in
  // UTF-8 (a byte order mark allowed), or "Windows Registry Editor Version
  // 5.00" in UTF-16 with its byte order mark or in UTF-8. An empty file is
  // an empty hive.
  static std::optional<Hive> Parse(std::string bytes, ParseError& error);

  // The file's text: what was read, with the changed lines made anew and
  // new keys and values added. Always REGEDIT4 in UTF-8, whatever was read.
  std::string Print() const;

  // Keys by their path below the root key ("" is the root), names
  // compared without regard to ASCII case.
  std::optional<KeyId> FindKey(std::string_view path) const;
  // The same below the key `from`.
  std::optional<KeyId> FindKey(KeyId from, std::string_view path) const;
  // Makes the key and every missing key above it; `created` tells whether
  // any was missing. Fails (nullopt) for a path that SplitPath refuses.
  std::optional<KeyId> CreateKey(std::string_view path, bool& created);

  const Value* FindValue(KeyId key, std::string_view name) const;
  // Stores a value, replacing one of the same name. A value set to what it
  // holds already leaves its line as it is.
  void SetValue(KeyId key, std::string_view name, Type type, Bytes data);

  // Every key, as ids 0 (the root) to KeyCount() - 1, parents before their
  // children, with its path and its values in the order they first came.
  std::size_t KeyCount() const { return keys_.size(); }
  std::string PathOf(KeyId key) const;
  KeyId ParentOf(KeyId key) const { return keys_[key].parent; }  // the root's is the root
  const std::string& NameOf(KeyId key) const { return keys_[key].name; }
  const std::vector<Value>& ValuesOf(KeyId key) const { return keys_[key].values; }

  // Whether an edit changed anything since the hive was read.
  bool Changed() const { return changed_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // One line of the file (with a value's continuation lines), or one we add.
  struct Item {
    enum class Kind : std::uint8_t { Text, Value, Blank };
    Kind kind = Kind::Text;
    bool fresh = false;           // a Value line printed from the value, not the source
    std::uint32_t value = kNone;  // Value: index in the key's values; kNone once a later line wins
    std::size_t offset = 0;       // the line's bytes in source_, with their line ending
    std::size_t length = 0;
  };

  // A key line and the lines up to the next key line. Section 0 holds the
  // header line and whatever comes before the first key.
  struct Section {
    KeyId key = kRoot;
    bool fresh = false;  // the key line is printed from the key's path
    std::size_t offset = 0;
    std::size_t length = 0;
    std::vector<Item> items;
  };

  struct Key {
    KeyId parent = kRoot;
    std::string name;                   // as first written
    std::uint32_t lastSection = kNone;  // kNone: the key exists only as a part of a longer path
    std::vector<Value> values;
    std::vector<std::uint32_t> valueSection;  // where each value's winning line is
    std::vector<std::uint32_t> valueItem;
    std::unordered_map<std::string, std::uint32_t> valueIndex;  // folded name -> index
  };

  std::optional<KeyId> Child(KeyId parent, std::string_view name) const;
  KeyId AddChild(KeyId parent, std::string_view name);
  std::uint32_t AddSection(KeyId key);
  // Adds or replaces a value and points it at (section, item).
  void PutValue(KeyId key, Value value, std::uint32_t section, std::uint32_t item);
  // Parse's lines: a key line's section (the key made with its path), a value
  // line in the last section.
  void AddKeyLine(const std::vector<std::string_view>& parts, std::size_t offset, std::size_t length);
  void AddValueLine(Value value, bool fresh, std::size_t offset, std::size_t length);
  bool LineIsBlank(const Item& item) const;
  std::string_view Slice(std::size_t offset, std::size_t length) const {
    return std::string_view(source_).substr(offset, length);
  }

  std::string source_;          // the file's text (UTF-8); the lines point into it
  bool byteOrderMark_ = false;  // the UTF-8 file began with one: printed again
  std::string newline_ = "\n";  // the file's own line ending, for the lines we add
  std::vector<Key> keys_;
  std::unordered_map<std::string, KeyId> children_;  // parent id bytes + folded name -> key
  std::vector<Section> sections_;
  bool changed_ = false;
};

}  // namespace nupe::hive
