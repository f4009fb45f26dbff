#include "title.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "blur.h"
#include "grey_ramp.h"

namespace nupe::art {
namespace {

// Everything but the credit line is painted this many times larger and
// averaged down, for smooth edges on thin strokes.
constexpr int kFine = 4;

constexpr const char* kName = "ぬぺ";
constexpr const char* kCredit = "by Tamvek";

// A layer painted in white on black by Qt, read back as coverage 0..1.
FloatImage Coverage(const QImage& image) {
  FloatImage out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) out.at(x, y) = qRed(line[x]) / 255.0f;
  }
  return out;
}

FloatImage Shrink(const FloatImage& fine, int factor) {
  FloatImage out(fine.width / factor, fine.height / factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float sum = 0;
      for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i) sum += fine.at(x * factor + i, y * factor + j);
      out.at(x, y) = sum / (factor * factor);
    }
  return out;
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

// Fine streaks running up to the right, of random length and brightness,
// like the grain of a dark, brushed board. A fixed seed keeps it the same.
FloatImage Streaks() {
  QImage image = Canvas(kTitleWidth * kFine, kTitleHeight * kFine);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  std::mt19937 random(20240611);
  auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  const double dx = std::cos(-58 * M_PI / 180), dy = std::sin(-58 * M_PI / 180);
  for (int k = 0; k < 70; ++k) {
    // Start somewhere along the bottom or the left edge, wide enough to cover the corners.
    const double start = uniform(-80, kTitleWidth + 10) * kFine;
    const double length = uniform(20, 140) * kFine;
    const double offset = uniform(0, 60) * kFine;
    const QPointF a(start + dx * offset, kTitleHeight * kFine + dy * offset);
    const QPointF b(a.x() + dx * length, a.y() + dy * length);
    QLinearGradient fade(a, b);
    const double level = uniform(0.05, 0.22);
    fade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0));
    fade.setColorAt(uniform(0.3, 0.7), QColor::fromRgbF(1, 1, 1, level));
    fade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    p.setPen(QPen(QBrush(fade), uniform(0.5, 1.0) * kFine, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(a, b);
  }
  p.end();
  return Shrink(Coverage(image), kFine);
}

// A Mincho face has the thick and thin of a brush; the Gothic one, which is
// always installed, is the fallback.
QString BrushFamily() {
  static const QString family = [] {
    if (QFontDatabase::hasFamily("IPAPMincho")) return QString("IPAPMincho");
    std::fprintf(stderr, "title-gen: IPAPMincho (fonts-ipafont-mincho) is not installed; using IPAPGothic\n");
    return QString("IPAPGothic");
  }();
  return family;
}

// The name as filled outlines, slanted and tilted, each stroke swept along
// a short diagonal nib so that it thickens and thins like a brush.
FloatImage NameStrokes() {
  QImage image = Canvas(kTitleWidth * kFine, kTitleHeight * kFine);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(BrushFamily());
  font.setPixelSize(58 * kFine);
  QPainterPath path;
  path.addText(0, 0, font, QString::fromUtf8(kName));
  const QRectF box = path.boundingRect();
  QTransform slant;
  slant.translate(kTitleWidth * kFine / 2.0, 44.0 * kFine);
  slant.rotate(-9);
  slant.shear(-0.34, 0);
  slant.translate(-box.center().x(), -box.center().y());
  path = slant.map(path);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const double nib = 1.3 * kFine;
  for (int k = -8; k <= 8; ++k) {
    const double t = nib * k / 8.0;
    p.drawPath(path.translated(t * 0.75, -t * 0.66));
  }
  p.end();
  return Shrink(Coverage(image), kFine);
}

// Faint lines along the strokes' slant, as a dry brush leaves them.
FloatImage Bristles() {
  QImage image = Canvas(kTitleWidth * kFine, kTitleHeight * kFine);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  std::mt19937 random(7);
  auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  const double dx = std::cos(-35 * M_PI / 180), dy = std::sin(-35 * M_PI / 180);
  for (int k = 0; k < 90; ++k) {
    const QPointF a(uniform(-60, kTitleWidth) * kFine, uniform(0, kTitleHeight + 60) * kFine);
    const double length = uniform(8, 40) * kFine;
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, uniform(0.3, 1.0)), uniform(0.4, 0.9) * kFine));
    p.drawLine(a, QPointF(a.x() + dx * length, a.y() + dy * length));
  }
  p.end();
  return Shrink(Coverage(image), kFine);
}

FloatImage CreditLetters() {
  QImage image = Canvas(kTitleWidth, kTitleHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font("DejaVu Sans");
  font.setPixelSize(9);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  p.setFont(font);
  p.setPen(Qt::white);
  const QString text = QString::fromUtf8(kCredit);
  const double width = QFontMetricsF(font).horizontalAdvance(text);
  p.drawText(QPointF(kTitleWidth - 6 - width, kTitleHeight - 5), text);
  p.end();
  return Coverage(image);
}

}  // namespace

picture::Raster BuildTitle() {
  const FloatImage streaks = Streaks();
  const FloatImage name = NameStrokes();
  const FloatImage glow_near = GaussianBlur(name, 2);
  const FloatImage glow_far = GaussianBlur(name, 6);
  const FloatImage credit = CreditLetters();
  const FloatImage bristles = Bristles();

  picture::Raster out(kTitleWidth, kTitleHeight);
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x) {
      // A near-black ground, a shade lighter toward the top left.
      double v = 10 + 8 * (1 - (x + y) / double(kTitleWidth + kTitleHeight));
      v += 120 * streaks.at(x, y);
      v += 150 * glow_far.at(x, y) + 110 * glow_near.at(x, y);
      // Lighter where the brush was loaded, with the bristles' faint lines.
      const double core = 222 + 17 * (1 - y / double(kTitleHeight)) - 46 * bristles.at(x, y);
      const double m = std::min(1.0f, name.at(x, y));
      v = v * (1 - m) + core * m;
      const double c = credit.at(x, y);
      v = v * (1 - c) + 190 * c;
      out.at(x, y) = Quantise(v);
    }
  return out;
}

}  // namespace nupe::art
