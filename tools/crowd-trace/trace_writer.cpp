#include "trace_writer.h"

#include <charconv>
#include <cstring>

namespace nupe::trace {

void TraceWriter::Put(const char* text, std::size_t size) {
  if (used_ + size > sizeof buffer_) Flush();
  std::memcpy(buffer_ + used_, text, size);
  used_ += size;
}

void TraceWriter::Text(const char* text) { Put(text, std::strlen(text)); }

void TraceWriter::Number(std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Put(digits, static_cast<std::size_t>(end - digits));
}

void TraceWriter::Color(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  Text(text);
}

void TraceWriter::SettingsLine(const Settings& s, const DisplayMode& mode) {
  const auto field = [this](const char* name, std::int64_t value) {
    Text(name);
    Number(value);
  };
  const auto color = [this](const char* name, std::uint32_t value) {
    Text(name);
    Color(value);
  };
  field("settings Count=", s.Count);
  field(" Speed=", s.Speed);
  field(" Houkou=", s.Houkou);
  field(" Jishin=", s.Jishin);
  field(" Korobu=", s.Korobu);
  color(" NupeColor=", s.NupeColor);
  color(" IbikiColor=", s.IbikiColor);
  field(" Fuchi=", s.Fuchi);
  color(" FuchiColor=", s.FuchiColor);
  color(" BackColor=", s.BackColor);
  field(" Desktop=", s.Desktop);
  field(" NowMode=", s.NowMode);
  field(" D_Width=", s.D_Width);
  field(" D_Height=", s.D_Height);
  field(" D_Bit=", s.D_Bit);
  field(" W=", mode.W);
  field(" H=", mode.H);
  field(" Depth=", mode.Depth);
  Text("\n");
}

void TraceWriter::FigureLine(std::int64_t frame, std::int32_t index, const Figure& f) {
  char line[256];
  char* p = line;
  char* const end = line + sizeof line - 1;  // room for the separator after each field
  const auto number = [&](std::int64_t value) {
    p = std::to_chars(p, end, value).ptr;
    *p++ = ' ';
  };
  number(frame);
  number(index);
  number(f.X);
  number(f.Y);
  number(f.Step);
  number(f.State);
  number(f.Pose);
  number(f.Event);
  number(f.Snore);
  number(f.ReactTime);
  // The same digits as printf's "%.17g": enough to tell every double apart.
  p = std::to_chars(p, end, f.Phase, std::chars_format::general, 17).ptr;
  *p++ = '\n';
  Put(line, static_cast<std::size_t>(p - line));
}

bool TraceWriter::Flush() {
  if (used_ > 0 && !failed_) {
    failed_ = std::fwrite(buffer_, 1, used_, out_) != used_;
  }
  used_ = 0;
  if (!failed_) failed_ = std::fflush(out_) != 0;
  return !failed_;
}

}  // namespace nupe::trace
