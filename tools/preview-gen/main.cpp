// preview-gen: draws the dialog's sample figure BmpB.
//
//   preview-gen OUT.bmp [--enlarged OUT.png]
#include <cstdio>
#include <exception>
#include <string>

#include "bmp.h"
#include "png.h"
#include "preview.h"

// Writes the sample picture as a 24-bit BMP and, on request, an enlarged PNG. Unusable arguments
// lead to the usage text and exit code 2, an exception to code 1.
int main(int argc, char** argv) {
  std::string out, enlarged;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--enlarged" && i + 1 < argc) {
      enlarged = argv[++i];
    } else if (out.empty() && !arg.empty() && arg[0] != '-') {
      out = arg;
    } else {
      // Drops a path already taken, so a second path or an --enlarged without a value still ends
      // in the usage text.
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: preview-gen OUT.bmp [--enlarged OUT.png]\n");
    return 2;
  }
  try {
    const auto picture = nupe::art::BuildPreview();
    nupe::picture::WriteFileBytes(out, nupe::picture::EncodeBmp24(picture));
    if (!enlarged.empty()) {
      // Eight times, as one looks at a sample of 30 x 40.
      nupe::picture::RgbRaster big(picture.width * 8, picture.height * 8);
      // Integer division repeats pixels: columns 8 to 15 read source column 1.
      for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.at(x, y) = picture.at(x / 8, y / 8);
      nupe::picture::WriteFileBytes(enlarged, nupe::picture::EncodePng(big));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "preview-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
