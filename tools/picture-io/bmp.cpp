#include "bmp.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/bitmap.h"

namespace nupe::picture {
namespace {

std::uint32_t Value(const Rgb& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

Rgb Colour(COLORREF c) {
  return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)};
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp1(const Raster& bits) {
  TBitmap picture(bits.width, bits.height, pf1bit);  // black, white
  for (int y = 0; y < bits.height; ++y)
    for (int x = 0; x < bits.width; ++x) picture.Pixels().SetValue(x, y, bits.at(x, y) ? 1 : 0);
  return picture.SaveToBytes();
}

std::vector<std::uint8_t> EncodeBmp8Grey(const Raster& greys) {
  TBitmap picture(greys.width, greys.height, pf8bit);
  std::vector<COLORREF> ramp(256);
  for (std::uint32_t k = 0; k < 256; ++k) ramp[k] = k * 0x010101u;
  picture.SetPalette(ramp);
  for (int y = 0; y < greys.height; ++y)
    for (int x = 0; x < greys.width; ++x) picture.Pixels().SetValue(x, y, greys.at(x, y));
  return picture.SaveToBytes();
}

std::vector<std::uint8_t> EncodeBmp24(const RgbRaster& picture) {
  TBitmap out(picture.width, picture.height, pf24bit);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) out.Pixels().SetValue(x, y, Value(picture.at(x, y)));
  return out.SaveToBytes();
}

BmpFile DecodeBmp(const std::vector<std::uint8_t>& in) {
  BmpHeader header;
  TBitmap picture;
  std::string error;
  if (!ReadBmpHeader(in, header, &error) || !picture.LoadFromBytes(in, &error)) throw std::runtime_error(error);
  BmpFile f;
  f.width = header.Width;
  f.height = header.Height;
  f.top_down = header.TopDown;
  f.bits_per_pixel = header.BitCount;
  f.compression = header.Compression;
  for (COLORREF c : picture.Palette()) f.palette.push_back(Colour(c));
  const PixelBuffer& pixels = picture.Pixels();
  f.colours = RgbRaster(f.width, f.height);
  if (f.bits_per_pixel <= 8) f.indices = Raster(f.width, f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const std::uint32_t v = pixels.Value(x, y);
      if (f.bits_per_pixel > 8) {
        f.colours.at(x, y) = Colour(pixels.ColorOf(v));
        continue;
      }
      if (v >= f.palette.size()) throw std::runtime_error("pixel outside the palette");
      f.indices.at(x, y) = static_cast<std::uint8_t>(v);
      f.colours.at(x, y) = f.palette[v];
    }
  return f;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error(path + ": cannot read");
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace nupe::picture
