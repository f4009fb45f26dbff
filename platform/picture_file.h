#pragma once
// Picture files for the developer tools: PNG or BMP in, PNG out.
#include <string>

#include "platform/bitmap.h"

namespace nupe {

// Reads a PNG or BMP file into a 32-bit picture (0x00RRGGBB pixels). False,
// with the reason in `error`, when the file cannot be read or is neither.
bool LoadPictureFile(const std::string& path, TBitmap& picture, std::string* error);

// Writes a 32-bit picture (0x00RRGGBB pixels) as a PNG file. False, with the
// reason in `error`, when it cannot be written.
bool SavePicturePng(const std::string& path, const TBitmap& picture, std::string* error);

}  // namespace nupe
