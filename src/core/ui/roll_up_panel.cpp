#include "core/ui/roll_up_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace velmora {

RollUpPanel::RollUpPanel(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  setCursor(Qt::ArrowCursor);
}

int RollUpPanel::rolledHeight() const { return fontMetrics().height() + 8; }

void RollUpPanel::setOpenHeight(int height) {
  open_height_ = height;
  if (!rolled_up_) resize(width(), height);
}

void RollUpPanel::resizeEvent(QResizeEvent* event) {
  if (!rolled_up_ && !applying_) open_height_ = height();
  QGroupBox::resizeEvent(event);
}

void RollUpPanel::setRolledUp(bool rolled_up) {
  if (rolled_up == rolled_up_) return;
  applying_ = true;
  if (rolled_up) {
    if (open_height_ <= 0) open_height_ = height();
    hidden_by_roll_.clear();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isHidden() || child->isWindow()) continue;
      hidden_by_roll_ << child;
      child->hide();
    }
    setFixedHeight(rolledHeight());
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width(), open_height_);
    for (const QPointer<QWidget>& child : hidden_by_roll_) {
      if (child) child->show();
    }
    hidden_by_roll_.clear();
  }
  rolled_up_ = rolled_up;
  applying_ = false;
  update();
  Q_EMIT rollUpChanged(rolled_up_);
}

void RollUpPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->position().y() < rolledHeight()) {
    setRolledUp(!rolled_up_);
    event->accept();
    return;
  }
  QGroupBox::mousePressEvent(event);
}

void RollUpPanel::paintEvent(QPaintEvent* event) {
  QGroupBox::paintEvent(event);
  // A small triangle at the right end of the caption row says the panel can be rolled.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = rolledHeight();
  const double cx = width() - 14, cy = h / 2.0;
  QPolygonF arrow;
  if (rolled_up_) {
    arrow << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
  } else {
    arrow << QPointF(cx - 4, cy + 2) << QPointF(cx + 4, cy + 2) << QPointF(cx, cy - 3);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::WindowText));
  p.drawPolygon(arrow);
}

}  // namespace velmora
