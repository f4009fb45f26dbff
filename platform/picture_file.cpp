#include "platform/picture_file.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <cstring>

namespace nupe {

bool LoadPictureFile(const std::string& path, TBitmap& picture, std::string* error) {
  QImageReader reader(QString::fromStdString(path));
  const QByteArray format = reader.format();
  if (format != "png" && format != "bmp") {
    if (error) *error = path + ": not a PNG or BMP picture";
    return false;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    if (error) *error = path + ": " + reader.errorString().toStdString();
    return false;
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  TBitmap result(image.width(), image.height(), pf32bit);
  for (int y = 0; y < image.height(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    auto* to = reinterpret_cast<std::uint32_t*>(result.ScanLine(y));
    // The unused top byte stays 0, as in every 32-bit surface of ours.
    for (int x = 0; x < image.width(); ++x) to[x] = from[x] & 0x00FFFFFFu;
  }
  picture = std::move(result);
  return true;
}

bool SavePicturePng(const std::string& path, const TBitmap& picture, std::string* error) {
  if (picture.PixelFormat() != pf32bit) {
    if (error) *error = path + ": only 32-bit pictures are written";
    return false;
  }
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(picture.ScanLine(y));
    auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < picture.Width(); ++x) to[x] = 0xFF000000u | from[x];
  }
  QImageWriter writer(QString::fromStdString(path), "png");
  if (!writer.write(image)) {
    if (error) *error = path + ": " + writer.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace nupe
