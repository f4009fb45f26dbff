#include "dialog/mode_list.h"

#include <cstdio>

namespace nupe {

std::string FormatModeLine(std::int32_t width, std::int32_t height, std::int32_t depth) {
  char text[64];
  std::snprintf(text, sizeof text, "%4d x %4d  %2dbit", static_cast<int>(width), static_cast<int>(height),
                static_cast<int>(depth));
  return text;
}

std::string ModeLineColumns(std::string_view line, std::size_t first, std::size_t last) {
  if (first == 0 || last < first || first > line.size()) return {};
  return std::string(line.substr(first - 1, last - first + 1));
}

namespace {

bool FitsColumns(const DisplaySetting& mode) {
  return mode.Width >= 0 && mode.Width <= 9999 && mode.Height >= 0 && mode.Height <= 9999 && mode.BitsPerPixel <= 99;
}

}  // namespace

std::vector<std::string> ListDisplayModes(const DisplayModeSource& source) {
  std::vector<std::string> lines;
  std::string previous;
  for (const DisplaySetting& mode : source ? source() : std::vector<DisplaySetting>{}) {
    std::string line = FormatModeLine(mode.Width, mode.Height, mode.BitsPerPixel);
    if (line != previous && mode.BitsPerPixel >= 8 && FitsColumns(mode)) lines.push_back(line);
    previous = std::move(line);
  }
  // A mode left out between two equal ones leaves them next to each other.
  for (std::size_t i = 0; i < lines.size();) {
    const std::string next = i + 1 < lines.size() ? lines[i + 1] : std::string();
    if (next == lines[i]) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return lines;
}

}  // namespace nupe
