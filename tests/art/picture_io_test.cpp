// The tools' picture files: PNG written and read back, read by Qt's reader
// too; every kind of PNG the reader takes, built here sample by sample, with
// its transparency; the files it refuses, each with its reason; and picture
// files by path.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp.h"
#include "picture_check.h"
#include "picture_file.h"
#include "png.h"

namespace nupe {
namespace {

using picture::Rgb;
using picture::Rgba;
using picture::RgbaRaster;
using picture::RgbRaster;

Rgba Opaque(const Rgb& c) { return {c.r, c.g, c.b, 255}; }

RgbRaster RandomPicture(int w, int h, int kind, std::mt19937& random) {
  RgbRaster p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto r = [&] { return static_cast<std::uint8_t>(random()); };
      switch (kind) {
        case 0: p.at(x, y) = {r(), r(), r()}; break;  // noise
        case 1: p.at(x, y) = {std::uint8_t(x * 3 + y), std::uint8_t(y * 5), std::uint8_t(x ^ y)}; break;
        default: p.at(x, y) = random() % 9 ? Rgb{10, 20, 30} : Rgb{255, 255, 255}; break;  // thin figures
      }
    }
  return p;
}

TEST(Png, PicturesComeBackAsTheyWereWrittenAndQtReadsThemAlike) {
  std::mt19937 random(11);
  const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {37, 23}, {320, 200}};
  for (const auto& s : sizes)
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + " kind " + std::to_string(kind));
      const RgbRaster picture = RandomPicture(s[0], s[1], kind, random);
      const std::vector<std::uint8_t> file = picture::EncodePng(picture);
      const RgbaRaster back = picture::DecodePng(file);
      ASSERT_EQ(back.width, picture.width);
      ASSERT_EQ(back.height, picture.height);
      int wrong = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) wrong += !(back.at(x, y) == Opaque(picture.at(x, y)));
      EXPECT_EQ(wrong, 0);
      QImage qt = QImage::fromData(
          QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())), "PNG");
      ASSERT_FALSE(qt.isNull());
      int differing = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const QRgb q = qt.pixel(x, y);
          const Rgb& c = picture.at(x, y);
          differing += qRed(q) != c.r || qGreen(q) != c.g || qBlue(q) != c.b;
        }
      EXPECT_EQ(differing, 0);
    }
}

TEST(Png, PicturesWithOpacityComeBackAsTheyWereWrittenAndQtReadsThemAlike) {
  std::mt19937 random(12);
  for (const auto& s : {std::pair{1, 1}, std::pair{5, 3}, std::pair{64, 48}}) {
    RgbaRaster picture(s.first, s.second);
    for (Rgba& p : picture.pixels)
      p = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
    const std::vector<std::uint8_t> file = picture::EncodePng(picture);
    EXPECT_TRUE(picture::DecodePng(file).pixels == picture.pixels);
    const QImage qt = QImage::fromData(
                          QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size())), "PNG")
                          .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(qt.isNull());
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const QRgb q = qt.pixel(x, y);
        const Rgba& c = picture.at(x, y);
        differing += qRed(q) != c.r || qGreen(q) != c.g || qBlue(q) != c.b || qAlpha(q) != c.a;
      }
    EXPECT_EQ(differing, 0);
  }
}

// A PNG file of the test's own making: rows of raw samples, each row with
// filter byte `filter` (the rows' bytes are given already filtered).
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void PutChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}
std::vector<std::uint8_t> Header(int w, int h, int depth, int type, int interlace = 0) {
  std::vector<std::uint8_t> ihdr;
  PutBig32(ihdr, static_cast<std::uint32_t>(w));
  PutBig32(ihdr, static_cast<std::uint32_t>(h));
  ihdr.insert(ihdr.end(), {std::uint8_t(depth), std::uint8_t(type), 0, 0, std::uint8_t(interlace)});
  return ihdr;
}

struct PngParts {
  std::vector<std::uint8_t> ihdr;
  std::vector<std::uint8_t> plte;
  std::vector<std::uint8_t> raw;        // filter bytes and rows
  std::vector<std::uint8_t> trns = {};  // written when not empty
};
std::vector<std::uint8_t> Assemble(const PngParts& p) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", p.ihdr);
  PutChunk(out, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});  // ignored
  if (!p.plte.empty()) PutChunk(out, "PLTE", p.plte);
  if (!p.trns.empty()) PutChunk(out, "tRNS", p.trns);
  // The data in two IDAT chunks, as writers may cut it anywhere.
  const std::vector<std::uint8_t> packed = Deflate(p.raw);
  const std::size_t half = packed.size() / 2;
  PutChunk(out, "IDAT", std::vector<std::uint8_t>(packed.begin(), packed.begin() + half));
  PutChunk(out, "IDAT", std::vector<std::uint8_t>(packed.begin() + half, packed.end()));
  PutChunk(out, "IEND", {});
  return out;
}

