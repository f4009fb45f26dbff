// title-gen: paints the title picture TitlePicture (130 x 100, 8 bits of
// grey). Runs without a display.
//
//   title-gen OUT.bmp [--enlarged OUT.png]
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "bmp.h"
#include "png.h"
#include "title.h"

int main(int argc, char** argv) {
  std::string out, enlarged;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enlarged" && i + 1 < argc) {
      enlarged = argv[++i];
    } else if (out.empty() && !arg.empty() && arg[0] != '-') {
      out = arg;
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: title-gen OUT.bmp [--enlarged OUT.png]\n");
    return 2;
  }
  // Fonts need the application object, not a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QGuiApplication app(qt_argc, argv);
  try {
    const auto title = nupe::art::BuildTitle();
    nupe::picture::WriteFileBytes(out, nupe::picture::EncodeBmp8Grey(title));
    if (!enlarged.empty()) {
      // Four times, nearest pixel, as one looks at a small picture closely.
      nupe::picture::RgbRaster big(title.width * 4, title.height * 4);
      for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
          const auto g = title.at(x / 4, y / 4);
          big.at(x, y) = {g, g, g};
        }
      nupe::picture::WriteFileBytes(enlarged, nupe::picture::EncodePng(big));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "title-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
