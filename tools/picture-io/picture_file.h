#pragma once
// Picture files for the developer tools: PNG or BMP in, PNG out. Needs zlib
// and nothing of any system's.
#include <string>

#include "platform/bitmap.h"

namespace nupe {

// Reads a PNG or BMP file (told apart by their first bytes) into a 32-bit
// picture (0x00RRGGBB pixels; a PNG's opacity is left out). False, with "path: reason" in `error`, when
// the file cannot be read, is neither, or is of a kind DecodePng or
// TBitmap::LoadFromBytes does not read.
bool LoadPictureFile(const std::string& path, TBitmap& picture, std::string* error);

// Writes a 32-bit picture (0x00RRGGBB pixels) as a PNG file (EncodePng).
// False, with "path: reason" in `error`, when it cannot be written.
bool SavePicturePng(const std::string& path, const TBitmap& picture, std::string* error);

}  // namespace nupe