// Packs samples of `depth` bits into rows (each led by filter byte 0).
std::vector<std::uint8_t> Rows(int w, int h, int channels, int depth, const std::function<int(int, int, int)>& sample) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    std::vector<std::uint8_t> row((static_cast<std::size_t>(w) * channels * depth + 7) / 8, 0);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const int v = sample(x, y, c);
        const std::size_t k = static_cast<std::size_t>(x) * channels + c;
        if (depth == 16) {
          row[2 * k] = static_cast<std::uint8_t>(v >> 8);
          row[2 * k + 1] = static_cast<std::uint8_t>(v);
        } else if (depth == 8) {
          row[k] = static_cast<std::uint8_t>(v);
        } else {
          const std::size_t bit = k * static_cast<std::size_t>(depth);
          row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - depth - static_cast<int>(bit % 8)));
        }
      }
    raw.insert(raw.end(), row.begin(), row.end());
  }
  return raw;
}

TEST(Png, EveryKindTheReaderTakesGivesItsColours) {
  struct Kind {
    int type, depth, channels;
  };
  const Kind kinds[] = {{0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 1}, {2, 8, 3}, {2, 16, 3}, {3, 1, 1},
                        {3, 2, 1}, {3, 4, 1}, {3, 8, 1}, {4, 8, 2}, {4, 16, 2}, {6, 8, 4}, {6, 16, 4}};
  const int w = 13, h = 5;
  for (const Kind& k : kinds) {
    SCOPED_TRACE("colour type " + std::to_string(k.type) + ", " + std::to_string(k.depth) + " bits");
    const int top = (1 << k.depth) - 1;
    auto sample = [&](int x, int y, int c) { return (x * 7 + y * 31 + c * 101) * 2654435761u % (top + 1u); };
    PngParts parts{Header(w, h, k.depth, k.type), {}, Rows(w, h, k.channels, k.depth, [&](int x, int y, int c) {
                     return static_cast<int>(sample(x, y, c));
                   })};
    std::vector<Rgb> palette;
    if (k.type == 3) {
      for (int i = 0; i <= top; ++i) {
        palette.push_back({std::uint8_t(i * 37), std::uint8_t(255 - i), std::uint8_t(i * 3 + 1)});
        parts.plte.insert(parts.plte.end(), {palette.back().r, palette.back().g, palette.back().b});
      }
    }
    // Transparency: the first half of a colour table's entries get alphas,
    // and a grey or colour without alpha samples gets one clear value, that
    // of pixel (0, 0).
    std::vector<std::uint8_t> alphas;
    if (k.type == 3) {
      for (int i = 0; i <= top / 2; ++i) alphas.push_back(static_cast<std::uint8_t>(i * 17 + 3));
      parts.trns = alphas;
    } else if (k.type == 0 || k.type == 2) {
      for (int c = 0; c < k.channels; ++c) {
        const int v = static_cast<int>(sample(0, 0, c));
        parts.trns.insert(parts.trns.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
      }
    }
    const RgbaRaster got = picture::DecodePng(Assemble(parts));
    ASSERT_EQ(got.width, w);
    ASSERT_EQ(got.height, h);
    // Samples to 8 bits: small ones scaled up, 16-bit ones rounded.
    auto eight = [&](int v) {
      if (k.depth == 16) return (v * 255 + 32767) / 65535;
      return k.depth == 8 ? v : v * 255 / top;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto s = [&](int c) { return static_cast<int>(sample(x, y, c)); };
        auto clear = [&] {
          for (int c = 0; c < k.channels; ++c)
            if (s(c) != static_cast<int>(sample(0, 0, c))) return false;
          return true;
        };
        Rgba want;
        if (k.type == 3) {
          const std::size_t i = static_cast<std::size_t>(s(0));
          const Rgb& e = palette[i];
          want = {e.r, e.g, e.b, i < alphas.size() ? alphas[i] : std::uint8_t{255}};
        } else if (k.type == 0 || k.type == 4) {
          const std::uint8_t grey = std::uint8_t(eight(s(0)));
          want = {grey, grey, grey, k.type == 4 ? std::uint8_t(eight(s(1))) : std::uint8_t(clear() ? 0 : 255)};
        } else {
          want = {std::uint8_t(eight(s(0))), std::uint8_t(eight(s(1))), std::uint8_t(eight(s(2))),
                  k.type == 6 ? std::uint8_t(eight(s(3))) : std::uint8_t(clear() ? 0 : 255)};
        }
        ASSERT_EQ(got.at(x, y), want) << x << "," << y;
      }
  }
}

TEST(Png, FilesTheReaderCannotTakeAreRefusedWithTheirReason) {
  const int w = 4, h = 3;
  auto rgb = [&] {
    return PngParts{Header(w, h, 8, 2), {}, Rows(w, h, 3, 8, [](int x, int y, int c) { return x + y + c; })};
  };
  const std::vector<std::uint8_t> good = Assemble(rgb());
  ASSERT_NO_THROW(picture::DecodePng(good));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    const char* reason;  // a part of the message
  };
  std::vector<Case> cases;
  cases.push_back({"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "not a PNG"});
  cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 20), "truncated"});
  {
    std::vector<std::uint8_t> bad = good;
    bad[8 + 8 + 5] ^= 1;  // a byte of the header's data
    cases.push_back({"damaged header", bad, "fails its check"});
  }
  {
    PngParts p = rgb();
    p.ihdr[12] = 1;
    cases.push_back({"interlaced", Assemble(p), "interlaced"});
  }
  {
    PngParts p = rgb();
    p.ihdr[8] = 4;  // RGB of 4 bits
    cases.push_back({"bad depth", Assemble(p), "cannot have 4-bit samples"});
  }
  cases.push_back({"palette without table",
                   Assemble(PngParts{Header(w, h, 8, 3), {}, Rows(w, h, 1, 8, [](int, int, int) { return 0; })}),
                   "colour table missing"});
  cases.push_back(
      {"index outside the table",
       Assemble(PngParts{Header(w, h, 8, 3), {1, 2, 3, 4, 5, 6}, Rows(w, h, 1, 8, [](int x, int, int) { return x; })}),
       "outside the colour table"});
  {
    PngParts p = rgb();
    p.raw.resize(p.raw.size() - 2);
    cases.push_back({"too few pixels", Assemble(p), "truncated PNG pixels"});
  }
  {
    PngParts p = rgb();
    p.raw.push_back(0);
    cases.push_back({"too many pixels", Assemble(p), "run past"});
  }
  {
    PngParts p = rgb();
    p.raw[0] = 9;
    cases.push_back({"unknown filter", Assemble(p), "unknown PNG filter"});
  }
  cases.push_back({"too large", Assemble(PngParts{Header(40000, 1, 8, 2), {}, {}}), "larger than"});
  cases.push_back({"no size", Assemble(PngParts{Header(0, 5, 8, 2), {}, {}}), "no size"});
  {
    std::vector<std::uint8_t> bad(good.begin(), good.begin() + 8);
    PutChunk(bad, "IDAT", {1, 2, 3});
    cases.push_back({"no header first", bad, "no header first"});
  }
  {
    std::vector<std::uint8_t> bad(good.begin(), good.begin() + 8 + 25);  // signature, IHDR
    PutChunk(bad, "ZZZZ", {1});
    cases.push_back({"unknown critical chunk", bad, "unsupported PNG chunk ZZZZ"});
  }
  for (const Case& c : cases) {
    try {
      picture::DecodePng(c.file);
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(PictureFile, PngAndBmpFilesLoadAsThe32BitPictureThatWasSaved) {
  const auto dir = picture_test::ScratchFolder("picture-file");
  TBitmap picture(29, 17, pf32bit);
  std::mt19937 random(2);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 29; ++x) picture.Pixels().SetValue(x, y, random());
  std::string error;
  const std::string png = (dir / "p.png").string(), bmp = (dir / "p.bmp").string();
  ASSERT_TRUE(SavePicturePng(png, picture, &error)) << error;
  TBitmap at24 = picture;
  at24.SetPixelFormat(pf24bit);
  picture::WriteFileBytes(bmp, at24.SaveToBytes());
  for (const std::string& path : {png, bmp}) {
    TBitmap loaded;
    ASSERT_TRUE(LoadPictureFile(path, loaded, &error)) << error;
    EXPECT_EQ(loaded.PixelFormat(), pf32bit);
    EXPECT_EQ(loaded.Pixels().Bytes, picture.Pixels().Bytes) << path;
  }
  // A PNG's opacity is left out: the colours as stored.
  RgbaRaster seeThrough(2, 1);
  seeThrough.at(0, 0) = {10, 20, 30, 0};
  seeThrough.at(1, 0) = {200, 100, 50, 128};
  const std::string clear = (dir / "clear.png").string();
  picture::WriteFileBytes(clear, picture::EncodePng(seeThrough));
  TBitmap loaded;
  ASSERT_TRUE(LoadPictureFile(clear, loaded, &error)) << error;
  EXPECT_EQ(loaded.Pixels().Value(0, 0), 0x0A141Eu);
  EXPECT_EQ(loaded.Pixels().Value(1, 0), 0xC86432u);

  struct Case {
    std::string path;
    std::string contents;  // written first unless empty
    const char* reason;
  };
  const Case cases[] = {
      {(dir / "missing.png").string(), "", "cannot open"},
      {(dir / "text.png").string(), "hello", "not a PNG or BMP picture"},
      {(dir / "short.bmp").string(), "BM\x10", "not a BMP file"},
      {(dir / "short.png").string(), "\x89PNG\r\n\x1a\n", "truncated PNG file"},
  };
  for (const Case& c : cases) {
    if (!c.contents.empty()) std::ofstream(c.path, std::ios::binary) << c.contents;
    TBitmap unchanged(3, 3, pf32bit);
    EXPECT_FALSE(LoadPictureFile(c.path, unchanged, &error));
    EXPECT_EQ(error.rfind(c.path, 0), 0u) << error;  // the message starts with the file
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(unchanged.Width(), 3);
  }
  EXPECT_FALSE(SavePicturePng((dir / "no-such-folder" / "x.png").string(), picture, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(SavePicturePng((dir / "x.png").string(), at24, &error));
}

}  // namespace
}  // namespace nupe
