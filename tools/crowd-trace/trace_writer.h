#pragma once
// The replay's output lines, buffered: a full trace runs to tens of megabytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "crowd/figure.h"
#include "settings/settings.h"

namespace nupe::trace {

class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out), buffer_(new char[kBufferSize]) {}
  ~TraceWriter() { Flush(); }
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // "settings Count=… … W=… H=… Depth=…": the values the saver keeps as
  // loaded, in the settings table's order, then the display mode in use.
  void SettingsLine(const Settings& s, const DisplayMode& mode);
  // "monitor k X=… Y=… W=… H=…": a monitor beside the primary (k from 1).
  void MonitorLine(std::size_t monitor, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  // "f i X Y Step State Pose Event Snore ReactTime Phase" for the primary's
  // crowd; a further monitor's lines start with "mk " (k from 1).
  void FigureLine(std::int64_t frame, std::int32_t index, const Figure& f, std::size_t monitor = 0);
  // False once a write has failed.
  bool Flush();

 private:
  void Put(const char* text, std::size_t size);
  void Text(const char* text);
  void Number(std::int64_t value);
  void Color(std::uint32_t value);

  static constexpr std::size_t kBufferSize = 1 << 16;

  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;  // on the heap, so the writer can live on a small stack
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace nupe::trace
