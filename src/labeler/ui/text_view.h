#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace velmora {

// TextView: the labeler preview. The preview photo scaled by one factor and centred, with two
// layers above it in preview-photo pixels, scaled with it: the bound box layer (the clipped
// areas) and the label layer, which the mouse drags. Mouse positions are reported in control
// pixels counted from the photo's top left corner.
class TextView : public QWidget {
  Q_OBJECT

 public:
  explicit TextView(QWidget* parent = nullptr);

  // A new preview photo and the view's scale factor (preview pixels to screen pixels).
  void SetPreview(const QImage& photo, float scale);
  void SetBoundBox(const QImage& layer);
  void SetLabel(const QImage& layer, QPointF position);
  void MoveLabel(QPointF position);
  // The photo's place on the preview and the part of it the run keeps (preview pixels): what
  // the run cuts away is veiled. Empty rectangles show nothing.
  void SetCut(const QRect& photo, const QRect& kept);
  QRect kept() const { return kept_; }

  const QImage& preview() const { return photo_; }
  const QImage& bound_box() const { return bound_box_; }
  const QImage& label_layer() const { return label_; }
  QPointF label_position() const { return label_position_; }
  float scale() const { return scale_; }
  // Where a point of the preview photo appears in the control.
  QPoint ToControl(QPointF preview_point) const;

 Q_SIGNALS:
  void mousePressed(QPoint position);
  void mouseMoved(QPoint position);
  void mouseReleased(QPoint position);
  void mouseLeft();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF PhotoOrigin() const;
  QPoint FromControl(const QPointF& position) const;

  QImage photo_;
  QImage bound_box_;
  QRect cut_photo_;
  QRect kept_;
  QImage label_;
  QPointF label_position_;
  float scale_ = 1;
  // The photo with its bound box, scaled once for the screen; the label is drawn over it.
  QPixmap composed_;
};

}  // namespace velmora
