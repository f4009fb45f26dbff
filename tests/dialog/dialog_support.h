#pragma once
// Shared pieces of the dialog tests: hive files read and written as text, a
// list of display modes, a synthetic sample picture, pixels of pictures and recording stand-ins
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

#include "dialog/settings_dialog.h"
#include "platform/bitmap.h"
#include "platform/display.h"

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

// A hive whose options' section holds `lines` as the file writes them
// ("\"Name\"=\"text\"", "\"Name\"=dword:00000001", ...).
inline void WriteHiveLines(const std::vector<std::string>& lines) {
  std::ofstream out(HivePath(), std::ios::binary | std::ios::trunc);
  out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek]\n\n"
      << "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n";
  for (const std::string& line : lines) out << line << '\n';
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
  return [modes = std::move(modes)] { return modes; };
}

// A 1920 × 1080 display that also lists 800 × 600 and 640 × 480.
inline std::vector<DisplaySetting> TypicalModes() {
  return {{1920, 1080, 32}, {1920, 1080, 32}, {1280, 1024, 32}, {1024, 768, 16},
          {800, 600, 32},   {800, 600, 16},   {640, 480, 8}};
}

// 30 × 40 in the sample's four colours: a red figure (a head and a stick),
// a green "Z", a white one-pixel ring around both on black.
inline TBitmap SyntheticSample() {
  constexpr TColor kBlack = 0x00000000, kRed = 0x000000FF, kGreen = 0x0000FF00, kWhite = 0x00FFFFFF;
  TBitmap image(30, 40, pf24bit);
  TCanvas& canvas = image.Canvas();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) canvas.SetPixel(x, y, kBlack);
  for (int y = 7; y <= 14; ++y)
    for (int x = 7; x <= 14; ++x) canvas.SetPixel(x, y, kRed);
  for (int y = 15; y <= 37; ++y) canvas.SetPixel(11, y, kRed);
  for (int x = 20; x <= 26; ++x) {
    canvas.SetPixel(x, 2, kGreen);
    canvas.SetPixel(x, 9, kGreen);
  }
  for (int y = 3; y <= 8; ++y) canvas.SetPixel(26 - (y - 3), y, kGreen);
  const TBitmap keys = image;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) {
      if (keys.Canvas().Pixel(x, y) != kBlack) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < 30 && ny >= 0 && ny < 40 && keys.Canvas().Pixel(nx, ny) != kBlack) touches = true;
        }
      if (touches) canvas.SetPixel(x, y, kWhite);
    }
  return image;
}

// A pixel as TColor (0x00BBGGRR), of a Qt picture or of one of ours.
inline TColor PixelColor(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return static_cast<TColor>(qRed(p)) | static_cast<TColor>(qGreen(p)) << 8 | static_cast<TColor>(qBlue(p)) << 16;
}
inline TColor PixelColor(const TBitmap& picture, int x, int y) { return picture.Canvas().Pixel(x, y); }

inline QSize PictureSize(const QImage& image) { return image.size(); }
inline QSize PictureSize(const TBitmap& picture) { return QSize(picture.Width(), picture.Height()); }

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
