#include "funframe/ui/resource_list_widget.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "funframe/ui/fun_tab_model.h"
#include "funframe/ui/fun_view.h"
#include "imaging/codec.h"

namespace velmora {

namespace {
constexpr int kThumb = 107;

QIcon Thumbnail(const QString& path) {
  DecodeOptions options;
  options.target = QSize(kThumb, kThumb);
  const DecodeResult decoded = DecodeImage(path, options);
  QPixmap square(kThumb, kThumb);
  square.fill(Qt::transparent);
  if (decoded.ok()) {
    const QImage small =
        decoded.image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&square);
    p.drawImage((kThumb - small.width()) / 2, (kThumb - small.height()) / 2, small);
  }
  return QIcon(square);
}
}  // namespace

ResourceListWidget::ResourceListWidget(FunTabModel& model, ResourceKind kind, QWidget* parent)
    : QListWidget(parent), model_(model), kind_(kind) {
  static const char* const kNames[] = {"", "MultiMask", "MultiFrame", "MultiArt", "MultiCall"};
  setObjectName(QString::fromLatin1(kNames[int(kind)]));
  setViewMode(QListView::IconMode);
  setIconSize(QSize(kThumb, kThumb));
  setGridSize(QSize(kThumb + 8, kThumb + 8));
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setDragEnabled(false);  // the drag is ours: it starts without a threshold
  setStyleSheet(QStringLiteral("QListWidget::item:selected { border: 3px solid #3c78d8; }"));
  connect(this, &QListWidget::currentRowChanged, this,
          [this](int row) { model_.SelectResource(kind_, row); });
}

void ResourceListWidget::Refill() {
  const ResourceList& l = model_.list(kind_);
  QSignalBlocker block(this);
  clear();
  for (const QString& path : l.files) {
    auto* item = new QListWidgetItem(Thumbnail(path), QString());
    item->setToolTip(path);
    addItem(item);
  }
  if (!l.files.isEmpty()) setCurrentRow(l.selected);
}

void ResourceListWidget::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) {
    model_.BeginDrag(kind_);
  }
}

void ResourceListWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!model_.mouse_dragging() || model_.drag_source() != kind_ ||
      !(event->buttons() & Qt::LeftButton)) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  // The move is the drag, not a selection sweep or a scroll.
  auto* data = new QMimeData;
  data->setData(QLatin1String(kResourceMime), QByteArray::number(int(kind_)));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  if (QListWidgetItem* item = currentItem()) {
    drag->setPixmap(item->icon().pixmap(64, 64));
  }
  drag->exec(Qt::CopyAction);
  model_.EndDrag();
}

void ResourceListWidget::mouseReleaseEvent(QMouseEvent* event) {
  model_.EndDrag();
  QListWidget::mouseReleaseEvent(event);
}

}  // namespace velmora
