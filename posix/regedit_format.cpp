// The registry editor's text format: reading a hive file's text into a Hive
// and printing it back.
//
// REGEDIT4 is the program's own format: UTF-8, and the bytes of hex(N) data
// as the A functions see them. "Windows Registry Editor Version 5.00" is
// what the registry editor exports: UTF-16 (or UTF-8), with the data of the
// text types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in hex(N) form in
// UTF-16; it is read as the A functions would see it, and printed back as
// REGEDIT4, which carries every value exactly.
#include <cstdio>
#include <utility>

#include "platform/texts.h"
#include "posix/hive.h"

namespace nupe::hive {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

constexpr Type kSz = 1;
constexpr Type kExpandSz = 2;
constexpr Type kBinary = 3;
constexpr Type kDword = 4;
constexpr Type kMultiSz = 7;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal text of 1..8 digits, the whole of `text`.
std::optional<std::uint32_t> ParseHex32(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Length of the UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t min;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    min = 0x80;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    min = 0x800;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    min = 0x10000;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsUtf8Text(std::string_view s) {
  while (!s.empty()) {
    std::size_t n = Utf8Length(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 code units to UTF-8. With `strict`, a lone surrogate or a byte
// left over ends the decoding (false, with `stop` at the unit); otherwise
// a lone surrogate becomes U+FFFD and a byte left over is dropped, as a
// conversion to the A functions' text does.
bool DecodeUtf16(std::string_view bytes, bool bigEndian, bool strict, std::string& out, std::size_t& stop) {
  auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  out.reserve(out.size() + bytes.size() / 2 * 3 / 2);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      if (strict) {
        stop = i;
        return false;
      }
      code = 0xFFFD;
    }
    AppendUtf8(code, out);
  }
  if (strict && i < bytes.size()) {
    stop = i;
    return false;
  }
  return true;
}

// A quoted string at the start of `s` with the escapes \\ and \"; `s` is
// left after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& s, std::string& what) {
  if (s.empty() || s.front() != '"') {
    what = UiText(TextId::ParseNoQuotedText);
    return std::nullopt;
  }
  std::string text;
  std::size_t i = 1;
  for (;; ++i) {
    if (i >= s.size()) {
      what = UiText(TextId::ParseUnclosedQuote);
      return std::nullopt;
    }
    char c = s[i];
    if (c == '"') break;
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        what = UiText(TextId::ParseBadEscape);
        return std::nullopt;
      }
      c = s[++i];
    }
    text += c;
  }
  s.remove_prefix(i + 1);
  return text;
}

std::optional<Bytes> ParseBytes(std::string_view list, std::string& what) {
  Bytes bytes;
  list = TrimRight(TrimLeft(list));
  if (list.empty()) return bytes;
  bytes.reserve(list.size() / 3 + 1);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = TrimRight(TrimLeft(list.substr(start, end - start)));
    std::optional<std::uint32_t> byte = item.size() <= 2 ? ParseHex32(item) : std::nullopt;
    if (!byte) {
      what = UiText(TextId::ParseNotHexByte, {item});
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    start = end + 1;
  }
  return bytes;
}

// The lines of a text, each with its line ending.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next() {
    if (next_ >= text_.size()) return false;
    start_ = next_;
    std::size_t end = text_.find('\n', start_);
    next_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++number_;
    return true;
  }
  // The line without its ending.
  std::string_view Text() const {
    std::string_view line = text_.substr(start_, next_ - start_);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::size_t Start() const { return start_; }
  std::size_t End() const { return next_; }  // after the line ending
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  std::size_t next_ = 0;
  int number_ = 0;
};

// The data of a value line after its "=", continuation lines included
// (the reader is left on the value's last line).
struct ValueData {
  Type type = 0;
  Bytes data;
  bool hexText = false;  // a text type written as hex(N)
};

