#pragma once
// The program's own pictures as Windows bitmaps, through the one BMP codec
// (TBitmap's, in platform/bitmap.h): plain rows bottom-up, no compression.
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace nupe::picture {

// Two colours: a raster value of 0 is black (palette entry 0), anything else
// white (palette entry 1).
std::vector<std::uint8_t> EncodeBmp1(const Raster& bits);

// 8 bits per pixel with a palette of 256 greys, entry k being (k, k, k): the
// raster's values are the grey levels themselves.
std::vector<std::uint8_t> EncodeBmp8Grey(const Raster& greys);

// 24 bits per pixel, no palette.
std::vector<std::uint8_t> EncodeBmp24(const RgbRaster& picture);

// What a bitmap file holds, for checks: its header fields, its palette and
// its pixels as palette indices (or, above 8 bits, as colours).
struct BmpFile {
  int width = 0;
  int height = 0;
  bool top_down = false;  // rows stored from the top
  int bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::vector<Rgb> palette;
  Raster indices;     // up to 8 bits per pixel
  RgbRaster colours;  // every depth: the pixel's colour
};

// Every file the codec reads. Throws std::runtime_error with a reason for
// anything it cannot read, and for a pixel outside the palette.
BmpFile DecodeBmp(const std::vector<std::uint8_t>& bytes);

// Whole files; both throw std::runtime_error ("path: what went wrong").
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace nupe::picture
