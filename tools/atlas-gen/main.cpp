// atlas-gen: draws the sprite atlas BmpA from the poses in poses.cpp and the
// snore glyph in snore.cpp.
//
//   atlas-gen OUT.bmp [--sheet SHEET.png] [--snore-sheet SNORE.png]
//
// The sheets are enlargements for looking at the poses while tuning them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "atlas.h"
#include "bmp.h"
#include "contact_sheet.h"
#include "png.h"

int main(int argc, char** argv) {
  std::string out, sheet, snore;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sheet" && i + 1 < argc) {
      sheet = argv[++i];
    } else if (arg == "--snore-sheet" && i + 1 < argc) {
      snore = argv[++i];
    } else if (out.empty() && !arg.empty() && arg[0] != '-') {
      out = arg;
    } else {
      std::fprintf(stderr, "usage: atlas-gen OUT.bmp [--sheet SHEET.png] [--snore-sheet SNORE.png]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: atlas-gen OUT.bmp [--sheet SHEET.png] [--snore-sheet SNORE.png]\n");
    return 2;
  }
  try {
    std::vector<std::string> problems;
    const auto atlas = nupe::art::BuildAtlas(problems);
    if (!sheet.empty()) nupe::picture::WriteFileBytes(sheet, nupe::picture::EncodePng(nupe::art::ContactSheet(atlas)));
    if (!snore.empty()) nupe::picture::WriteFileBytes(snore, nupe::picture::EncodePng(nupe::art::SnoreSheet(atlas)));
    if (!problems.empty()) {
      for (const std::string& p : problems) std::fprintf(stderr, "atlas-gen: %s\n", p.c_str());
      std::fprintf(stderr, "atlas-gen: %s not written\n", out.c_str());
      return 1;
    }
    nupe::picture::WriteFileBytes(out, nupe::picture::EncodeBmp1(atlas));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "atlas-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
