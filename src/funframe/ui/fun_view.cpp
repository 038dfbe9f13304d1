/*
 * Shows the canvas as a graphics scene in canvas pixels and turns mouse, drag-and-drop and key
 * input into calls on the shared FunTabModel. The photo item (index -1) and one LayerItem per
 * resource layer mirror the canvas layers, and TextItems stacked above them mirror the text
 * objects. The Refresh methods grow or shrink these item lists to match the model and reuse
 * converted pixmaps by image cache key. A LayerItem changes itself live during a gesture and hands
 * the final box to the model only at release; RefreshLayers later puts every item back where the
 * model holds it.
 */
#include "funframe/ui/fun_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>
#include <cmath>

#include "funframe/ui/fun_tab_model.h"

namespace velmora {

namespace {
constexpr double kHandle = 10;  // side of the resize handle, in view pixels
}

// One layer on the scene. A drag moves it, a drag on the handle at its bottom-right corner
// resizes it, and a drag with Ctrl held turns it about its centre. The model decides at the
// release whether the gesture stands; the view then shows the layer where the model has it.
class LayerItem : public QGraphicsPixmapItem {
 public:
  // index_ is the canvas layer number for a resource layer and -1 for the photo item; view_
  // reaches the model and the sibling items through the view's friendship.
  LayerItem(FunView* view, int index) : view_(view), index_(index) {
    setTransformationMode(Qt::SmoothTransformation);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeAllCursor);
  }
  int index() const { return index_; }
  // Rotation is reset to zero and the scale comes from ApplySize, so `bitmap` must be the size of
  // the pixmap actually set; for example, a 200 x 100 bitmap shown at 400 x 100 gets the scale (2,
  // 1).
  void SetBox(QPointF pos, QSizeF size, QSize bitmap) {
    pos_ = pos;
    size_ = size;
    bitmap_ = bitmap;
    setRotation(0);
    setPos(pos);
    ApplySize(size);
  }
  void SetSelected(bool on) {
    selected_ = on;
    update();
  }
  QRectF boundingRect() const override {
    QRectF r = QGraphicsPixmapItem::boundingRect();
    // Two units wider on each side so the dashed box, drawn on the pixmap's edge, still lies
    // inside the repainted area.
    return r.adjusted(-2, -2, 2, 2);
  }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* w) override {
    QGraphicsPixmapItem::paint(painter, option, w);
    // Only resource layers draw the box and handle; the photo item never does, even when selected.
    if (!selected_ || index_ < 0) return;
    // The box and handle keep their size on screen whatever the zoom and the layer's scale.
    const QTransform device = painter->deviceTransform();
    // The lengths of the mapped unit vectors tell how many device pixels one item unit covers on
    // each axis, rotation or not; at 200% zoom and a layer scale of 0.5, sx is 1.
    const double sx = std::hypot(device.m11(), device.m12());
    const double sy = std::hypot(device.m21(), device.m22());
    QPen pen(QColor(0, 120, 215));
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF box = QGraphicsPixmapItem::boundingRect();
    painter->drawRect(box);
    pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(Qt::white);
    painter->drawRect(HandleRect(sx, sy));
  }

 protected:
  // Ignored until a frame is loaded, so mode_ stays kNone and the move and release that follow do
  // nothing. Selection goes to the model first, then every item's flag is set so that only this
  // one shows its box. The press point, position and size are kept because moves apply to them,
  // not to the last move.
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    FunTabModel& model = view_->model_;
    if (!model.fun_frame_loaded()) return;
    const int layer = ActualIndex();
    model.SelectLayer(layer);
    for (LayerItem* item : view_->layers_) item->SetSelected(item == this);
    start_ = event->scenePos();
    start_pos_ = pos();
    start_size_ = size_;
    // Item to viewport pixels, the same scale paint uses, so the hit area matches the drawn
    // handle.
    const QTransform device = view_->viewportTransform() * sceneTransform();
    const double sx = std::hypot(device.m11(), device.m12());
    const double sy = std::hypot(device.m21(), device.m22());
    // Ctrl wins over the handle. The turn is about the centre of the bitmap rectangle in item
    // coordinates.
    if (event->modifiers() & Qt::ControlModifier) {
      mode_ = Mode::kRotate;
      setTransformOriginPoint(QGraphicsPixmapItem::boundingRect().center());
    } else if (index_ >= 0 && HandleRect(sx, sy).contains(event->pos())) {
      mode_ = Mode::kResize;
    } else {
      mode_ = Mode::kMove;
    }
    event->accept();
  }
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
    if (mode_ == Mode::kNone) return;
    const QPointF delta = event->scenePos() - start_;
    switch (mode_) {
      case Mode::kMove:
        setPos(start_pos_ + delta);
        break;
      case Mode::kResize:
        // Each side is kept at 1 or more: starting 100 wide and dragging 150 to the left gives a
        // width of 1, not -50.
        ApplySize(QSizeF(std::max(1.0, start_size_.width() + delta.x()),
                         std::max(1.0, start_size_.height() + delta.y())));
        break;
      case Mode::kRotate: {
        const QPointF centre = mapToScene(transformOriginPoint());
        const QPointF a = start_ - centre, b = event->scenePos() - centre;
        // The angle between the press vector and the current vector about the centre. With the
        // press to the right (1, 0) and the cursor below (0, 1), this gives 90 - 0 = 90, which is
        // a clockwise quarter turn on screen, because scene y grows downward.
        const double turn = qRadiansToDegrees(std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x()));
        setRotation(turn);
        break;
      }
      case Mode::kNone:
        break;
    }
  }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {
    if (mode_ == Mode::kNone) return;
    const Mode mode = mode_;
    // Cleared first, so any move after the release does nothing.
    mode_ = Mode::kNone;
    // The box as the model keeps it: top-left corner and size before the turn; the model's
    // angles count counter-clockwise, the scene's clockwise.
    const QPointF position = pos();
    // Rounded to whole canvas pixels: a width of 120.6 is sent as 121.
    const QSize size(qRound(size_.width()), qRound(size_.height()));
    const double turn = mode == Mode::kRotate ? -rotation() : 0.0;
    // Compared with the values from the press, so an unchanged press reaches the model as nothing
    // at all.
    if (position == start_pos_ && size_ == start_size_ && turn == 0.0) return;  // a click
    // ActualIndex sends a gesture on the photo item to the FX or photo layer; a move or resize
    // always passes a turn of 0.
    view_->model_.FinishGesture(ActualIndex(), position, size, turn);
  }

 private:
  enum class Mode { kNone, kMove, kResize, kRotate };
  // The photo item stands for the topmost of the photo's layers that is shown.
  int ActualIndex() const {
    if (index_ >= 0) return index_;
    const FunCanvas& c = view_->model_.canvas();
    // The FX layer counts only when it exists and is visible; otherwise the photo layer takes the
    // gesture.
    return c.layer_count() > kFxLayer && c.layer(kFxLayer).visible ? kFxLayer : kPhotoLayer;
  }
  void ApplySize(QSizeF size) {
    size_ = size;
    // The size is still recorded, but no scale is set without a bitmap, which also avoids a
    // division by zero.
    if (bitmap_.isEmpty()) return;
    setTransform(
        QTransform::fromScale(size.width() / bitmap_.width(), size.height() / bitmap_.height()));
  }
  QRectF HandleRect(double sx, double sy) const {
    const QRectF box = QGraphicsPixmapItem::boundingRect();
    // View pixels are divided by the item's scale to get item units: with sx of 2 the handle is 5
    // units, that is 10 pixels, wide. The 1e-6 floor keeps a collapsed scale from dividing by
    // zero.
    const double w = kHandle / std::max(sx, 1e-6), h = kHandle / std::max(sy, 1e-6);
    return QRectF(box.right() - w, box.bottom() - h, w, h);
  }

  FunView* view_;
  int index_;  // -1: the photo item
  bool selected_ = false;
  Mode mode_ = Mode::kNone;
  QPointF start_, start_pos_, pos_;
  QSizeF start_size_, size_;
  QSize bitmap_;
};

