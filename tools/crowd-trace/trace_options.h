#pragma once
// The command line of crowd-trace:
//   crowd-trace --size WxH --seed N --frames F [--input FILE]
#include <cstdint>
#include <optional>
#include <string>

namespace nupe::trace {

struct TraceOptions {
  std::int32_t ScreenWidth = 0;  // stands for the primary screen's size
  std::int32_t ScreenHeight = 0;
  std::uint32_t Seed = 0;
  std::int64_t Frames = 0;
  std::optional<std::string> InputPath;
};

extern const char* const kUsage;

// Fills `options` from the arguments (argv[0] excluded); on a bad argument
// returns what is wrong, in a few words.
std::optional<std::string> ParseTraceOptions(int argc, const char* const* argv,
                                             TraceOptions& options);

}  // namespace nupe::trace
