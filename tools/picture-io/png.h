#pragma once
// PNG output for the pictures people look at (contact sheets, enlargements).
#include <cstdint>
#include <vector>

#include "raster.h"

namespace nupe::picture {

std::vector<std::uint8_t> EncodePng(const RgbRaster& picture);

}  // namespace nupe::picture
