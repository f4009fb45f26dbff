#include "png.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nupe::picture {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

// Rows of `channels` bytes a pixel, each behind its filter byte 0, packed
// into a PNG of colour type 2 (RGB) or 6 (RGBA).
std::vector<std::uint8_t> PackPng(int width, int height, int channels, const std::vector<std::uint8_t>& raw) {
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("PNG compression failed");
  packed.resize(packed_size);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  const std::uint8_t colour_type = channels == 4 ? 6 : 2;
  header.insert(header.end(), {8, colour_type, 0, 0, 0});  // 8 bits a channel, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  if (at + 4 > in.size()) throw std::runtime_error("PNG file is cut short");
  return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) |
         (std::uint32_t{in[at + 2]} << 8) | in[at + 3];
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbRaster& picture) {
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(picture.width * 3 + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& c = picture.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b});
    }
  }
  return PackPng(picture.width, picture.height, 3, raw);
}

std::vector<std::uint8_t> EncodePng(const RgbaRaster& picture) {
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(picture.width * 4 + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < picture.width; ++x) {
      const Rgba& c = picture.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return PackPng(picture.width, picture.height, 4, raw);
}

RgbaRaster DecodePng(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
    throw std::runtime_error("not a PNG file");
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> packed;
  for (std::size_t at = 8; at < bytes.size();) {
    const std::uint32_t length = Get32(bytes, at);
    if (length > bytes.size() || at + 12 + length > bytes.size())
      throw std::runtime_error("PNG chunk runs past the end of the file");
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    const auto data = bytes.begin() + at + 8;
    if (type == "IHDR") {
      if (length != 13) throw std::runtime_error("PNG header of the wrong size");
      width = static_cast<int>(Get32(bytes, at + 8));
      height = static_cast<int>(Get32(bytes, at + 12));
      const std::uint8_t depth = data[8], colour = data[9], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || width <= 0 || height <= 0 ||
          width > 16384 || height > 16384)
        throw std::runtime_error("PNG of a kind not read here (only 8-bit RGB or RGBA)");
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (channels == 0) throw std::runtime_error("PNG file without a header");
  const std::size_t row_bytes = static_cast<std::size_t>(width) * channels + 1;
  std::vector<std::uint8_t> raw(row_bytes * height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      raw_size != raw.size())
    throw std::runtime_error("PNG pixel data does not unpack to its size");
  RgbaRaster picture(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + row_bytes * y;
    if (row[0] != 0) throw std::runtime_error("PNG row filter not read here (only filter 0)");
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 1 + static_cast<std::size_t>(x) * channels;
      picture.at(x, y) = {p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t{255}};
    }
  }
  return picture;
}

}  // namespace nupe::picture
