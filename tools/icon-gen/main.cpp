// icon-gen: draws the program's icon, scalable and at every PNG size.
//
//   icon-gen OUT_DIR [--sheet OUT.png]
//
// Writes OUT_DIR/nupe.svg and OUT_DIR/nupe-<size>.png for each size; the
// sheet shows every size side by side, each also enlarged to 256 pixels
// (nearest neighbour) so that small sizes can be judged pixel by pixel.
#include <cstdio>
#include <exception>
#include <string>

#include "bmp.h"
#include "icon.h"
#include "png.h"

namespace {

using nupe::picture::Rgb;
using nupe::picture::RgbaRaster;
using nupe::picture::RgbRaster;

void Paste(RgbRaster& sheet, const RgbaRaster& icon, int left, int top, int zoom, Rgb ground) {
  for (int y = 0; y < icon.height * zoom; ++y)
    for (int x = 0; x < icon.width * zoom; ++x) {
      const auto& c = icon.at(x / zoom, y / zoom);
      auto mix = [&](std::uint8_t s, std::uint8_t g) {
        return static_cast<std::uint8_t>((s * c.a + g * (255 - c.a) + 127) / 255);
      };
      sheet.set(left + x, top + y, {mix(c.r, ground.r), mix(c.g, ground.g), mix(c.b, ground.b)});
    }
}

// Top row: each size as it is, on light and on dark ground. Bottom row:
// each size enlarged to 256 pixels.
RgbRaster Sheet() {
  const auto& sizes = nupe::art::IconSizes();
  const int gap = 16, cell = 256;
  RgbRaster sheet(gap + static_cast<int>(sizes.size()) * (cell + gap), gap * 4 + cell * 3, {200, 200, 200});
  int left = gap;
  for (int size : sizes) {
    const RgbaRaster icon = nupe::art::RenderIcon(nupe::art::BuildIconArt(size), size);
    Paste(sheet, icon, left, gap, 1, {200, 200, 200});
    Paste(sheet, icon, left, gap * 2 + cell, 1, {40, 40, 40});
    Paste(sheet, icon, left, gap * 3 + cell * 2, cell / size, {200, 200, 200});
    left += cell + gap;
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sheet" && i + 1 < argc) {
      sheet = argv[++i];
    } else if (dir.empty() && !arg.empty() && arg[0] != '-') {
      dir = arg;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: icon-gen OUT_DIR [--sheet OUT.png]\n");
    return 2;
  }
  try {
    const std::string svg = nupe::art::IconSvg(nupe::art::BuildIconArt());
    nupe::picture::WriteFileBytes(dir + "/nupe.svg", std::vector<std::uint8_t>(svg.begin(), svg.end()));
    for (int size : nupe::art::IconSizes())
      nupe::picture::WriteFileBytes(
          dir + "/nupe-" + std::to_string(size) + ".png",
          nupe::picture::EncodePng(nupe::art::RenderIcon(nupe::art::BuildIconArt(size), size)));
    if (!sheet.empty()) nupe::picture::WriteFileBytes(sheet, nupe::picture::EncodePng(Sheet()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icon-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
