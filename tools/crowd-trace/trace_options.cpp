#include "trace_options.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace nupe::trace {

const char* const kUsage =
    "usage: crowd-trace --size WxH --seed N --frames F [--input FILE] [--png F:FILE]... [--desktop FILE]";

namespace {

// Whole text as a decimal number in [0, max]: no sign, no blanks.
template <typename T>
bool ParseCount(std::string_view text, T max, T& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  T parsed{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc{} || end != text.data() + text.size() || parsed > max) return false;
  value = parsed;
  return true;
}

bool ParseSize(std::string_view text, std::int32_t& w, std::int32_t& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  return ParseCount(text.substr(0, x), kMax, w) && ParseCount(text.substr(x + 1), kMax, h);
}

}  // namespace

std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv,
                                             TraceOptions& options) {
  bool size = false, seed = false, frames = false;
  for (int k = 0; k < argc; ++k) {
    const std::string_view option = argv[k];
    if (option != "--size" && option != "--seed" && option != "--frames" && option != "--input" &&
        option != "--png" && option != "--desktop") {
      return "unknown argument '" + std::string(option) + "'";
    }
    if (k + 1 >= argc) return std::string(option) + " needs a value";
    const std::string_view value = argv[++k];
    const auto twice = [&](bool& seen) {
      const bool again = seen;
      seen = true;
      return again;
    };
    if (option == "--size") {
      if (twice(size)) return std::string("--size given twice");
      if (!ParseSize(value, options.ScreenWidth, options.ScreenHeight)) {
        return "--size wants WxH, two whole numbers, not '" + std::string(value) + "'";
      }
    } else if (option == "--seed") {
      if (twice(seed)) return std::string("--seed given twice");
      if (!ParseCount(value, std::numeric_limits<std::uint32_t>::max(), options.Seed)) {
        return "--seed wants a number from 0 to 4294967295, not '" + std::string(value) + "'";
      }
    } else if (option == "--frames") {
      if (twice(frames)) return std::string("--frames given twice");
      if (!ParseCount(value, std::numeric_limits<std::int64_t>::max(), options.Frames)) {
        return "--frames wants a whole number of 0 or more, not '" + std::string(value) + "'";
      }
    } else if (option == "--png") {
      const auto colon = value.find(':');
      std::int64_t frame = 0;
      if (colon == std::string_view::npos || colon + 1 == value.size() ||
          !ParseCount(value.substr(0, colon), std::numeric_limits<std::int64_t>::max(), frame) || frame < 1) {
        return "--png wants F:FILE, a drawn frame from 1 on and a file, not '" + std::string(value) + "'";
      }
      options.Pictures.emplace_back(frame, std::string(value.substr(colon + 1)));
    } else if (option == "--desktop") {
      if (options.DesktopPath) return std::string("--desktop given twice");
      options.DesktopPath = std::string(value);
    } else {
      if (options.InputPath) return std::string("--input given twice");
      options.InputPath = std::string(value);
    }
  }
  for (const auto& [frame, file] : options.Pictures) {
    if (frame > options.Frames) {
      return "--png " + std::to_string(frame) + ":" + file + " is past the last frame";
    }
  }
  if (!size) return std::string("--size is missing");
  if (!seed) return std::string("--seed is missing");
  if (!frames) return std::string("--frames is missing");
  return std::nullopt;
}

}  // namespace nupe::trace
