#include "labeler/ui/text_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace velmora {

TextView::TextView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TextView"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TextView::SetPreview(const QImage& photo, float scale) {
  if (photo.cacheKey() == photo_.cacheKey() && scale == scale_) return;
  photo_ = photo;
  scale_ = scale > 0 ? scale : 1;
  composed_ = QPixmap();
  update();
}

void TextView::SetBoundBox(const QImage& layer) {
  bound_box_ = layer;
  composed_ = QPixmap();
  update();
}

void TextView::SetCut(const QRect& photo, const QRect& kept) {
  if (photo == cut_photo_ && kept == kept_) return;
  cut_photo_ = photo;
  kept_ = kept;
  composed_ = QPixmap();
  update();
}

void TextView::SetLabel(const QImage& layer, QPointF position) {
  label_ = layer;
  label_position_ = position;
  update();
}

void TextView::MoveLabel(QPointF position) {
  if (position == label_position_) return;
  label_position_ = position;
  update();
}

QPointF TextView::PhotoOrigin() const {
  return QPointF((width() - photo_.width() * scale_) / 2.0,
                 (height() - photo_.height() * scale_) / 2.0);
}

QPoint TextView::ToControl(QPointF preview_point) const {
  const QPointF p = PhotoOrigin() + preview_point * scale_;
  return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

QPoint TextView::FromControl(const QPointF& position) const {
  const QPointF p = position - PhotoOrigin();
  return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

void TextView::resizeEvent(QResizeEvent* event) {
  composed_ = QPixmap();
  QWidget::resizeEvent(event);
}

void TextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (photo_.isNull()) return;
  const QPointF origin = PhotoOrigin();
  const QSizeF shown(photo_.width() * scale_, photo_.height() * scale_);
  if (composed_.isNull()) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(shown.width() * ratio))),
                       std::max(1, static_cast<int>(std::ceil(shown.height() * ratio))));
    QImage composed = photo_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!bound_box_.isNull()) {
      QPainter layer(&composed);
      layer.setRenderHint(QPainter::SmoothPixmapTransform);
      layer.drawImage(QRect(QPoint(0, 0), pixels), bound_box_);
    }
    if (!cut_photo_.isEmpty() && !kept_.isEmpty() && kept_ != cut_photo_) {
      // The bands of the photo the crop cuts away, veiled.
      QPainter veil(&composed);
      veil.scale(double(pixels.width()) / photo_.width(),
                 double(pixels.height()) / photo_.height());
      QRegion cut(cut_photo_);
      cut -= QRegion(kept_);
      for (const QRect& band : cut) veil.fillRect(band, QColor(0, 0, 0, 120));
    }
    composed_ = QPixmap::fromImage(composed);
    composed_.setDevicePixelRatio(ratio);
  }
  painter.drawPixmap(origin, composed_);

  if (!label_.isNull()) {
    // The label layer is scaled with the view, so it shows the size it will have on the photo.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(QRectF(origin, shown));
    painter.translate(origin);
    painter.scale(scale_, scale_);
    painter.drawImage(label_position_, label_);
  }
}

void TextView::mousePressEvent(QMouseEvent* event) {
  setCursor(Qt::SizeAllCursor);
  Q_EMIT mousePressed(FromControl(event->position()));
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  Q_EMIT mouseMoved(FromControl(event->position()));
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
  unsetCursor();
  Q_EMIT mouseReleased(FromControl(event->position()));
}

void TextView::leaveEvent(QEvent* event) {
  unsetCursor();
  Q_EMIT mouseLeft();
  QWidget::leaveEvent(event);
}

}  // namespace velmora
