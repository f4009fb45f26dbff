#include "png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nupe::picture {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kPixelsPerMetre = 3937;  // 100 dots per inch
constexpr std::size_t kChunkData = 8192;         // IDAT data per chunk
constexpr int kMaxSide = 32768;

enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

std::uint32_t Get32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// What filter f predicts for byte i of a row, from the bytes to its left
// (`row`, `bpp` bytes per pixel) and above (`above`).
std::uint8_t Predict(Filter f, const std::uint8_t* row, const std::uint8_t* above, std::size_t i, std::size_t bpp) {
  const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
  switch (f) {
    case kSub: return static_cast<std::uint8_t>(a);
    case kUp: return static_cast<std::uint8_t>(b);
    case kAverage: return static_cast<std::uint8_t>((a + b) / 2);
    case kPaeth: return Paeth(a, b, c);
    default: return 0;
  }
}

// Filters one row of `n` bytes (`bpp` bytes per pixel) into `out` and
// returns the sum of its bytes read as signed, in absolute value; it stops
// early once the sum is past `least`.
template <Filter F>
std::uint64_t FilterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t bpp,
                        std::uint8_t* out, std::uint64_t least) {
  std::uint64_t sum = 0;
  auto put = [&](std::size_t i, int predicted) {
    const std::uint8_t v = static_cast<std::uint8_t>(row[i] - predicted);
    out[i] = v;
    sum += v < 128 ? v : 256 - v;
  };
  const std::size_t first = std::min(bpp, n);
  for (std::size_t i = 0; i < first; ++i) put(i, F == kUp || F == kPaeth ? above[i] : F == kAverage ? above[i] / 2 : 0);
  for (std::size_t i = first; i < n; ++i) {
    switch (F) {
      case kNone: put(i, 0); break;
      case kSub: put(i, row[i - bpp]); break;
      case kUp: put(i, above[i]); break;
      case kAverage: put(i, (row[i - bpp] + above[i]) / 2); break;
      case kPaeth: put(i, Paeth(row[i - bpp], above[i], above[i - bpp])); break;
    }
    if ((i & 63) == 0 && sum > least) break;  // worse already
  }
  return sum;
}

// The filtered rows, each led by its filter byte. Each row takes the filter
// whose bytes, read as signed, sum smallest in absolute value, the earlier
// of equals in the order none, sub, up, average, Paeth; a picture of one row
// leaves out the filters that look up, one of one column those that look
// left. These are libpng's choices.
std::vector<std::uint8_t> FilterRows(const std::vector<std::uint8_t>& rgb, int width, int height, bool& filtered) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3, bpp = 3;
  using RowFilter = std::uint64_t (*)(const std::uint8_t*, const std::uint8_t*, std::size_t, std::size_t, std::uint8_t*,
                                      std::uint64_t);
  constexpr std::array<RowFilter, 5> kFilters = {FilterRow<kNone>, FilterRow<kSub>, FilterRow<kUp>, FilterRow<kAverage>,
                                                 FilterRow<kPaeth>};
  std::array<bool, 5> tried{true, true, true, true, true};
  if (height == 1) tried[kUp] = tried[kAverage] = tried[kPaeth] = false;
  if (width == 1) tried[kSub] = tried[kAverage] = tried[kPaeth] = false;
  filtered = std::count(tried.begin(), tried.end(), true) > 1;
  std::vector<std::uint8_t> out;
  out.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  const std::vector<std::uint8_t> zeros(rowBytes, 0);
  std::vector<std::uint8_t> best(rowBytes), trial(rowBytes);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgb.data() + rowBytes * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? row - rowBytes : zeros.data();
    Filter chosen = kNone;
    std::uint64_t least = ~std::uint64_t{0};
    for (std::size_t f = 0; f < kFilters.size(); ++f) {
      if (!tried[f]) continue;
      const std::uint64_t sum = kFilters[f](row, above, rowBytes, bpp, trial.data(), least);
      if (sum < least) {
        least = sum;
        chosen = static_cast<Filter>(f);
        best.swap(trial);
      }
    }
    out.push_back(chosen);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

