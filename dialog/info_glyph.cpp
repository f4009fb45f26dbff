#include "dialog/info_glyph.h"

#include <QPainter>

namespace nupe {

namespace {

// A lower-case "i" in a disc, drawn on a 16 × 16 grid without smoothing so
// every pixel stays crisp at the button's size.
void DrawGlyph(QPainter& p, const QColor& disc, const QColor& letter, int offset) {
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QRect(1 + offset, 1 + offset, 14, 14));
  p.setBrush(letter);
  p.drawRect(7 + offset, 3 + offset, 2, 2);   // the dot
  p.drawRect(7 + offset, 6 + offset, 2, 6);   // the stem
  p.drawRect(6 + offset, 6 + offset, 1, 1);   // the serif
  p.drawRect(6 + offset, 12 + offset, 4, 1);  // the foot
}

}  // namespace

QPixmap InformationGlyph(bool enabled) {
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (enabled) {
    DrawGlyph(p, QColor(0, 0, 160), QColor(255, 255, 255), 0);
  } else {
    // Greyed the usual way: a white copy one pixel down-right under a grey one.
    QPixmap shape(16, 16);
    shape.fill(Qt::transparent);
    {
      QPainter s(&shape);
      s.setRenderHint(QPainter::Antialiasing, false);
      DrawGlyph(s, QColor(128, 128, 128), QColor(192, 192, 192), 0);
    }
    QPixmap highlight(16, 16);
    highlight.fill(Qt::transparent);
    {
      QPainter h(&highlight);
      h.setRenderHint(QPainter::Antialiasing, false);
      DrawGlyph(h, QColor(255, 255, 255), QColor(255, 255, 255), 1);
    }
    p.drawPixmap(0, 0, highlight);
    p.drawPixmap(0, 0, shape);
  }
  return glyph;
}

QIcon InformationIcon() {
  QIcon icon;
  icon.addPixmap(InformationGlyph(true), QIcon::Normal);
  icon.addPixmap(InformationGlyph(false), QIcon::Disabled);
  return icon;
}

}  // namespace nupe
