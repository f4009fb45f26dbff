#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace nupe {
namespace {

TEST(Bitmap, ColoursGoThroughTheFormat) {
  struct Case {
    TPixelFormat format;
    COLORREF written;
    COLORREF read;
    std::uint32_t value;
  };
  const Case cases[] = {
      {pf32bit, 0x00123456, 0x00123456, 0x563412},
      {pf24bit, 0x00123456, 0x00123456, 0x563412},
      {pf16bit, 0x00070307, 0x00000000, 0},       // too dark for 5-6-5: stored as 0
      {pf16bit, 0x00080408, 0x00080408, 0x0821},  // the first step up is not
      {pf16bit, 0x00FFFFFF, 0x00FFFFFF, 0xFFFF},
      {pf15bit, 0x00FFFFFF, 0x00FFFFFF, 0x7FFF},
      {pf15bit, 0x00000700, 0x00000000, 0},
      {pf1bit, 0x00C0C0C0, 0x00FFFFFF, 1},
      {pf1bit, 0x00303030, 0x00000000, 0},
      {pf4bit, 0x000000FF, 0x000000FF, 9},
      {pf8bit, 0x00FFFFFF, 0x00FFFFFF, 255},
      {pf32bit, 0x80FFFFFF, 0x00FFFFFF, 0xFFFFFF},  // the top byte is never stored
  };
  for (const Case& c : cases) {
    TBitmap b(3, 2, c.format);
    b.Canvas().SetPixel(2, 1, c.written);
    EXPECT_EQ(b.Canvas().Pixel(2, 1), c.read) << c.format << " " << std::hex << c.written;
    EXPECT_EQ(GetPixelValue(b.Canvas().Handle(), 2, 1), c.value) << c.format << " " << std::hex << c.written;
    EXPECT_EQ(b.Canvas().Pixel(0, 0), 0u);
  }
  TBitmap b(2, 2, pf32bit);
  EXPECT_EQ(b.Canvas().Pixel(2, 0), CLR_INVALID);
  b.Canvas().SetPixel(-1, 0, 0xFF);  // ignored
}

TEST(Bitmap, RasterOperationsCombinePixelValues) {
  struct Case {
    std::uint32_t rop;
    COLORREF expected;
  };
  const Case cases[] = {
      {SRCCOPY, 0x00F00F0F}, {SRCPAINT, 0x00F0FF0F}, {SRCINVERT, 0x00F0F000}, {SRCAND, 0x00F00F0F & 0x0000FF0F}};
  for (const Case& c : cases) {
    TBitmap dest(4, 4, pf32bit), source(4, 4, pf32bit);
    dest.Canvas().Brush.Color = 0x0000FF0F;
    dest.Canvas().FillRect({0, 0, 4, 4});
    source.Canvas().Brush.Color = 0x00F00F0F;
    source.Canvas().FillRect({0, 0, 4, 4});
    dest.Canvas().CopyMode = c.rop;
    dest.Canvas().CopyRect({1, 1, 3, 3}, source.Canvas(), {0, 0, 2, 2});
    EXPECT_EQ(dest.Canvas().Pixel(1, 2), c.expected) << std::hex << c.rop;
    EXPECT_EQ(dest.Canvas().Pixel(0, 0), 0x0000FF0Fu);
    EXPECT_EQ(dest.Canvas().Pixel(3, 3), 0x0000FF0Fu);
  }
}

TEST(Bitmap, MonochromeSourcesCopyAsTheirColours) {
  // A colour table in either order: white is white.
  for (const bool whiteFirst : {false, true}) {
    TBitmap mono(8, 1, pf1bit);
    const COLORREF table[2] = {whiteFirst ? 0xFFFFFFu : 0u, whiteFirst ? 0u : 0xFFFFFFu};
    mono.SetPalette(table);
    mono.Canvas().Brush.Color = 0;
    mono.Canvas().FillRect({0, 0, 8, 1});
    mono.Canvas().SetPixel(3, 0, 0xFFFFFF);
    for (TPixelFormat f : {pf16bit, pf24bit, pf32bit}) {
      TBitmap dest(8, 1, f);
      dest.Canvas().CopyMode = SRCPAINT;
      dest.Canvas().CopyRect({0, 0, 8, 1}, mono.Canvas(), {0, 0, 8, 1});
      EXPECT_EQ(dest.Canvas().Pixel(3, 0), 0xFFFFFFu);
      EXPECT_EQ(dest.Canvas().Pixel(4, 0), 0u);
    }
  }
}

TEST(Bitmap, BrushCopyReplacesOneColourAndCopiesTheRest) {
  TBitmap source(3, 1, pf32bit);
  source.Canvas().SetPixel(0, 0, 0xFFFFFF);
  source.Canvas().SetPixel(1, 0, 0x000000);
  source.Canvas().SetPixel(2, 0, 0x123456);
  TBitmap dest(3, 1, pf16bit);
  dest.Canvas().Brush.Color = 0xFFFFFF;
  dest.Canvas().FillRect({0, 0, 3, 1});
  dest.Canvas().CopyMode = SRCPAINT;  // BrushCopy replaces whatever the mode
  dest.Canvas().Brush.Color = 0x0000F8;
  dest.Canvas().BrushCopy({0, 0, 3, 1}, source, {0, 0, 3, 1}, 0xFFFFFF);
  EXPECT_EQ(dest.Canvas().Pixel(0, 0), 0x0000FFu);  // 5 bits of red, widened
  EXPECT_EQ(dest.Canvas().Pixel(1, 0), 0u);
  EXPECT_EQ(dest.Canvas().Pixel(2, 0), dest.Pixels().ColorOf(dest.Pixels().ValueOf(0x123456)));
}

TEST(Bitmap, StretchBltTakesTheNearestPixel) {
  TBitmap source(2, 2, pf32bit);
  source.Canvas().SetPixel(0, 0, 1);
  source.Canvas().SetPixel(1, 0, 2);
  source.Canvas().SetPixel(0, 1, 3);
  source.Canvas().SetPixel(1, 1, 4);
  TBitmap big(4, 6, pf32bit);
  StretchBlt(big.Canvas().Handle(), 0, 0, 4, 6, source.Canvas().Handle(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(big.Canvas().Pixel(1, 2), 1u);
  EXPECT_EQ(big.Canvas().Pixel(2, 2), 2u);
  EXPECT_EQ(big.Canvas().Pixel(0, 3), 3u);
  EXPECT_EQ(big.Canvas().Pixel(3, 5), 4u);
  TBitmap small(1, 1, pf32bit);
  StretchBlt(small.Canvas().Handle(), 0, 0, 1, 1, big.Canvas().Handle(), 0, 0, 4, 6, SRCCOPY);
  EXPECT_EQ(small.Canvas().Pixel(0, 0), 1u);
}

TEST(Bitmap, ConversionKeepsEveryColourTheFormatsShare) {
  std::mt19937 random(7);
  TBitmap picture(37, 11, pf24bit);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) picture.Canvas().SetPixel(x, y, random() & 0xF8FCF8u);  // 5-6-5 exact
  TBitmap copy = picture;
  copy.SetPixelFormat(pf16bit);
  EXPECT_EQ(copy.PixelFormat(), pf16bit);
  copy.SetPixelFormat(pf32bit);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) {
      const COLORREF c = picture.Canvas().Pixel(x, y);
      // 5-6-5 widens its channels: the top bits come back, the low ones repeat them.
      EXPECT_EQ(copy.Canvas().Pixel(x, y) & 0xF8FCF8u, c) << x << "," << y;
    }
}

TEST(Bitmap, BmpFilesRoundTripInEveryFormat) {
  std::mt19937 random(3);
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap picture(13, 7, f);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) picture.Canvas().SetPixel(x, y, random() & 0xFFFFFFu);
    const std::vector<std::uint8_t> file = picture.SaveToBytes();
    TBitmap loaded;
    std::string error;
    ASSERT_TRUE(loaded.LoadFromBytes(file, &error)) << f << ": " << error;
    EXPECT_EQ(loaded.PixelFormat(), f);
    ASSERT_EQ(loaded.Width(), 13);
    ASSERT_EQ(loaded.Height(), 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x)
        ASSERT_EQ(loaded.Canvas().Pixel(x, y), picture.Canvas().Pixel(x, y)) << f << " " << x << "," << y;
  }
}