// One text object, drawn with the layout the save uses, at its canvas position.
class TextItem : public QGraphicsItem {
 public:
  TextItem(FunView* view, int index) : view_(view), index_(index) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeAllCursor);
    // Above every layer item, whose z values are 0 for the photo and 1, 2, ... for the layers.
    setZValue(1e6);
  }
  void Refresh() {
    // Must come before bounds_ changes, because the scene indexes items by boundingRect. The
    // object is read again from the model each time, so index_ has to stay in range, which
    // RefreshTexts keeps.
    prepareGeometryChange();
    const FunTabModel& m = view_->model_;
    const TextObject& object = m.texts().objects()[size_t(index_)];
    const float scale = TextScale(m.canvas().canvas_size());
    lines_ = LayoutText(object, scale);
    font_ = CanvasFont(object, scale);
    color_ = object.format.color;
    const QFontMetrics metrics(font_);
    bounds_ = QRectF();
    for (const TextLine& line : lines_) {
      // Each line adds a rectangle of its advance width by the font height at its top-left corner,
      // so the bounds cover all lines.
      bounds_ |=
          QRectF(line.top_left, QSizeF(metrics.horizontalAdvance(line.text), metrics.height()));
    }
    update();
  }
  QRectF boundingRect() const override { return bounds_.adjusted(-1, -1, 1, 1); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->setFont(font_);
    painter->setPen(color_);
    const QFontMetrics metrics(font_);
    for (const TextLine& line : lines_) {
      // top_left is the top of the line, while drawText takes the baseline, hence the ascent.
      painter->drawText(QPointF(line.top_left) + QPointF(0, metrics.ascent()), line.text);
    }
  }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
    view_->model_.texts().PressObject(index_);
    last_ = event->scenePos();
    carried_ = QPointF();
    // textPressed goes out after the model knows the pressed object.
    Q_EMIT view_->textPressed(index_);
    event->accept();
  }
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
    TextObjects& texts = view_->model_.texts();
    if (!texts.dragging()) return;
    // Whole canvas pixels, the fractions carried on so a slow drag at a high zoom still moves.
    carried_ += event->scenePos() - last_;
    last_ = event->scenePos();
    // int() truncates toward zero, so each direction keeps its fraction: 2.7 moves 2 and keeps
    // 0.7, and -1.3 moves -1 and keeps -0.3.
    const QPoint step(int(carried_.x()), int(carried_.y()));
    carried_ -= QPointF(step);
    texts.DragBy(step);
    // The item takes its position again from the model, so it follows what the model accepted.
    Refresh();
  }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {
    // Forwarded on every release, whether or not a drag took place.
    view_->model_.texts().ReleaseObject();
    Q_EMIT view_->textReleased(index_);
  }

 private:
  FunView* view_;
  int index_;
  std::vector<TextLine> lines_;
  QFont font_;
  QColor color_;
  QRectF bounds_;
  QPointF last_, carried_;
};

