/*
 * Moves pictures between files and 32-bit bitmaps. Loading takes in the whole file, picks a
 * decoder by its first bytes and assigns the caller's picture last, so a failed load leaves it as
 * it was. Saving narrows the pixels to RGB, encodes them in memory and only then writes. The
 * std::runtime_errors of the file and PNG calls become false plus a message, with the path put in
 * front where the thrown text lacks it.
 */
#include "picture_file.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "bmp.h"
#include "png.h"

namespace nupe {

namespace {

// Gives back false so that a caller can report and leave in one statement; a null `error` drops
// the reason.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The size test comes first, so a file shorter than `head` is never read past its end.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> head) {
  return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

}  // namespace

bool LoadPictureFile(const std::string& path, TBitmap& picture, std::string* error) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = picture::ReadFileBytes(path);
  } catch (const std::runtime_error& e) {
    return Fail(error, e.what());
  }
  if (StartsWith(bytes, {'B', 'M'})) {
    TBitmap result;
    std::string why;
    if (!result.LoadFromBytes(bytes, &why)) return Fail(error, path + ": " + why);
    result.SetPixelFormat(pf32bit);
    picture = std::move(result);
    return true;
  }
  // Four of the eight signature bytes are enough to choose the decoder; DecodePng compares all
  // eight.
  if (!StartsWith(bytes, {0x89, 'P', 'N', 'G'})) return Fail(error, path + ": not a PNG or BMP picture");
  picture::RgbaRaster decoded;
  try {
    decoded = picture::DecodePng(bytes);
  } catch (const std::runtime_error& e) {
    return Fail(error, path + ": " + e.what());
  }
  TBitmap result(decoded.width, decoded.height, pf32bit);
  for (int y = 0; y < decoded.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(result.ScanLine(y));
    for (int x = 0; x < decoded.width; ++x) {
      const picture::Rgba& c = decoded.at(x, y);  // opacity left out
      // For example, r 0x12, g 0x34, b 0x56 become 0x00123456.
      row[x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  picture = std::move(result);
  return true;
}

bool SavePicturePng(const std::string& path, const TBitmap& picture, std::string* error) {
  if (picture.PixelFormat() != pf32bit) return Fail(error, path + ": only 32-bit pictures are written");
  picture::RgbRaster rgb(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.ScanLine(y));
    for (int x = 0; x < picture.Width(); ++x)
      rgb.at(x, y) = {static_cast<std::uint8_t>(row[x] >> 16), static_cast<std::uint8_t>(row[x] >> 8),
                      static_cast<std::uint8_t>(row[x])};
  }
  std::vector<std::uint8_t> file;
  try {
    file = picture::EncodePng(rgb);
  } catch (const std::runtime_error& e) {
    return Fail(error, path + ": " + e.what());
  }
  try {
    picture::WriteFileBytes(path, file);
  } catch (const std::runtime_error& e) {
    return Fail(error, e.what());  // names the file
  }
  return true;
}

}  // namespace nupe