TEST(Bitmap, BmpLoadingRefusesBrokenFiles) {
  TBitmap picture(5, 5, pf24bit);
  std::vector<std::uint8_t> file = picture.SaveToBytes();
  TBitmap loaded(2, 2, pf32bit);
  std::string error;
  EXPECT_FALSE(loaded.LoadFromBytes(std::span(file.data(), file.size() - 1), &error));
  EXPECT_FALSE(error.empty());
  std::vector<std::uint8_t> compressed = file;
  compressed[30] = 1;  // run-length coded
  EXPECT_FALSE(loaded.LoadFromBytes(compressed, &error));
  EXPECT_FALSE(loaded.LoadFromBytes(std::vector<std::uint8_t>{'B', 'M'}, &error));
  EXPECT_EQ(loaded.Width(), 2);  // unchanged
}

// A BMP file of 4 or 8 bits with the given compression and pixel data, a
// 40-byte header and a colour table of 16 entries.
std::vector<std::uint8_t> BmpFileOf(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
                                    const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const std::uint32_t offset = 14 + 40 + 16 * 4;
  out.push_back('B');
  out.push_back('M');
  put(offset + static_cast<std::uint32_t>(data.size()), 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(w), 4);
  put(static_cast<std::uint32_t>(h), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(static_cast<std::uint32_t>(data.size()), 4);
  put(2835, 4);
  put(2835, 4);
  put(16, 4);
  put(0, 4);
  for (std::uint32_t i = 0; i < 16; ++i) put(i * 0x111111u, 4);  // greys
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(Bitmap, RunLengthCodedBmpFilesGiveTheirPixels) {
  struct Case {
    const char* what;
    std::uint16_t bits;
    std::uint32_t compression;
    std::vector<std::uint8_t> data;
    std::vector<std::string> rows;  // top row first, one hex digit per pixel
  };
  const Case cases[] = {
      {"8 bits: runs, a row as it is, rows left short",
       8,
       1,
       {3, 0x5, 2, 0x7, 0, 0, 0, 3, 0x1, 0x2, 0x3, 0, 0, 0, 1, 0xF, 0, 1},
       {"F0000", "12300", "55577"}},
      {"8 bits: a move right and up, the end before the last row",
       8,
       1,
       {2, 0x9, 0, 2, 2, 1, 1, 0xA, 0, 1},
       {"00000", "0000A", "99000"}},
      {"4 bits: runs take turns, rows as they are pad to 16 bits",
       4,
       2,
       {5, 0x12, 0, 0, 0, 3, 0x45, 0x60, 2, 0x77, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0, 0, 1},
       {"ABCDE", "45677", "12121"}},
      {"8 bits: codes cut short by the end of the file", 8, 1, {5, 0x3, 0, 0, 0, 4, 0x1}, {"00000", "00000", "33333"}},
  };
  for (const Case& c : cases) {
    TBitmap picture;
    std::string error;
    ASSERT_TRUE(picture.LoadFromBytes(BmpFileOf(5, 3, c.bits, c.compression, c.data), &error))
        << c.what << ": " << error;
    ASSERT_EQ(picture.PixelFormat(), c.bits == 4 ? pf4bit : pf8bit);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(picture.Pixels().Value(x, y), std::stoul(c.rows[y].substr(x, 1), nullptr, 16))
            << c.what << " at " << x << "," << y;
    BmpHeader header;
    ASSERT_TRUE(ReadBmpHeader(BmpFileOf(5, 3, c.bits, c.compression, c.data), header));
    EXPECT_EQ(header.Compression, c.compression);
    EXPECT_EQ(header.BitCount, c.bits);
  }
  TBitmap picture;
  std::string error;
  EXPECT_FALSE(picture.LoadFromBytes(BmpFileOf(5, 3, 4, 1, {0, 1}), &error)) << "RLE8 of 4 bits";
  EXPECT_FALSE(picture.LoadFromBytes(BmpFileOf(5, 3, 8, 2, {0, 1}), &error)) << "RLE4 of 8 bits";
  EXPECT_FALSE(picture.LoadFromBytes(BmpFileOf(5, -3, 8, 1, {0, 1}), &error)) << "top-down RLE";
  EXPECT_EQ(error, "bad BMP run-length coding");
}

TEST(Bitmap, BmpHeadersSayWhatTheFileHolds) {
  TBitmap picture(7, 3, pf16bit);
  BmpHeader header;
  ASSERT_TRUE(ReadBmpHeader(picture.SaveToBytes(), header));
  EXPECT_EQ(header.Width, 7);
  EXPECT_EQ(header.Height, 3);
  EXPECT_FALSE(header.TopDown);
  EXPECT_EQ(header.BitCount, 16);
  EXPECT_EQ(header.Compression, 3u);  // 5-6-5 bit fields
  std::vector<std::uint8_t> file = BmpFileOf(5, -3, 4, 0, std::vector<std::uint8_t>(12, 0x12));
  ASSERT_TRUE(ReadBmpHeader(file, header));
  EXPECT_TRUE(header.TopDown);
  EXPECT_EQ(header.Height, 3);
  std::string error;
  EXPECT_FALSE(ReadBmpHeader(std::vector<std::uint8_t>(file.begin(), file.end() - 1), header, &error));
  EXPECT_EQ(error, "truncated BMP pixels");
}

TEST(Bitmap, DeviceContextsAnswerGdiCalls) {
  TBitmap b(10, 4, pf15bit);
  HDC dc = b.Canvas().Handle();
  EXPECT_EQ(GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 10);
  HBRUSH brush = CreateSolidBrush(0x00FF0000);
  const Rect r{-5, 1, 3, 99};
  EXPECT_NE(FillRect(dc, &r, brush), 0);
  DeleteObject(brush);
  EXPECT_EQ(GetPixel(dc, 2, 3), 0x00FF0000u);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0u);
  EXPECT_EQ(GetPixel(dc, 2, 0), 0u);
}

// Row access gives what pixel access gives, in every format, and new pixel
// memory reads 0 however it is grown.
TEST(PixelStore, RowsReadAndWriteAsPixelsDo) {
  for (const TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    PixelBuffer byPixel(13, 3, format), byRow(13, 3, format);
    const std::uint32_t mask = format == pf32bit   ? 0xFFFFFFu
                               : format == pf15bit ? 0x7FFFu
                                                   : (std::uint32_t{1} << StorageBits(format)) - 1;
    std::vector<std::uint32_t> values(13), read(13);
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t x = 0; x < 13; ++x) {
        values[x] = (0x9E3779B9u * static_cast<std::uint32_t>(x + 13 * y + 1)) & mask;
        byPixel.SetValue(x, y, values[x]);
      }
      byRow.WriteRow(y, values.data());
      byRow.ReadRow(y, read.data());
      EXPECT_EQ(read, values) << format << " bits, row " << y;
    }
    EXPECT_EQ(byRow.Bytes, byPixel.Bytes) << format << " bits";
  }
}

