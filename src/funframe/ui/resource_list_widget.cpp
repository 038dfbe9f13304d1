/*
 * Shows the resources of one kind as a grid of thumbnails, and starts a drag carrying that kind as
 * soon as a pressed item is moved. Refill rebuilds the items with blank icons from the model's
 * list, then makes thumbnails on a one-thread pool and sets the icons when they arrive, dropping
 * the results of an older fill. Selection changes go to the model, which also holds the drag state
 * between press, move and release.
 */
#include "funframe/ui/resource_list_widget.h"

#include <QDrag>
#include <QFutureWatcher>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "funframe/ui/fun_tab_model.h"
#include "funframe/ui/fun_view.h"
#include "imaging/codec.h"

namespace velmora {

namespace {
constexpr int kThumb = 107;

// A square thumbnail with the picture centred; transparent where it does not reach.
QImage Thumbnail(const QString& path) {
  DecodeOptions options;
  // The decoder is asked for thumbnail size; the scaling below still fits whatever it returns.
  options.target = QSize(kThumb, kThumb);
  const DecodeResult decoded = DecodeImage(path, options);
  QImage square(kThumb, kThumb, QImage::Format_ARGB32_Premultiplied);
  square.fill(Qt::transparent);
  if (decoded.ok()) {
    const QImage small =
        decoded.image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&square);
    p.drawImage((kThumb - small.width()) / 2, (kThumb - small.height()) / 2, small);
  }
  return square;
}

// Thumbnails are made off the window's thread, one list after the other.
QThreadPool& ThumbnailPool() {
  static QThreadPool pool;
  // One thread, so the jobs of several lists queue one after the other.
  pool.setMaxThreadCount(1);
  return pool;
}
}  // namespace

ResourceListWidget::ResourceListWidget(FunTabModel& model, ResourceKind kind, QWidget* parent)
    : QListWidget(parent), model_(model), kind_(kind) {
  static const char* const kNames[] = {"", "MultiMask", "MultiFrame", "MultiArt", "MultiCall"};
  // Indexed by the kind's value, which gives the list its object name.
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
  // Refill blocks this signal, so only user changes reach the model.
  connect(this, &QListWidget::currentRowChanged, this,
          [this](int row) { model_.SelectResource(kind_, row); });
}

void ResourceListWidget::Refill() {
  const ResourceList& l = model_.list(kind_);
  // Keeps clear() and setCurrentRow() from sending selections back to the model.
  QSignalBlocker block(this);
  clear();
  QPixmap blank(kThumb, kThumb);
  blank.fill(Qt::transparent);
  for (const QString& path : l.files) {
    auto* item = new QListWidgetItem(QIcon(blank), QString());
    item->setToolTip(path);
    addItem(item);
  }
  // setCurrentRow is called only when there are files.
  if (!l.files.isEmpty()) setCurrentRow(l.selected);
  // The pictures come in when they are made; a newer fill wins over an older one.
  const quint64 generation = ++generation_;
  auto* watcher = new QFutureWatcher<QList<QImage>>(this);
  // The watcher is deleted in both cases; a result from an older fill is ignored because
  // generation_ has moved on.
  connect(watcher, &QFutureWatcher<QList<QImage>>::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    if (generation != generation_) return;
    const QList<QImage> images = watcher->result();
    // Bounded by both counts, in case the list holds fewer items than there are images.
    for (int i = 0; i < images.size() && i < count(); ++i) {
      item(i)->setIcon(QIcon(QPixmap::fromImage(images[i])));
    }
  });
  // The file list is copied into the job, so the worker never touches the model; the images come
  // back in item order.
  watcher->setFuture(QtConcurrent::run(&ThumbnailPool(), [files = l.files] {
    QList<QImage> images;
    for (const QString& path : files) images << Thumbnail(path);
    return images;
  }));
}

void ResourceListWidget::mousePressEvent(QMouseEvent* event) {
  // The base class runs first so that the press selects and the model hears of it before
  // BeginDrag.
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
  // exec() blocks until the drop ends, so EndDrag clears the model's drag state whatever the
  // outcome.
  drag->exec(Qt::CopyAction);
  model_.EndDrag();
}

void ResourceListWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Also ends a press that was released without moving.
  model_.EndDrag();
  QListWidget::mouseReleaseEvent(event);
}

}  // namespace velmora