std::optional<ValueData> ParseData(std::string_view rest, Lines& lines, std::string& what) {
  ValueData value;
  if (!rest.empty() && rest.front() == '"') {
    std::optional<std::string> text = ParseQuoted(rest, what);
    if (!text) return std::nullopt;
    if (!TrimLeft(rest).empty()) {
      what = UiText(TextId::ParseTrailingText);
      return std::nullopt;
    }
    value.type = kSz;
    value.data.assign(text->begin(), text->end());
    value.data.push_back(0);
    return value;
  }
  if (rest.substr(0, 6) == "dword:") {
    std::optional<std::uint32_t> number = ParseHex32(rest.substr(6));
    if (!number) {
      what = UiText(TextId::ParseBadDword);
      return std::nullopt;
    }
    value.type = kDword;
    for (int shift = 0; shift < 32; shift += 8) {
      value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    }
    return value;
  }
  if (rest.substr(0, 3) == "hex") {
    rest.remove_prefix(3);
    value.type = kBinary;
    if (!rest.empty() && rest.front() == '(') {
      std::size_t close = rest.find(')');
      std::optional<std::uint32_t> type = close == std::string_view::npos ? std::nullopt
                                                                          : ParseHex32(rest.substr(1, close - 1));
      if (!type) {
        what = UiText(TextId::ParseBadHexType);
        return std::nullopt;
      }
      value.type = *type;
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != ':') {
      what = UiText(TextId::ParseNoHexColon);
      return std::nullopt;
    }
    rest.remove_prefix(1);
    // A trailing backslash continues the list on the next line.
    std::string list;
    for (;;) {
      std::string_view part = TrimRight(rest);
      if (part.empty() || part.back() != '\\') {
        list += part;
        break;
      }
      part.remove_suffix(1);
      list += part;
      if (!lines.Next()) {
        what = UiText(TextId::ParseEndInValue);
        return std::nullopt;
      }
      std::string_view next = lines.Text();
      if (next.find('\0') != std::string_view::npos) {
        what = UiText(TextId::ParseNulByte);
        return std::nullopt;
      }
      if (!IsUtf8Text(next)) {
        what = UiText(TextId::ParseNotUtf8);
        return std::nullopt;
      }
      rest = TrimLeft(next);
    }
    std::optional<Bytes> bytes = ParseBytes(list, what);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    value.hexText = value.type == kSz || value.type == kExpandSz || value.type == kMultiSz;
    return value;
  }
  what = rest == "-" ? UiText(TextId::ParseValueDeletion) : UiText(TextId::ParseUnknownData);
  return std::nullopt;
}

const char* PathProblemText(PathProblem problem) {
  switch (problem) {
    case PathProblem::EmptyPart: return UiText(TextId::KeyEmptyPart);
    case PathProblem::ControlCharacter: return UiText(TextId::KeyControlCharacter);
    case PathProblem::TooDeep: return UiText(TextId::KeyTooDeep);
    case PathProblem::None: break;
  }
  return "";
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A string value is written as text when the text form gives back exactly
// its bytes: one zero byte at the end, none before, printable UTF-8.
bool WritesAsText(const Value& value) {
  if (value.type != kSz || value.data.empty() || value.data.back() != 0) return false;
  std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1);
  return PrintableName(text) && IsUtf8Text(text);
}

// A value's line: `ending` after it, `newline` between its continued lines.
void PrintValue(const Value& value, std::string_view newline, std::string_view ending, std::string& out) {
  std::string line = value.name.empty() ? "@" : Quote(value.name);
  line += '=';
  if (WritesAsText(value)) {
    out += line;
    out += Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    out += ending;
    return;
  }
  char buffer[32];
  if (value.type == kDword && value.data.size() == 4) {
    const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                 (static_cast<std::uint32_t>(value.data[3]) << 24);
    std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
    out += line;
    out += buffer;
    out += ending;
    return;
  }
  if (value.type == kBinary) {
    line += "hex:";
  } else {
    std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
    line += buffer;
  }
  // Lines stay within 80 columns, continued with a trailing backslash.
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    line += kDigits[value.data[i] >> 4];
    line += kDigits[value.data[i] & 15];
    if (i + 1 < value.data.size()) {
      line += ',';
      if (line.size() > 75) {
        out += line;
        out += '\\';
        out += newline;
        line = "  ";
      }
    }
  }
  out += line;
  out += ending;
}

