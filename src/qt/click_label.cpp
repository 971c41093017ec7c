/*
 * Emits clicked when the left button is released inside the label, after the base class has
 * handled the release.
 */
#include "qt/click_label.h"

#include <QMouseEvent>

namespace mv::qt {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace mv::qt