// zlib at its default level with a window no larger than the data needs;
// the header then names the least window that covers the data.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data, bool filtered) {
  int windowBits = 15;
  if (data.size() <= 16384) {
    std::size_t half = std::size_t{1} << (windowBits - 1);
    while (data.size() + 262 <= half) {
      half >>= 1;
      --windowBits;
    }
  }
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("PNG compression failed");
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("PNG compression failed");

  if (data.size() <= 16384 && (out[0] & 0x0F) == 8 && (out[0] & 0xF0) <= 0x70) {
    unsigned info = out[0] >> 4;
    std::size_t half = std::size_t{1} << (info + 7);
    if (data.size() <= half) {
      do {
        half >>= 1;
        --info;
      } while (info > 0 && data.size() <= half);
      out[0] = static_cast<std::uint8_t>((out[0] & 0x0F) | (info << 4));
      const unsigned level = out[1] & 0xE0u;
      out[1] = static_cast<std::uint8_t>(level + 0x1F - ((out[0] << 8) + level) % 0x1F);
    }
  }
  return out;
}

// ---- reading ----

[[noreturn]] void Refuse(const std::string& why) { throw std::runtime_error(why); }

struct Header {
  int width = 0;
  int height = 0;
  int depth = 0;
  int colourType = 0;
  int channels = 0;
};

Header ReadHeader(const std::uint8_t* d, std::size_t size) {
  if (size != 13) Refuse("damaged PNG header");
  Header h;
  const std::uint32_t width = Get32(d), height = Get32(d + 4);
  h.depth = d[8];
  h.colourType = d[9];
  if (d[10] != 0 || d[11] != 0) Refuse("unknown PNG compression or filter method");
  if (d[12] == 1) Refuse("interlaced PNG files are not supported");
  if (d[12] != 0) Refuse("unknown PNG interlace method");
  if (width == 0 || height == 0) Refuse("PNG picture of no size");
  if (width > kMaxSide || height > kMaxSide) Refuse("PNG picture larger than 32768 x 32768");
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  const int d8 = h.depth;
  switch (h.colourType) {
    case 0:
      h.channels = 1;
      if (d8 == 1 || d8 == 2 || d8 == 4 || d8 == 8 || d8 == 16) return h;
      break;
    case 2:
      h.channels = 3;
      if (d8 == 8 || d8 == 16) return h;
      break;
    case 3:
      h.channels = 1;
      if (d8 == 1 || d8 == 2 || d8 == 4 || d8 == 8) return h;
      break;
    case 4:
      h.channels = 2;
      if (d8 == 8 || d8 == 16) return h;
      break;
    case 6:
      h.channels = 4;
      if (d8 == 8 || d8 == 16) return h;
      break;
    default: Refuse("unknown PNG colour type " + std::to_string(h.colourType));
  }
  Refuse("PNG colour type " + std::to_string(h.colourType) + " cannot have " + std::to_string(d8) + "-bit samples");
}

std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& packed, std::size_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Refuse("PNG decompression failed");
  // Grown as the data comes, so that a file claiming a huge picture fails
  // before it has all the memory.
  std::vector<std::uint8_t> out(std::min<std::size_t>(expected, std::size_t{1} << 20));
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.total_out == out.size()) {
      if (out.size() == expected) {
        // All the pixels are in: the stream must end without another byte.
        std::uint8_t spare = 0;
        z.next_out = &spare;
        z.avail_out = 1;
        result = inflate(&z, Z_NO_FLUSH);
        if (z.total_out > expected) result = Z_DATA_ERROR;
        break;
      }
      out.resize(std::min(expected, out.size() * 2));
    }
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    result = inflate(&z, Z_NO_FLUSH);
  }
  const std::size_t made = z.total_out;
  inflateEnd(&z);
  if (made > expected) Refuse("PNG pixels run past the picture");
  // A stream that stops short of its end after the last pixel is let pass.
  const bool stopped = result == Z_STREAM_END || result == Z_BUF_ERROR;
  if (stopped && made == expected) return out;
  Refuse(stopped ? "truncated PNG pixels" : "damaged PNG pixels");
}

