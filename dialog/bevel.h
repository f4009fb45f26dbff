#pragma once
// A lowered (etched) line along the left side of its box, separating parts of
// a form. It has no handler of its own: a press on it does nothing.
#include <QWidget>

namespace nupe {

class Bevel : public QWidget {
  Q_OBJECT
 public:
  explicit Bevel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace nupe
