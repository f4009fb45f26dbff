#pragma once
// PNG output for the pictures people look at (contact sheets, enlargements)
// and for the icons, which keep an alpha channel.
#include <cstdint>
#include <vector>

#include "raster.h"

namespace nupe::picture {

std::vector<std::uint8_t> EncodePng(const RgbRaster& picture);
std::vector<std::uint8_t> EncodePng(const RgbaRaster& picture);

// Reads back what EncodePng writes: 8-bit RGB or RGBA, not interlaced, rows
// with filter type 0 (RGB comes back opaque). Anything else throws.
RgbaRaster DecodePng(const std::vector<std::uint8_t>& bytes);

}  // namespace nupe::picture
