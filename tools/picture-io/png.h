#pragma once
// PNG files over zlib: 8-bit RGB and RGBA out, for the pictures people look
// at (frames, contact sheets, enlargements) and the icons; the common kinds
// in, for pictures given to the tools (a desktop to draw the crowd over) and
// for comparing pictures by their pixels.
#include <cstdint>
#include <vector>

#include "raster.h"

namespace nupe::picture {

// 8-bit RGB, not interlaced, with a pHYs chunk of 100 dots per inch. Each
// row is filtered, and the data compressed and cut into IDAT chunks, the
// way libpng does with its default settings, so that a picture gives the
// same file as ever.
std::vector<std::uint8_t> EncodePng(const RgbRaster& picture);

// 8-bit RGBA, not interlaced, the rows unfiltered and packed by zlib at its
// best compression into one IDAT chunk, as the icons' files have always
// been.
std::vector<std::uint8_t> EncodePng(const RgbaRaster& picture);

// Reads a PNG file that is not interlaced: grey, grey with alpha, RGB, RGBA
// at 8 or 16 bits per sample, grey of 1, 2 or 4 bits, and colour tables of
// 1 to 8 bits. Pixels come with their opacity: the alpha samples, the tRNS
// chunk's (a colour table's alphas, or the one clear grey or colour), or
// else opaque. 16-bit samples are rounded to 8 bits. Throws
// std::runtime_error with the reason for anything else, a damaged file, or
// a picture larger than 32768 × 32768.
RgbaRaster DecodePng(const std::vector<std::uint8_t>& bytes);

}  // namespace nupe::picture
