#include "trace_input.h"

#include <charconv>
#include <fstream>
#include <ios>
#include <istream>
#include <streambuf>
#include <string_view>
#include <system_error>

namespace nupe::trace {

namespace {

// Movements are capped so that |dx| + |dy| stays a 32-bit value.
constexpr std::int64_t kMaxMove = 1000000000;

bool NextInteger(std::string_view& rest, std::int64_t& value) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (rest.empty()) return false;
  const char* first = rest.data();
  if (*first == '+') ++first;  // from_chars takes "-" only
  const auto [end, ec] = std::from_chars(first, rest.data() + rest.size(), value);
  if (ec != std::errc{} || end == first) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return rest.empty() || rest.front() == ' ' || rest.front() == '\t';
}

bool ParseLine(std::string_view line, MouseFrame& frame) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::int64_t v[4];
  for (std::int64_t& x : v) {
    if (!NextInteger(line, x)) return false;
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.empty()) return false;
  if (v[0] < -kMaxMove || v[0] > kMaxMove || v[1] < -kMaxMove || v[1] > kMaxMove) return false;
  if ((v[2] != 0 && v[2] != 1) || (v[3] != 0 && v[3] != 1)) return false;
  frame = MouseFrame{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), v[2] == 1, v[3] == 1};
  return true;
}

// The next line without its '\n'; false at the end of the file. Stops one
// character past kMaxInputLine, so a longer line (or an endless one, such as
// /dev/zero gives) shows as longer without being read to its end.
bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = 0;
    try {
      c = buffer->sbumpc();
    } catch (const std::ios_base::failure&) {  // a read error (a folder, say)
      in.setstate(std::ios::badbit);
      return false;
    }
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    if (line.size() > kMaxInputLine) return true;
  }
}

// A line as an error shows it: control characters as \xNN, so the message
// stays one line.
std::string Shown(std::string_view line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> TraceInput::Load(const std::string& path, std::int64_t frames) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read input file '" + path + "'";
  frames_.clear();
  std::string line;
  for (std::int64_t number = 1; ReadLine(file, line); ++number) {
    const auto where = path + ":" + std::to_string(number) + ": ";
    if (line.size() > kMaxInputLine) {
      return where + "a line of more than " + std::to_string(kMaxInputLine) + " characters";
    }
    MouseFrame frame;
    if (!ParseLine(line, frame)) {
      return where + "want 'dx dy left right' (buttons 0 or 1), not '" + Shown(line) + "'";
    }
    // Lines past the last frame are checked, not kept.
    if (number <= frames) frames_.push_back(frame);
  }
  if (file.bad()) return "cannot read input file '" + path + "'";
  return std::nullopt;
}

MouseFrame TraceInput::Frame(std::int64_t frame) const {
  if (frame < 1 || frame > static_cast<std::int64_t>(frames_.size())) return MouseFrame{};
  return frames_[static_cast<std::size_t>(frame - 1)];
}

}  // namespace nupe::trace
