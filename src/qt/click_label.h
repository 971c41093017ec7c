// A label that reports a click with the left mouse button.
#pragma once

#include <QLabel>

namespace mv::qt {

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace mv::qt
