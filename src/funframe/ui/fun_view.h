#pragma once

// The canvas view EditView: a QGraphicsView whose scene is the canvas in canvas pixels. The
// photo with its FX and filter layers is one item at the bottom, each resource layer an item
// above it with our own resize handle (Ctrl turns a drag into a rotation), and the text objects
// items on top. Every point the user gives (drops, drags, text positions) goes through the
// view's transform, so zoom and scrolling never change where things land.

#include <QGraphicsView>
#include <QHash>
#include <QPixmap>
#include <functional>
#include <vector>

#include "funframe/fun_canvas.h"

namespace velmora {

class FunTabModel;
class LayerItem;
class TextItem;

inline constexpr char kResourceMime[] = "application/x-velmora-resource";

class FunView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit FunView(FunTabModel& model, QWidget* parent = nullptr);

  // Applies the model's zoom (percent) to the view.
  void ApplyZoom();
  // The item of layer `index` (0 is the photo item, which also stands for layers 1 and 2).
  QGraphicsItem* LayerItemAt(int index) const;
  QGraphicsItem* TextItemAt(int index) const;
  // The drop of a resource of `kind` at `view_point` (viewport pixels), as a drop event does it.
  void DropAt(ResourceKind kind, QPoint view_point);

  // Rebuilds the items from the model (layers) and the text objects.
  void RefreshLayers();
  void RefreshBase();
  void RefreshTexts();

 Q_SIGNALS:
  void dropFailed(const QString& message);
  // A text object was pressed (its format goes into the Text tab's controls).
  void textPressed(int index);
  void textReleased(int index);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class LayerItem;
  friend class TextItem;
  QPixmap PixmapOf(const QImage& image);

  FunTabModel& model_;
  LayerItem* base_ = nullptr;       // the photo with its FX and filter layers
  std::vector<LayerItem*> layers_;  // index i - 3 for layer i
  std::vector<TextItem*> texts_;
  QHash<qint64, QPixmap> pixmaps_;  // by QImage::cacheKey: unchanged layers are not converted again
};

}  // namespace velmora