// The file's bytes as UTF-8 text: UTF-16 exports decoded, a UTF-8 byte
// order mark taken off (and noted). The error's text, or nothing; `line` is
// where decoding stopped.
std::optional<std::string> DecodeSource(std::string bytes, std::string& source, bool& byteOrderMark, int& line) {
  const std::string_view raw = bytes;
  const bool utf16le = raw.substr(0, 2) == "\xFF\xFE";
  const bool utf16be = raw.substr(0, 2) == "\xFE\xFF";
  if (utf16le || utf16be) {
    std::size_t stop = 0;
    if (!DecodeUtf16(raw.substr(2), utf16be, true, source, stop)) {
      line = 1;
      for (char c : source) line += c == '\n';
      return UiText(TextId::ParseBadUtf16);
    }
    return std::nullopt;
  }
  byteOrderMark = raw.substr(0, 3) == "\xEF\xBB\xBF";
  if (byteOrderMark) bytes.erase(0, 3);
  source = std::move(bytes);
  return std::nullopt;
}

std::optional<std::string> CheckText(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return UiText(TextId::ParseNulByte);
  if (!IsUtf8Text(line)) return UiText(TextId::ParseNotUtf8);
  return std::nullopt;
}

// A key line's path below HKEY_CURRENT_USER, split into `parts`.
std::optional<std::string> ReadKeyLine(std::string_view line, std::vector<std::string_view>& parts) {
  if (line.back() != ']') return UiText(TextId::ParseKeyNoBracket);
  const std::string_view name = line.substr(1, line.size() - 2);
  if (!name.empty() && name.front() == '-') return UiText(TextId::ParseKeyDeletion);
  if (name.size() < kRootName.size() || !SameAscii(name.substr(0, kRootName.size()), kRootName) ||
      (name.size() > kRootName.size() && name[kRootName.size()] != '\\')) {
    return UiText(TextId::ParseKeyOutsideUser);
  }
  std::string_view path = name.substr(kRootName.size());
  if (!path.empty()) {
    path.remove_prefix(1);
    if (path.empty()) return PathProblemText(PathProblem::EmptyPart);
  }
  if (PathProblem problem = SplitPath(path, parts); problem != PathProblem::None) return PathProblemText(problem);
  return std::nullopt;
}

// A value line (and its continuation lines: `lines` is left on the last).
// `fresh`: its line must be printed anew from the value (UTF-16 text of a
// version 5 file, as the A functions see it).
std::optional<std::string> ReadValueLine(std::string_view line, Lines& lines, bool version5, Value& value,
                                         bool& fresh) {
  std::string what;
  std::string_view rest = line;
  if (rest.front() == '@') {
    rest.remove_prefix(1);
  } else {
    std::optional<std::string> name = ParseQuoted(rest, what);
    if (!name) return what;
    value.name = std::move(*name);
  }
  rest = TrimLeft(rest);
  if (rest.empty() || rest.front() != '=') return UiText(TextId::ParseNoEquals);
  rest = TrimLeft(rest.substr(1));
  std::optional<ValueData> data = ParseData(rest, lines, what);
  if (!data) return what;
  value.type = data->type;
  value.data = std::move(data->data);
  fresh = version5 && data->hexText;
  if (fresh) {
    std::string decoded;
    std::size_t unused = 0;
    DecodeUtf16(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()), false, false,
                decoded, unused);
    value.data.assign(decoded.begin(), decoded.end());
  }
  return std::nullopt;
}

}  // namespace

