#pragma once
// The information button's 16 × 16 glyph, with its normal and greyed states.
#include <QIcon>
#include <QPixmap>

namespace nupe {

QPixmap InformationGlyph(bool enabled);
QIcon InformationIcon();

}  // namespace nupe
