#pragma once
// Shared pieces of the dialog tests: hive files read and written as text, a
// list of display modes, a synthetic sample picture and recording stand-ins
// for the colour dialog, the error display and the address opener.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "dialog/form2.h"
#include "platform/screen.h"

namespace nupe::test {

inline std::string HivePath() {
  const char* path = std::getenv("NUPE_REGISTRY");
  return path ? path : "";
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void RemoveHive() {
  std::remove(HivePath().c_str());
  std::remove((HivePath() + ".lock").c_str());
}

// A hive holding `values` (as REG_SZ texts) in the options' section.
inline void WriteHive(const std::vector<std::pair<std::string, std::string>>& values) {
  std::ofstream out(HivePath(), std::ios::binary | std::ios::trunc);
  out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n"
      << "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";
  for (const auto& [name, text] : values) out << '"' << name << "\"=\"" << text << "\"\n";
}

// The values of the options' section in file order, as "Name=text".
inline std::vector<std::string> StoredValues() {
  std::istringstream lines(ReadText(HivePath()));
  std::vector<std::string> values;
  bool inSection = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]";
      continue;
    }
    if (!inSection || line.empty()) continue;
    // "Name"="text" (REG_SZ); anything else is kept as it reads.
    const auto split = line.find("\"=\"");
    if (line.front() == '"' && split != std::string::npos && line.back() == '"') {
      values.push_back(line.substr(1, split - 1) + "=" + line.substr(split + 3, line.size() - split - 4));
    } else {
      values.push_back(line);
    }
  }
  return values;
}

inline DisplayModeSource Modes(std::vector<DisplaySetting> modes) {
  return [modes = std::move(modes)](std::uint32_t index, DisplaySetting& setting) {
    if (index >= modes.size()) return false;
    setting = modes[index];
    return true;
  };
}

// A 1920 × 1080 display that also lists 800 × 600 and 640 × 480.
inline std::vector<DisplaySetting> TypicalModes() {
  return {{1920, 1080, 32}, {1920, 1080, 32}, {1280, 1024, 32}, {1024, 768, 16},
          {800, 600, 32},   {800, 600, 16},   {640, 480, 8}};
}

// 30 × 40 in the sample's four colours: a red figure (a head and a stick),
// a green "Z", a white one-pixel ring around both on black.
inline QImage SyntheticSample() {
  QImage image(30, 40, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  for (int y = 7; y <= 14; ++y)
    for (int x = 7; x <= 14; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  for (int y = 15; y <= 37; ++y) image.setPixel(11, y, qRgb(255, 0, 0));
  for (int x = 20; x <= 26; ++x) {
    image.setPixel(x, 2, qRgb(0, 255, 0));
    image.setPixel(x, 9, qRgb(0, 255, 0));
  }
  for (int y = 3; y <= 8; ++y) image.setPixel(26 - (y - 3), y, qRgb(0, 255, 0));
  const QImage keys = image.copy();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      if (keys.pixel(x, y) != qRgb(0, 0, 0)) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < 30 && ny >= 0 && ny < 40 && keys.pixel(nx, ny) != qRgb(0, 0, 0))
            touches = true;
        }
      if (touches) image.setPixel(x, y, qRgb(255, 255, 255));
    }
  return image;
}

// The colour dialog's stand-in: answers from a script (nothing = cancel) and
// notes the colour each run started from.
struct ScriptedColorDialog {
  std::deque<std::optional<TColor>> answers;
  std::vector<TColor> startedFrom;

  ColorChooser Chooser() {
    return [this](QWidget*, TColor& color) {
      startedFrom.push_back(color);
      if (answers.empty()) return false;
      const std::optional<TColor> answer = answers.front();
      answers.pop_front();
      if (!answer) return false;
      color = *answer;
      return true;
    };
  }
};

}  // namespace nupe::test
