#pragma once
// The command line of crowd-trace:
//   crowd-trace --size WxH --seed N --frames F [--input FILE]
//               [--png F:FILE]... [--desktop FILE]
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nupe::trace {

struct TraceOptions {
  std::int32_t ScreenWidth = 0;  // stands for the primary screen's size
  std::int32_t ScreenHeight = 0;
  std::uint32_t Seed = 0;
  std::int64_t Frames = 0;
  std::optional<std::string> InputPath;
  // Drawn frames whose back buffer is written as a PNG file, in the order given.
  std::vector<std::pair<std::int64_t, std::string>> Pictures;
  // A PNG or BMP picture that stands for the desktop captured at start.
  std::optional<std::string> DesktopPath;
};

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
std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv,
                                             TraceOptions& options);

}  // namespace nupe::trace