// Undoes the filters in place; `bpp` is the bytes per pixel, at least 1.
void Unfilter(std::vector<std::uint8_t>& data, std::size_t rowBytes, int height, std::size_t bpp) {
  const std::vector<std::uint8_t> zeros(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = data.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    const std::uint8_t filter = line[0];
    std::uint8_t* row = line + 1;
    const std::uint8_t* above = y > 0 ? row - (rowBytes + 1) : zeros.data();
    if (filter > kPaeth) Refuse("unknown PNG filter " + std::to_string(filter));
    for (std::size_t i = 0; i < rowBytes; ++i)
      row[i] = static_cast<std::uint8_t>(row[i] + Predict(static_cast<Filter>(filter), row, above, i, bpp));
  }
}

// What a file's chunks give, read and checked.
struct Chunks {
  Header header;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> transparency;  // the tRNS chunk
  std::vector<std::uint8_t> packed;        // the IDAT chunks' data, joined
};

Chunks ReadChunks(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    Refuse("not a PNG file");
  Chunks c;
  bool haveHeader = false;
  for (std::size_t at = 8;;) {
    if (bytes.size() - at < 12) Refuse("truncated PNG file");
    const std::uint32_t length = Get32(bytes.data() + at);
    if (length > bytes.size() - at - 12) Refuse("truncated PNG file");
    const std::uint8_t* type = bytes.data() + at + 4;
    const std::uint8_t* data = type + 4;
    const std::string name(type, type + 4);
    const uLong crc = crc32(0, type, static_cast<uInt>(length + 4));
    if (Get32(data + length) != static_cast<std::uint32_t>(crc))
      Refuse("damaged PNG file: chunk " + name + " fails its check");
    at += 12 + static_cast<std::size_t>(length);
    if (!haveHeader && name != "IHDR") Refuse("damaged PNG file: no header first");
    if (name == "IHDR") {
      if (haveHeader) Refuse("damaged PNG file: two headers");
      c.header = ReadHeader(data, length);
      haveHeader = true;
    } else if (name == "PLTE") {
      if (length % 3 != 0 || length == 0 || length > 3 * 256) Refuse("damaged PNG colour table");
      c.palette.clear();
      for (std::uint32_t i = 0; i < length; i += 3) c.palette.push_back({data[i], data[i + 1], data[i + 2]});
    } else if (name == "tRNS") {
      c.transparency.assign(data, data + length);
    } else if (name == "IDAT") {
      c.packed.insert(c.packed.end(), data, data + length);
    } else if (name == "IEND") {
      break;
    } else if ((type[0] & 0x20) == 0) {
      Refuse("unsupported PNG chunk " + name);  // one a reader must understand
    }
  }
  if (c.header.colourType == 3 && c.palette.empty()) Refuse("PNG colour table missing");
  return c;
}

