#include "trace_writer.h"

#include <charconv>
#include <cstring>
#include <variant>

#include "settings/settings_table.h"

namespace nupe::trace {

void TraceWriter::Put(const char* text, std::size_t size) {
  if (used_ + size > kBufferSize) Flush();
  std::memcpy(buffer_.get() + used_, text, size);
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
  Text("settings");
  for (const SettingRow& row : kSettingsTable) {
    if (std::holds_alternative<std::monostate>(row.Field)) continue;
    Text(" ");
    Text(row.Name);
    Text("=");
    const SettingValue value = GetSetting(s, row);
    if (row.Form == SettingForm::Color) {
      Color(static_cast<std::uint32_t>(value));
    } else {
      Number(value);
    }
  }
  Text(" W=");
  Number(mode.W);
  Text(" H=");
  Number(mode.H);
  Text(" Depth=");
  Number(mode.Depth);
  Text("\n");
}

void TraceWriter::MonitorLine(std::size_t monitor, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  Text("monitor ");
  Number(static_cast<std::int64_t>(monitor));
  Text(" X=");
  Number(x);
  Text(" Y=");
  Number(y);
  Text(" W=");
  Number(w);
  Text(" H=");
  Number(h);
  Text("\n");
}

void TraceWriter::FigureLine(std::int64_t frame, std::int32_t index, const Figure& f, std::size_t monitor) {
  char line[256];
  char* p = line;
  char* const end = line + sizeof line - 1;  // room for the separator after each field
  const auto number = [&](std::int64_t value) {
    p = std::to_chars(p, end, value).ptr;
    *p++ = ' ';
  };
  if (monitor > 0) {
    *p++ = 'm';
    number(static_cast<std::int64_t>(monitor));
  }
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
    failed_ = std::fwrite(buffer_.get(), 1, used_, out_) != used_;
  }
  used_ = 0;
  if (!failed_) failed_ = std::fflush(out_) != 0;
  return !failed_;
}

}  // namespace nupe::trace
