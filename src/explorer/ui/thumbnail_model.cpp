#include "explorer/ui/thumbnail_model.h"

#include <QPainter>
#include <QPainterPath>

#include "explorer/ui/thumbnail_loader.h"

namespace velmora {
namespace {

// Enough display-size thumbnails for several screens of scrolling (about 40 kB each).
constexpr int kShownKept = 1500;

}  // namespace

ThumbnailModel::ThumbnailModel(ThumbnailLoader* loader, int size, QObject* parent)
    : QAbstractListModel(parent), loader_(loader), size_(size), shown_(kShownKept) {
  waiting_pixmap_ = Placeholder(false);
  broken_pixmap_ = Placeholder(true);
  connect(loader_, &ThumbnailLoader::thumbnailReady, this, &ThumbnailModel::Arrived);
}

QPixmap ThumbnailModel::Placeholder(bool failed) const {
  const int w = size_ * 3 / 4, h = size_ * 9 / 16;
  QPixmap pixmap(w, h);
  pixmap.fill(QColor(232, 232, 232));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(190, 190, 190), 1));
  p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  if (failed) {
    // A crossed-out frame: the file could not be read.
    p.setPen(QPen(QColor(190, 80, 80), 2));
    p.drawLine(QPointF(w * 0.35, h * 0.3), QPointF(w * 0.65, h * 0.7));
    p.drawLine(QPointF(w * 0.65, h * 0.3), QPointF(w * 0.35, h * 0.7));
  }
  return pixmap;
}

void ThumbnailModel::SetPaths(const QStringList& paths) {
  beginResetModel();
  paths_ = paths;
  RebuildRows();
  endResetModel();
}

void ThumbnailModel::AppendPaths(const QStringList& paths) {
  if (paths.isEmpty()) return;
  beginInsertRows({}, paths_.size(), paths_.size() + paths.size() - 1);
  for (const QString& p : paths) {
    rows_.insert(p, paths_.size());
    paths_ << p;
  }
  endInsertRows();
}

void ThumbnailModel::RemovePhoto(int row) {
  if (row < 0 || row >= paths_.size()) return;
  beginRemoveRows({}, row, row);
  paths_.removeAt(row);
  RebuildRows();
  endRemoveRows();
}

void ThumbnailModel::RebuildRows() {
  rows_.clear();
  for (int i = 0; i < paths_.size(); ++i) rows_.insert(paths_[i], i);
}

void ThumbnailModel::Reload(int row) {
  if (row < 0 || row >= paths_.size()) return;
  const QString& path = paths_[row];
  loader_->Invalidate(path);
  shown_.remove(path);
  for (int r : rows_.values(path)) Q_EMIT dataChanged(index(r), index(r));
}

void ThumbnailModel::ReloadAll() {
  for (const QString& path : paths_) loader_->Invalidate(path);
  shown_.clear();
  if (!paths_.isEmpty()) Q_EMIT dataChanged(index(0), index(paths_.size() - 1));
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= paths_.size()) return {};
  const QString& path = paths_[index.row()];
  switch (role) {
    case kPathRole:
      return path;
    case kPendingRole:
      return !shown_.contains(path);
    case Qt::DecorationRole: {
      if (const QPixmap* p = shown_.object(path)) return *p;
      loader_->Request(path);
      return waiting_pixmap_;
    }
    default:
      return {};
  }
}

void ThumbnailModel::Arrived(const QString& path, const QImage& image, bool failed) {
  const QList<int> rows = rows_.values(path);
  if (rows.isEmpty()) return;
  QPixmap pixmap = failed ? broken_pixmap_
                          : QPixmap::fromImage(image.width() > size_ || image.height() > size_
                                                   ? image.scaled(size_, size_, Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation)
                                                   : image);
  shown_.insert(path, new QPixmap(std::move(pixmap)));
  for (int r : rows) Q_EMIT dataChanged(index(r), index(r), {Qt::DecorationRole});
}

ThumbnailDelegate::ThumbnailDelegate(int cell, QObject* parent)
    : QStyledItemDelegate(parent), cell_(cell) {}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {cell_, cell_};
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
  const bool selected = option.state & QStyle::State_Selected;
  const QRectF frame = QRectF(option.rect).adjusted(3, 3, -3, -3);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // A light tile on a light view; on a dark skin's view a tile a little lighter than it, so the
  // tiles do not glare.
  const QColor base = option.palette.color(QPalette::Base);
  const bool dark = base.lightness() < 110;
  auto toward_white = [&base](double share) {
    return QColor::fromRgbF(base.redF() + (1 - base.redF()) * share,
                            base.greenF() + (1 - base.greenF()) * share,
                            base.blueF() + (1 - base.blueF()) * share);
  };
  const QColor tile = dark ? toward_white(0.14) : QColor(Qt::white);
  const QColor edge = dark ? toward_white(0.3) : QColor(200, 200, 200);
  painter->setPen(QPen(selected ? kSelected.darker(125) : edge, 1));
  painter->setBrush(selected ? kSelected : tile);
  painter->drawRoundedRect(frame, 3, 3);
  if (!pixmap.isNull()) {
    QSizeF shown = pixmap.deviceIndependentSize();
    const QSizeF room = frame.size() - QSizeF(10, 10);
    if (shown.width() > room.width() || shown.height() > room.height()) {
      shown.scale(room, Qt::KeepAspectRatio);
    }
    const QRectF target(frame.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
  }
  if (option.state & QStyle::State_HasFocus && selected) {
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(kSelected.darker(160), 1));
    painter->drawRoundedRect(frame.adjusted(1, 1, -1, -1), 3, 3);
  }
  painter->restore();
}

}  // namespace velmora
