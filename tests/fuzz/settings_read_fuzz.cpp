// The reading rules over arbitrary stored values: the first byte picks the
// value's type, the rest is its data, stored in the hive file as the value
// "Value". ReadInt, ReadFlag and ReadColor must agree with a plain reference
// reading of the same bytes (text by the integer and colour rules, a number
// as it is), and raise only the errors they may.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "settings/color.h"
#include "settings/integer_text.h"
#include "settings/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace nupe;
using fuzz::Require;

// The integer rule, written independently of the program's parser.
std::optional<std::int32_t> ReferenceInteger(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (s.substr(0, prefix.size()) == prefix) {
      base = 16;
      s.remove_prefix(prefix.size());
      break;
    }
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9')                 ? c - '0'
            : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
    if (d < 0) return std::nullopt;
    value = value * base + d;
    if (value > 0xFFFFFFFFull) return std::nullopt;  // wider than 32 bits
  }
  if (base == 16) {
    if (value > 0xFFFFFFFFu) return std::nullopt;
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (negative) {
    if (value > 0x80000000u) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 0x7FFFFFFFu) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<TColor> ReferenceColor(std::string_view text) {
  for (const ColorName& entry : ColorNames) {
    std::string_view name(entry.name);
    if (name.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
      same = lower(name[i]) == lower(text[i]);
    }
    if (same) return entry.value;
  }
  if (auto v = ReferenceInteger(text)) return static_cast<TColor>(*v);
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::PrivateHivePath();
  if (size == 0) return 0;
  const unsigned type = data[0] % 6;  // none, text, expandable text, binary, number, big-endian number
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool textual = type == 1 || type == 2;
  // A number is four bytes, the low one first; of any other size it is no number.
  const bool number = type == 4 && bytes.size() == 4;
  std::uint32_t stored = 0;
  if (number)
    for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  const bool readable = textual || number;
  const std::string text = bytes.substr(0, bytes.find('\0'));

  // Colours stored as text round-trip through the writer's form.
  if (size >= 5) {
    TColor c = 0;
    for (int i = 0; i < 4; ++i) c = (c << 8) | data[1 + i];
    Require(TextToColor(ColorToText(c)) == c, "a colour does not survive its stored form");
  }

  // Any type and bytes, as the file writes them: "Value"=hex(N):...
  std::string hive = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"Value\"=hex(" +
                     std::to_string(type) + "):";
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) hive += ',';
    hive += kDigits[static_cast<unsigned char>(bytes[i]) >> 4];
    hive += kDigits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  hive += "\n";
  fuzz::WriteFile(path, hive.data(), hive.size());

  SettingsStore store;
  const std::optional<std::int32_t> expected = number ? std::optional<std::int32_t>(static_cast<std::int32_t>(stored))
                                                      : ReferenceInteger(text);
  try {
    std::int32_t got = store.ReadInt("Value", 50);
    Require(readable, "a value of another type was read as an integer");
    Require(got == expected.value_or(50), "ReadInt disagrees with the integer rule");
  } catch (const RegistryError&) {
    Require(!readable, "a text value or a number raised a registry error");
  }
  try {
    bool flag = store.ReadFlag("Value", true);
    Require(readable && flag == (expected.value_or(1) != 0), "ReadFlag disagrees with the flag rule");
  } catch (const RegistryError&) {
    Require(!readable, "a text value or a number raised a registry error");
  }
  try {
    TColor color = store.ReadColor("Value", "clWhite");
    std::optional<TColor> want = number ? std::optional<TColor>(stored) : ReferenceColor(text);
    Require(readable && want && color == *want, "ReadColor disagrees with the colour rule");
  } catch (const ConvertError&) {
    Require(textual && !ReferenceColor(text), "a readable colour raised a conversion error");
  } catch (const RegistryError&) {
    Require(!readable, "a text value or a number raised a registry error");
  }
  return 0;
}