// The pixels of unfiltered rows (`rowBytes` each, behind their filter byte).
RgbaRaster Pixels(const Chunks& c, const std::vector<std::uint8_t>& data, std::size_t rowBytes) {
  const Header& h = c.header;
  // The one clear grey or colour of a tRNS chunk, as raw samples.
  std::array<int, 3> clear{-1, -1, -1};
  const std::vector<std::uint8_t>& t = c.transparency;
  if (h.colourType == 0 && t.size() >= 2) clear[0] = (t[0] << 8) | t[1];
  if (h.colourType == 2 && t.size() >= 6)
    for (int k = 0; k < 3; ++k) clear[k] = (t[2 * k] << 8) | t[2 * k + 1];

  RgbaRaster out(h.width, h.height);
  const int top = (1 << std::min(h.depth, 8)) - 1;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* row = data.data() + (rowBytes + 1) * static_cast<std::size_t>(y) + 1;
    // Raw sample k of the row, and a sample in 8 bits (small ones scaled up,
    // 16-bit ones rounded).
    auto raw = [&](std::size_t k) -> int {
      if (h.depth == 16) return (row[2 * k] << 8) | row[2 * k + 1];
      if (h.depth == 8) return row[k];
      const std::size_t bit = k * static_cast<std::size_t>(h.depth);
      return (row[bit / 8] >> (8 - h.depth - static_cast<int>(bit % 8))) & top;
    };
    auto eight = [&](int v) {
      return static_cast<std::uint8_t>(h.depth == 16 ? (v * 255 + 32767) / 65535 : h.depth == 8 ? v : v * 255 / top);
    };
    for (int x = 0; x < h.width; ++x) {
      const std::size_t k = static_cast<std::size_t>(x) * h.channels;
      Rgba& p = out.at(x, y);
      if (h.colourType == 3) {
        const std::size_t index = static_cast<std::size_t>(raw(k));
        if (index >= c.palette.size()) Refuse("PNG pixel outside the colour table");
        const Rgb& e = c.palette[index];
        p = {e.r, e.g, e.b, index < t.size() ? t[index] : std::uint8_t{255}};
      } else if (h.colourType == 0 || h.colourType == 4) {
        const int v = raw(k);
        const std::uint8_t grey = eight(v);
        p = {grey, grey, grey, h.colourType == 4 ? eight(raw(k + 1)) : std::uint8_t(v == clear[0] ? 0 : 255)};
      } else {
        const int r = raw(k), g = raw(k + 1), b = raw(k + 2);
        const bool see = r == clear[0] && g == clear[1] && b == clear[2];
        p = {eight(r), eight(g), eight(b), h.colourType == 6 ? eight(raw(k + 3)) : std::uint8_t(see ? 0 : 255)};
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbRaster& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw std::runtime_error("a PNG picture needs a size");
  std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgb& c = picture.pixels[i];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  bool filtered = false;
  const std::vector<std::uint8_t> rows = FilterRows(rgb, picture.width, picture.height, filtered);
  const std::vector<std::uint8_t> packed = Compress(rows, filtered);

  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(picture.width));
  Put32(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, not interlaced
  Chunk(out, "IHDR", header.data(), header.size());
  std::vector<std::uint8_t> density;
  Put32(density, kPixelsPerMetre);
  Put32(density, kPixelsPerMetre);
  density.push_back(1);  // per metre
  Chunk(out, "pHYs", density.data(), density.size());
  for (std::size_t at = 0; at < packed.size(); at += kChunkData)
    Chunk(out, "IDAT", packed.data() + at, std::min(kChunkData, packed.size() - at));
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

std::vector<std::uint8_t> EncodePng(const RgbaRaster& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw std::runtime_error("a PNG picture needs a size");
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(picture.width * 4 + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(kNone);
    for (int x = 0; x < picture.width; ++x) {
      const Rgba& c = picture.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("PNG compression failed");
  packed.resize(packedSize);

  std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(picture.width));
  Put32(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
  Chunk(out, "IHDR", header.data(), header.size());
  Chunk(out, "IDAT", packed.data(), packed.size());
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

RgbaRaster DecodePng(const std::vector<std::uint8_t>& bytes) {
  const Chunks chunks = ReadChunks(bytes);
  const Header& h = chunks.header;
  const int bits = h.channels * h.depth;
  const std::size_t rowBytes = (static_cast<std::size_t>(h.width) * bits + 7) / 8;
  std::vector<std::uint8_t> data = Inflate(chunks.packed, (rowBytes + 1) * static_cast<std::size_t>(h.height));
  Unfilter(data, rowBytes, h.height, std::max(1, bits / 8));
  return Pixels(chunks, data, rowBytes);
}

}  // namespace nupe::picture
