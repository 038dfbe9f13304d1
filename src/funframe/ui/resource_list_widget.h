#pragma once

#include <QListWidget>

#include "funframe/fun_canvas.h"

namespace velmora {

class FunTabModel;

// One of the four thumbnail lists (MultiMask, MultiFrame, MultiArt, MultiCall): 107 x 107
// thumbnails without captions, as many columns as fit. A press selects and starts the drag of
// that picture at once; the canvas view takes the drop.
class ResourceListWidget : public QListWidget {
  Q_OBJECT

 public:
  ResourceListWidget(FunTabModel& model, ResourceKind kind, QWidget* parent = nullptr);
  ResourceKind kind() const { return kind_; }
  // The list again from the model (after a fill, an add or a removal).
  void Refill();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  FunTabModel& model_;
  ResourceKind kind_;
  quint64 generation_ = 0;  // the fill whose thumbnails are wanted
};

}  // namespace velmora
