// Picture files for the developer tools on Windows: BMP in; PNG is read and
// written by the tools' own picture code.
#include "platform/picture_file.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace nupe {

bool LoadPictureFile(const std::string& path, TBitmap& picture, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  TBitmap result;
  std::string why;
  if (!result.LoadFromBytes(bytes, &why)) {
    if (error) *error = path + ": not a BMP picture (" + why + ")";
    return false;
  }
  result.SetPixelFormat(pf32bit);
  picture = std::move(result);
  return true;
}

bool SavePicturePng(const std::string& path, const TBitmap&, std::string* error) {
  if (error) *error = path + ": PNG pictures are not written by this build";
  return false;
}

}  // namespace nupe
