#pragma once
// The replay's output lines, buffered: a full trace runs to tens of megabytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "crowd/figure.h"
#include "settings/settings.h"

namespace nupe::trace {

class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out) {}
  ~TraceWriter() { Flush(); }
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // "settings Count=… … W=… H=… Depth=…": the values the saver keeps as
  // loaded, in the settings table's order, then the display mode in use.
  void SettingsLine(const Settings& s, const DisplayMode& mode);
  // "f i X Y Step State Pose Event Snore ReactTime Phase".
  void FigureLine(std::int64_t frame, std::int32_t index, const Figure& f);
  // False once a write has failed.
  bool Flush();

 private:
  void Put(const char* text, std::size_t size);
  void Text(const char* text);
  void Number(std::int64_t value);
  void Color(std::uint32_t value);

  std::FILE* out_;
  char buffer_[1 << 16];
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace nupe::trace
