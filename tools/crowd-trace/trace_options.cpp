#include "trace_options.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "display/figure_scale.h"

namespace nupe::trace {

const char* const kUsage =
    "usage: crowd-trace --size WxH --seed N --frames F [--input FILE] [--png F:FILE]... [--desktop FILE] "
    "[--monitors WxH+X+Y,...] [--scale N]";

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

// "WxH+X+Y", every number whole and unsigned, W and H at least 1.
bool ParseMonitor(std::string_view text, TraceMonitor& m) {
  const auto first = text.find('+');
  if (first == std::string_view::npos) return false;
  const auto second = text.find('+', first + 1);
  if (second == std::string_view::npos) return false;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  return ParseSize(text.substr(0, first), m.Width, m.Height) && m.Width > 0 && m.Height > 0 &&
         ParseCount(text.substr(first + 1, second - first - 1), kMax, m.X) &&
         ParseCount(text.substr(second + 1), kMax, m.Y) && std::int64_t{m.X} + m.Width <= kMax &&
         std::int64_t{m.Y} + m.Height <= kMax;
}

std::optional<std::string> ParseMonitors(std::string_view text, std::vector<TraceMonitor>& monitors) {
  monitors.clear();
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view one = text.substr(start,
                                             comma == std::string_view::npos ? text.size() - start : comma - start);
    TraceMonitor m;
    if (!ParseMonitor(one, m))
      return "--monitors wants WxH+X+Y,... (sizes of 1 or more), not '" + std::string(one) + "' in '" +
             std::string(text) + "'";
    monitors.push_back(m);
    if (monitors.size() > kMaxTraceMonitors)
      return "--monitors takes at most " + std::to_string(kMaxTraceMonitors) + " monitors";
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

}  // namespace

std::string MonitorPicturePath(const std::string& path, std::size_t index) {
  if (index == 0) return path;
  const std::string mark = "-m" + std::to_string(index);
  constexpr std::string_view kPng = ".png";
  if (path.size() > kPng.size() && path.compare(path.size() - kPng.size(), kPng.size(), kPng) == 0)
    return path.substr(0, path.size() - kPng.size()) + mark + std::string(kPng);
  return path + mark;
}

std::optional<std::string> PictureSizeError(std::int32_t width, std::int32_t height, const char* source) {
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return std::nullopt;
  return "--png draws frames of at most " + std::to_string(kMaxPictureSide) + " on a side, not " +
         std::to_string(width) + "x" + std::to_string(height) + " (" + source + ")";
}

std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv, TraceOptions& options) {
  bool size = false, seed = false, frames = false, scale = false;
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
    } else if (name == "--monitors") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (options.MonitorsGiven) return name + " is given twice";
      options.MonitorsGiven = true;
      if (auto error = ParseMonitors(*v, options.Monitors)) return error;
    } else if (name == "--desktop") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (options.DesktopPath) return name + " is given twice";
      options.DesktopPath = std::string(*v);
    } else if (name == "--scale") {
      const auto v = value();
      if (!v) return name + " needs a value";
      if (!once(scale)) return name + " is given twice";
      const std::optional<FigureScaleChoice> choice = ParseFigureScale(*v);
      if (!choice || choice->Automatic) return bad("1, 2, 3 or 4", *v);
      options.Scale = choice->Fixed;
    } else {
      return "unknown argument '" + name + "'";
    }
  }
  for (const auto& [frame, file] : options.Pictures) {
    if (frame > options.Frames) {
      return "--png " + std::to_string(frame) + ":" + file + " is past the last frame";
    }
  }
  if (options.MonitorsGiven) {
    // The first monitor is the primary: its size is the screen's.
    const TraceMonitor& primary = options.Monitors.front();
    if (size && (options.ScreenWidth != primary.Width || options.ScreenHeight != primary.Height))
      return "--size " + std::to_string(options.ScreenWidth) + "x" + std::to_string(options.ScreenHeight) +
             " is not the first monitor's size " + std::to_string(primary.Width) + "x" + std::to_string(primary.Height);
    options.ScreenWidth = primary.Width;
    options.ScreenHeight = primary.Height;
    size = true;
  }
  if (!size) return std::string("--size is missing");
  if (!seed) return std::string("--seed is missing");
  if (!frames) return std::string("--frames is missing");
  if (!options.MonitorsGiven) options.Monitors = {TraceMonitor{0, 0, options.ScreenWidth, options.ScreenHeight}};
  if (!options.Pictures.empty()) {
    if (auto error = PictureSizeError(options.ScreenWidth, options.ScreenHeight,
                                      options.MonitorsGiven ? "--monitors" : "--size"))
      return error;
    for (std::size_t i = 1; i < options.Monitors.size(); ++i)
      if (auto error = PictureSizeError(options.Monitors[i].Width, options.Monitors[i].Height, "--monitors"))
        return error;
  }
  return std::nullopt;
}

}  // namespace nupe::trace
