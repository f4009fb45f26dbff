#pragma once
// Uncompressed Windows bitmaps (BITMAPFILEHEADER + BITMAPINFOHEADER), the
// form in which the program's pictures are stored.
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
// its pixels as palette indices (or, at 24 bits, as colours).
struct BmpFile {
  int width = 0;
  int height = 0;  // positive: the file's rows run bottom-up
  int bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::vector<Rgb> palette;
  Raster indices;    // 1 and 8 bits per pixel
  RgbRaster colours; // every depth: the pixel's colour
};

// Throws std::runtime_error with a reason for anything it cannot read.
BmpFile DecodeBmp(const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace nupe::picture
