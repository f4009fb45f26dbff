#include "trace_options.h"

#include <charconv>
#include <string>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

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

std::optional<std::string> PictureSizeError(std::int32_t width, std::int32_t height, const char* source) {
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return std::nullopt;
  return "--png draws frames of at most " + std::to_string(kMaxPictureSide) + " on a side, not " +
         std::to_string(width) + "x" + std::to_string(height) + " (" + source + ")";
}

std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv,
                                             TraceOptions& options) {
  bool size = false, seed = false, frames = false;
  for (int k = 0; k < argc; ++k) {
    const std::string name = argv[k];
    // Every option takes one value; each may be given once.
    const auto value = [&]() -> std::optional<std::string_view> {
      if (k + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++k]);
    };
    const auto once = [](bool& seen) { return !std::exchange(seen, true); };
    const auto bad = [&](const char* want, std::string_view got) {
      return name + " wants " + want + ", not '" + std::string(got) + "'";
    };
    if (name == "--size") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (!once(size)) return name + " is given twice";
      if (!ParseSize(*v, options.ScreenWidth, options.ScreenHeight)) return bad("WxH, two whole numbers", *v);
    } else if (name == "--seed") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (!once(seed)) return name + " is given twice";
      if (!ParseCount(*v, std::numeric_limits<std::uint32_t>::max(), options.Seed)) {
        return bad("a number from 0 to 4294967295", *v);
      }
    } else if (name == "--frames") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (!once(frames)) return name + " is given twice";
      if (!ParseCount(*v, std::numeric_limits<std::int64_t>::max(), options.Frames)) {
        return bad("a whole number of 0 or more", *v);
      }
    } else if (name == "--input") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (options.InputPath) return name + " is given twice";
      options.InputPath = std::string(*v);
    } else if (name == "--png") {
      const auto v = value();
      if (!v) return name + " needs a value";
      const auto colon = v->find(':');
      std::int64_t frame = 0;
      if (colon == std::string_view::npos || colon + 1 == v->size() ||
          !ParseCount(v->substr(0, colon), std::numeric_limits<std::int64_t>::max(), frame) || frame < 1) {
        return bad("F:FILE, a drawn frame from 1 on and a file", *v);
      }
      options.Pictures.emplace_back(frame, std::string(v->substr(colon + 1)));
    } else if (name == "--desktop") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (options.DesktopPath) return name + " is given twice";
      options.DesktopPath = std::string(*v);
    } else {
      return "unknown argument '" + name + "'";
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
  if (!options.Pictures.empty()) return PictureSizeError(options.ScreenWidth, options.ScreenHeight, "--size");
  return std::nullopt;
}

}  // namespace nupe::trace