TEST(PixelStore, NewBytesAreZeroAfterEveryResize) {
  PixelBytes bytes(6);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  bytes.resize(2);
  bytes.resize(5);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{1, 2, 0, 0, 0}));
  PixelBytes copy = bytes;
  EXPECT_EQ(copy, bytes);
  copy[4] = 9;
  EXPECT_FALSE(copy == bytes);
  PixelBytes moved = std::move(copy);
  EXPECT_EQ(moved[4], 9);
  EXPECT_TRUE(copy.empty());
  moved.resize(0);
  EXPECT_EQ(moved, PixelBytes());
  const PixelBytes large(std::size_t{8} << 20);  // a screen's worth: straight from the system
  EXPECT_TRUE(std::all_of(large.begin(), large.end(), [](std::uint8_t b) { return b == 0; }));
}

// Someone else's bytes are used in place and never freed (ASan would see a
// free of memory that malloc never gave); a copy or a resize is memory of
// its own.
TEST(PixelStore, BorrowedBytesAreUsedInPlaceAndCopiedOut) {
  std::vector<std::uint8_t> theirs{1, 2, 3, 4};
  PixelBytes copy;
  {
    PixelBytes borrowed = PixelBytes::Borrowed(theirs.data(), theirs.size());
    EXPECT_TRUE(borrowed.IsBorrowed());
    borrowed[1] = 7;
    EXPECT_EQ(theirs[1], 7);
    copy = borrowed;
    PixelBytes moved = std::move(borrowed);
    EXPECT_TRUE(moved.IsBorrowed());
    EXPECT_EQ(moved.data(), theirs.data());
    PixelBytes grown = PixelBytes::Borrowed(theirs.data(), theirs.size());
    grown.resize(6);
    EXPECT_FALSE(grown.IsBorrowed());
    EXPECT_NE(grown.data(), theirs.data());
  }
  EXPECT_FALSE(copy.IsBorrowed());
  copy[0] = 9;
  EXPECT_EQ(theirs, (std::vector<std::uint8_t>{1, 7, 3, 4}));
}

}  // namespace
}  // namespace nupe
