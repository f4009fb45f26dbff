#include "dialog/bevel.h"

#include <QMouseEvent>
#include <QPainter>

namespace nupe {

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::paintEvent(QPaintEvent*) {
  // The shadow line, then the highlight beside it: an edge cut into the face.
  QPainter painter(this);
  painter.fillRect(0, 0, 1, height(), QColor(128, 128, 128));
  painter.fillRect(1, 0, 1, height(), QColor(255, 255, 255));
}

void Bevel::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace nupe
