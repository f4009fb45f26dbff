#pragma once
// The command line of crowd-trace:
//   crowd-trace --size WxH --seed N --frames F [--input FILE]
//               [--png F:FILE]... [--desktop FILE] [--monitors WxH+X+Y,...]
//               [--scale N]
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nupe::trace {

// One monitor of the screen the replay stands for.
struct TraceMonitor {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The most monitors --monitors takes.
constexpr std::size_t kMaxTraceMonitors = 16;

struct TraceOptions {
  std::int32_t ScreenWidth = 0;  // stands for the primary screen's size
  std::int32_t ScreenHeight = 0;
  // Every monitor, the primary first (at ScreenWidth x ScreenHeight); one
  // at 0, 0 without --monitors.
  std::vector<TraceMonitor> Monitors;
  std::uint32_t Seed = 0;
  std::int64_t Frames = 0;
  std::optional<std::string> InputPath;
  // Drawn frames whose back buffer is written as a PNG file, in the order given.
  std::vector<std::pair<std::int64_t, std::string>> Pictures;
  // A PNG or BMP picture that stands for the desktop captured at start
  // (with --monitors, the whole desktop: each monitor's is its rectangle).
  std::optional<std::string> DesktopPath;
  bool MonitorsGiven = false;
  // The figures' scale on every monitor, 1..4: each crowd lives on a screen
  // 1/Scale of its monitor's size and is drawn Scale times larger.
  std::int32_t Scale = 1;
};

// Where --png writes monitor `index`'s frame when it writes the primary's to
// `path`: the primary's at `path`, monitor k's with "-mk" before a ".png" at
// the end ("frame.png" -> "frame-m1.png"), or after the name.
std::string MonitorPicturePath(const std::string& path, std::size_t index);

extern const char* const kUsage;

// The widest and tallest frame --png draws: a frame is several buffers of
// 4 bytes a pixel (16384 x 16384 is 1 GB each), and nothing larger is a
// screen anyone has.
constexpr std::int32_t kMaxPictureSide = 16384;

// Why a frame of `width` x `height` (from `source`, "--size" or the
// settings) cannot be drawn, if it cannot.
std::optional<std::string> PictureSizeError(std::int32_t width, std::int32_t height, const char* source);

// Fills `options` from the arguments (argv[0] excluded); on a bad argument
// returns what is wrong, in a few words.
std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv, TraceOptions& options);

}  // namespace nupe::trace