// The scene belongs to the view. The photo item is made once here and lives as long as the view;
// the resource and text items come from the Refresh methods.
FunView::FunView(FunTabModel& model, QWidget* parent) : QGraphicsView(parent), model_(model) {
  setObjectName(QStringLiteral("EditView"));
  setScene(new QGraphicsScene(this));
  setBackgroundBrush(Qt::white);
  setAcceptDrops(true);
  setRenderHint(QPainter::SmoothPixmapTransform);
  setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::StrongFocus);
  base_ = new LayerItem(this, -1);
  scene()->addItem(base_);
}

QPixmap FunView::PixmapOf(const QImage& image) {
  // cacheKey is the same for a QImage whose data has not changed, so such a layer reuses its
  // pixmap; RefreshLayers prunes the cache.
  auto it = pixmaps_.constFind(image.cacheKey());
  if (it != pixmaps_.cend()) return *it;
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmaps_.insert(image.cacheKey(), pixmap);
  return pixmap;
}

void FunView::ApplyZoom() {
  // Percent to scale: 150 gives 1.5. The centre anchor keeps the view's centre in place while
  // zooming.
  const double s = model_.zoom() / 100.0;
  setTransform(QTransform::fromScale(s, s));
}

QGraphicsItem* FunView::LayerItemAt(int index) const {
  // Every layer up to kFilterLayer shares the photo item; layer kFilterLayer + 1 is layers_[0]. An
  // index past the end gives null.
  if (index <= kFilterLayer) return base_;
  const size_t k = size_t(index - kFilterLayer - 1);
  return k < layers_.size() ? layers_[k] : nullptr;
}

QGraphicsItem* FunView::TextItemAt(int index) const {
  return index >= 0 && size_t(index) < texts_.size() ? texts_[size_t(index)] : nullptr;
}

void FunView::RefreshBase() {
  const QImage& base = model_.base_picture();
  // A null picture leaves the photo item unchanged. The conversion here does not use the pixmap
  // cache.
  if (base.isNull()) return;
  base_->setPixmap(QPixmap::fromImage(base));
  base_->SetBox(QPointF(0, 0), QSizeF(base.size()), base.size());
}

