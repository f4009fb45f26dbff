#include "bmp.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace nupe::picture {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rows of a bitmap are padded to whole 32-bit words.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

std::vector<std::uint8_t> Headers(int width, int height, int bits, int palette_entries) {
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * palette_entries;
  const std::uint32_t image = static_cast<std::uint32_t>(RowBytes(width, bits)) * height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + image);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // bottom-up
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);  // BI_RGB
  Put32(out, image);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, palette_entries);
  Put32(out, 0);
  return out;
}

void PutPaletteEntry(std::vector<std::uint8_t>& out, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  out.push_back(b);
  out.push_back(g);
  out.push_back(r);
  out.push_back(0);
}

std::uint32_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return in[at] | (in[at + 1] << 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return Get16(in, at) | (Get16(in, at + 2) << 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp1(const Raster& bits) {
  auto out = Headers(bits.width, bits.height, 1, 2);
  PutPaletteEntry(out, 0, 0, 0);
  PutPaletteEntry(out, 255, 255, 255);
  const int row_bytes = RowBytes(bits.width, 1);
  for (int y = bits.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(row_bytes, 0);
    for (int x = 0; x < bits.width; ++x)
      if (bits.at(x, y)) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp8Grey(const Raster& greys) {
  auto out = Headers(greys.width, greys.height, 8, 256);
  for (int k = 0; k < 256; ++k) PutPaletteEntry(out, k, k, k);
  const int row_bytes = RowBytes(greys.width, 8);
  for (int y = greys.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(row_bytes, 0);
    for (int x = 0; x < greys.width; ++x) row[x] = greys.at(x, y);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp24(const RgbRaster& picture) {
  auto out = Headers(picture.width, picture.height, 24, 0);
  const int row_bytes = RowBytes(picture.width, 24);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(row_bytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& c = picture.at(x, y);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

BmpFile DecodeBmp(const std::vector<std::uint8_t>& in) {
  if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M')
    throw std::runtime_error("not a Windows bitmap");
  const std::uint32_t offset = Get32(in, 10);
  const std::uint32_t info_size = Get32(in, 14);
  if (info_size < kInfoHeaderSize) throw std::runtime_error("unsupported bitmap header");
  BmpFile f;
  f.width = static_cast<std::int32_t>(Get32(in, 18));
  f.height = static_cast<std::int32_t>(Get32(in, 22));
  f.bits_per_pixel = static_cast<int>(Get16(in, 28));
  f.compression = Get32(in, 30);
  if (f.width <= 0 || f.height <= 0) throw std::runtime_error("unsupported bitmap size");
  if (f.compression != 0) throw std::runtime_error("compressed bitmap");
  if (f.bits_per_pixel != 1 && f.bits_per_pixel != 8 && f.bits_per_pixel != 24)
    throw std::runtime_error("unsupported bit depth");
  if (f.bits_per_pixel <= 8) {
    std::uint32_t entries = Get32(in, 46);
    if (entries == 0) entries = 1u << f.bits_per_pixel;
    const std::size_t at = kFileHeaderSize + info_size;
    if (at + 4 * entries > in.size()) throw std::runtime_error("truncated palette");
    for (std::uint32_t k = 0; k < entries; ++k)
      f.palette.push_back({in[at + 4 * k + 2], in[at + 4 * k + 1], in[at + 4 * k]});
  }
  const int row_bytes = RowBytes(f.width, f.bits_per_pixel);
  if (offset + static_cast<std::size_t>(row_bytes) * f.height > in.size())
    throw std::runtime_error("truncated pixels");
  f.indices = Raster(f.width, f.height);
  f.colours = RgbRaster(f.width, f.height);
  for (int y = 0; y < f.height; ++y) {
    const std::size_t row = offset + static_cast<std::size_t>(f.height - 1 - y) * row_bytes;
    for (int x = 0; x < f.width; ++x) {
      if (f.bits_per_pixel == 24) {
        f.colours.at(x, y) = {in[row + 3 * x + 2], in[row + 3 * x + 1], in[row + 3 * x]};
        continue;
      }
      const int index = f.bits_per_pixel == 1 ? (in[row + x / 8] >> (7 - x % 8)) & 1 : in[row + x];
      if (static_cast<std::size_t>(index) >= f.palette.size())
        throw std::runtime_error("pixel outside the palette");
      f.indices.at(x, y) = static_cast<std::uint8_t>(index);
      f.colours.at(x, y) = f.palette[index];
    }
  }
  return f;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace nupe::picture