std::optional<Hive> Hive::Parse(std::string bytes, ParseError& error) {
  auto fail = [&](int line, std::string what) {
    error.line = line;
    error.what = std::move(what);
    return std::nullopt;
  };

  Hive hive;
  int stop = 0;
  if (auto bad = DecodeSource(std::move(bytes), hive.source_, hive.byteOrderMark_, stop)) return fail(stop, *bad);
  if (hive.source_.empty()) {
    hive.byteOrderMark_ = false;
    return hive;  // an empty file is an empty hive
  }

  const std::string_view text = hive.source_;
  Lines lines(text);
  lines.Next();
  if (auto bad = CheckText(lines.Text())) return fail(1, *bad);
  const std::string_view header = TrimRight(lines.Text());
  const bool version5 = header == kHeader5;
  if (header != kHeader4 && !version5) {
    return fail(1, UiText(TextId::ParseBadHeader));
  }
  if (lines.End() >= 2 && text[lines.End() - 2] == '\r') hive.newline_ = "\r\n";
  Section& first = hive.sections_.front();
  first.items.clear();
  first.fresh = version5;  // printed back as REGEDIT4
  first.offset = lines.Start();
  first.length = lines.End() - lines.Start();

  std::vector<std::string_view> parts;
  bool inKey = false;
  while (lines.Next()) {
    const int number = lines.Number();
    const std::size_t start = lines.Start();
    if (auto bad = CheckText(lines.Text())) return fail(number, *bad);
    const std::string_view line = TrimRight(TrimLeft(lines.Text()));
    if (line.empty() || line.front() == ';') {
      hive.sections_.back().items.push_back(Item{Item::Kind::Text, false, kNone, start, lines.End() - start});
    } else if (line.front() == '[') {
      if (auto bad = ReadKeyLine(line, parts)) return fail(number, *bad);
      hive.AddKeyLine(parts, start, lines.End() - start);
      inKey = true;
    } else if (line.front() == '"' || line.front() == '@') {
      if (!inKey) return fail(number, UiText(TextId::ParseValueOutsideKey));
      Value value;
      bool fresh = false;
      if (auto bad = ReadValueLine(line, lines, version5, value, fresh)) return fail(lines.Number(), *bad);
      hive.AddValueLine(std::move(value), fresh, start, lines.End() - start);
    } else {
      return fail(number, UiText(TextId::ParseUnknownLine));
    }
  }
  return hive;
}

void Hive::AddKeyLine(const std::vector<std::string_view>& parts, std::size_t offset, std::size_t length) {
  KeyId key = kRoot;
  for (std::string_view part : parts) {
    std::optional<KeyId> child = Child(key, part);
    key = child ? *child : AddChild(key, part);
  }
  Section section;
  section.key = key;
  section.offset = offset;
  section.length = length;
  sections_.push_back(std::move(section));
  keys_[key].lastSection = static_cast<std::uint32_t>(sections_.size() - 1);
}

void Hive::AddValueLine(Value value, bool fresh, std::size_t offset, std::size_t length) {
  const KeyId key = sections_.back().key;
  std::vector<Item>& items = sections_.back().items;
  items.push_back(Item{Item::Kind::Value, fresh, kNone, offset, length});
  PutValue(key, std::move(value), static_cast<std::uint32_t>(sections_.size() - 1),
           static_cast<std::uint32_t>(items.size() - 1));
}

std::string Hive::Print() const {
  std::string out;
  out.reserve(source_.size() + 256);
  if (byteOrderMark_) out += "\xEF\xBB\xBF";
  // The file's last line may lack its line ending; it gets one when more
  // follows. A lone CR there is the start of a CR LF: only the LF is added.
  bool lineOpen = false;
  auto closeLine = [&] {
    if (lineOpen) out += out.back() == '\r' ? std::string_view("\n") : std::string_view(newline_);
    lineOpen = false;
  };
  auto source = [&](std::size_t offset, std::size_t length) {
    closeLine();
    std::string_view piece = Slice(offset, length);
    out += piece;
    lineOpen = !piece.empty() && piece.back() != '\n';
  };
  auto fresh = [&]() -> std::string& {
    closeLine();
    return out;
  };
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (!section.fresh) {
      source(section.offset, section.length);
    } else if (s == 0) {
      fresh() += kHeader4;
      out += newline_;
    } else {
      fresh() += '[';
      out += kRootName;
      if (section.key != kRoot) out += '\\' + PathOf(section.key);
      out += ']';
      out += newline_;
    }
    for (const Item& item : section.items) {
      if (item.kind == Item::Kind::Blank) {
        fresh() += newline_;
      } else if (item.kind == Item::Kind::Value && item.fresh) {
        if (item.value == kNone) continue;  // a line made anew that a later one outweighs
        // A line of the file made anew keeps the line end it had; a new one
        // takes the file's.
        std::string_view ending = newline_;
        if (item.length > 0) {
          const std::string_view piece = Slice(item.offset, item.length);
          ending = piece.ends_with("\r\n")                          ? piece.substr(piece.size() - 2)
                   : piece.ends_with('\n') || piece.ends_with('\r') ? piece.substr(piece.size() - 1)
                                                                    : std::string_view();
        }
        PrintValue(keys_[section.key].values[item.value], newline_, ending, fresh());
        lineOpen = !ending.ends_with('\n');
      } else {
        source(item.offset, item.length);
      }
    }
  }
  return out;
}

}  // namespace nupe::hive