void FunView::RefreshLayers() {
  const FunCanvas& c = model_.canvas();
  // The scene rect is the canvas, so scrolling covers exactly the canvas.
  scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(c.canvas_size())));
  // The photo item back at the corner, whatever a refused drag left.
  base_->SetBox(QPointF(0, 0), QSizeF(c.canvas_size()), base_->pixmap().size());
  // The resource layers are those above kFilterLayer; max keeps the count at 0 when there are
  // fewer layers.
  const int resources = std::max(0, c.layer_count() - kFilterLayer - 1);
  // Items are removed and added only at the end, and each one is numbered by its slot, so item k
  // always stands for layer kFilterLayer + 1 + k.
  while (int(layers_.size()) > resources) {
    delete layers_.back();
    layers_.pop_back();
  }
  while (int(layers_.size()) < resources) {
    auto* item = new LayerItem(this, kFilterLayer + 1 + int(layers_.size()));
    scene()->addItem(item);
    layers_.push_back(item);
  }
  // Only the pixmaps of current layers are collected; assigning them to pixmaps_ drops the rest,
  // so the cache does not grow with old images.
  QHash<qint64, QPixmap> used;
  for (size_t k = 0; k < layers_.size(); ++k) {
    const CanvasLayer& layer = c.layer(kFilterLayer + 1 + int(k));
    LayerItem* item = layers_[k];
    const QPixmap pixmap = PixmapOf(layer.bitmap);
    used.insert(layer.bitmap.cacheKey(), pixmap);
    item->setPixmap(pixmap);
    // z follows layer order above the photo item; opacity 0..255 maps to 0..1, so 128 is about
    // 0.5.
    item->setZValue(double(k + 1));
    item->setOpacity(layer.opacity / 255.0);
    item->setVisible(layer.visible);
    QSize shown = layer.display_size.isValid() ? layer.display_size : layer.bitmap.size();
    item->SetBox(QPointF(layer.pos_x, layer.pos_y), QSizeF(shown), layer.bitmap.size());
    // After SetBox, which resets the rotation; negated because the model counts angles
    // counter-clockwise.
    item->setRotation(-layer.rotation);
    item->SetSelected(c.selected_layer() == item->index());
  }
  pixmaps_ = used;
  RefreshTexts();
}

void FunView::RefreshTexts() {
  const auto& objects = model_.texts().objects();
  // The same grow or shrink at the end as for layers; every item is then refreshed, because any
  // object may have changed.
  while (texts_.size() > objects.size()) {
    delete texts_.back();
    texts_.pop_back();
  }
  while (texts_.size() < objects.size()) {
    auto* item = new TextItem(this, int(texts_.size()));
    scene()->addItem(item);
    texts_.push_back(item);
  }
  for (TextItem* item : texts_) item->Refresh();
}

void FunView::DropAt(ResourceKind kind, QPoint view_point) {
  // mapToScene applies zoom and scroll, so the drop lands on the canvas pixel under the cursor. A
  // failure without a message emits nothing.
  const QPointF at = mapToScene(view_point);
  const DropResult r = model_.Drop(kind, at);
  if (!r.ok && !r.error.isEmpty()) Q_EMIT dropFailed(r.error);
}

void FunView::dragEnterEvent(QDragEnterEvent* event) {
  // Only the resource format is taken here; any other data goes to the base class and the scene.
  if (event->mimeData()->hasFormat(QLatin1String(kResourceMime))) {
    event->acceptProposedAction();
  } else {
    QGraphicsView::dragEnterEvent(event);
  }
}

void FunView::dragMoveEvent(QDragMoveEvent* event) {
  // Accepted on every move as well, and not handed to the scene, so items under the cursor do not
  // refuse the drop.
  if (event->mimeData()->hasFormat(QLatin1String(kResourceMime))) {
    event->acceptProposedAction();
  } else {
    QGraphicsView::dragMoveEvent(event);
  }
}

void FunView::dropEvent(QDropEvent* event) {
  // The data is the kind as a decimal number; empty means a drop in another format.
  const QByteArray data = event->mimeData()->data(QLatin1String(kResourceMime));
  if (data.isEmpty()) {
    QGraphicsView::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  // event->position() is in viewport pixels, as DropAt expects.
  DropAt(ResourceKind(data.toInt()), event->position().toPoint());
}

void FunView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    model_.DeleteSelectedLayer();
    return;
  }
  // Only Ctrl alone: Ctrl+Shift+Z goes on to the base class, as do all other keys.
  if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
    model_.Undo();
    return;
  }
  QGraphicsView::keyPressEvent(event);
}

}  // namespace velmora
