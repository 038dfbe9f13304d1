#include "tools/ui/tools_view_widget.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentMap>

#include "imaging/codec.h"
#include "imaging/metadata.h"

namespace velmora {
namespace {

// About 1 800 thumbnails; scrolled-away ones are loaded again when they come back into sight.
constexpr int kThumbnailCacheKb = 100 * 1024;

QPixmap Placeholder(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(200, 200, 200));
  p.setBrush(QColor(240, 240, 240));
  p.drawRect(QRect(side / 4, side / 4, side / 2, side / 2).adjusted(0, 0, -1, -1));
  return pixmap;
}

}  // namespace

QImage LoadPhotoThumbnail(const QString& path, int side) {
  QImage picture = ReadExifThumbnail(path, true);
  if (picture.isNull()) {
    DecodeOptions options;
    options.target = QSize(side, side);
    options.fail_on_truncated = false;  // a thumbnail of a damaged photo still helps
    picture = DecodeImage(path, options).image;
  }
  if (picture.isNull()) return {};
  return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

ToolsViewModel::ToolsViewModel(QObject* parent)
    : QAbstractListModel(parent),
      pool_(std::make_unique<QThreadPool>()),
      placeholder_(Placeholder(kToolsThumbnailSide)) {
  thumbnails_.setMaxCost(kThumbnailCacheKb);
  // Two loaders leave the window and a run room to work.
  pool_->setMaxThreadCount(2);
}

ToolsViewModel::~ToolsViewModel() {
  ++generation_;
  pool_->clear();
  pool_->waitForDone();
}

int ToolsViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ToolsViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const QString& path = entries_[index.row()].path;
  switch (role) {
    case Qt::DisplayRole:
      return QFileInfo(path).fileName();
    case Qt::ToolTipRole:
      return path;
    case Qt::DecorationRole:
      if (const QPixmap* cached = thumbnails_.object(path)) return *cached;
      if (!unreadable_.contains(path)) RequestThumbnail(path);
      return placeholder_;
    default:
      return {};
  }
}

void ToolsViewModel::RequestThumbnail(const QString& path) const {
  if (loading_.contains(path)) return;
  loading_.insert(path);
  const quint64 generation = generation_;
  QPointer<ToolsViewModel> self(const_cast<ToolsViewModel*>(this));
  // The thumbnails asked for last are those in sight now: they go first.
  pool_->start(
      [self, generation, path] {
        QImage image = LoadPhotoThumbnail(path, kToolsThumbnailSide);
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, path, image] {
              if (self) self->ThumbnailArrived(generation, path, image);
            },
            Qt::QueuedConnection);
      },
      ++request_priority_);
}

void ToolsViewModel::ThumbnailArrived(quint64 generation, const QString& path,
                                      const QImage& image) {
  loading_.remove(path);
  if (generation != generation_) return;
  if (image.isNull()) {
    unreadable_.insert(path);
  } else {
    auto* pixmap = new QPixmap(QPixmap::fromImage(image));
    thumbnails_.insert(path, pixmap, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  }
  for (int row : rows_.value(path)) {
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {Qt::DecorationRole});
    Q_EMIT thumbnailLoaded(row);
  }
}

void ToolsViewModel::IndexRows() {
  rows_.clear();
  for (int row = 0; row < rowCount(); ++row) rows_[entries_[row].path].append(row);
}

void ToolsViewModel::SetEntries(std::vector<ToolsViewEntry> entries, std::vector<bool> read) {
  beginResetModel();
  entries_ = std::move(entries);
  read_ = std::move(read);
  read_.resize(entries_.size(), false);
  // Requests for photos no longer listed are dropped; cached thumbnails stay useful.
  ++generation_;
  pool_->clear();
  loading_.clear();
  unreadable_.clear();
  IndexRows();
  endResetModel();
}

void ToolsViewModel::Append(const QStringList& paths) {
  if (paths.isEmpty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
  for (const QString& p : paths) {
    ToolsViewEntry entry;
    entry.path = p;
    entries_.push_back(entry);
    read_.push_back(false);
    rows_[p].append(static_cast<int>(entries_.size()) - 1);
  }
  endInsertRows();
}

void ToolsViewModel::ReadAllEntries() {
  std::vector<int> missing;
  for (int i = 0; i < rowCount(); ++i) {
    if (!read_[i]) missing.push_back(i);
  }
  if (missing.empty()) return;
  std::function<void(int&)> read = [this](int& i) {
    entries_[i] = ReadToolsViewEntry(entries_[i].path);
  };
  QtConcurrent::blockingMap(missing, read);
  for (int i : missing) read_[i] = true;
}

ToolsView::ToolsView(QWidget* parent) : QListView(parent), model_(new ToolsViewModel(this)) {
  setObjectName(QStringLiteral("ToolsView"));
  setModel(model_);
  setViewMode(QListView::IconMode);
  setIconSize(QSize(kToolsThumbnailSide, kToolsThumbnailSide));
  setGridSize(QSize(kToolsThumbnailSide + 12, kToolsThumbnailSide + 30));
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setMouseTracking(true);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ToolsView::TrackSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) Q_EMIT photoSelected(current.row());
          });
  connect(this, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { Q_EMIT photoDoubleClicked(index.row()); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { selection_order_.clear(); });
}

void ToolsView::SetPhotos(const QStringList& paths) {
  std::vector<ToolsViewEntry> entries;
  entries.reserve(paths.size());
  for (const QString& p : paths) {
    ToolsViewEntry entry;
    entry.path = p;
    entries.push_back(entry);
  }
  model_->SetEntries(std::move(entries), {});
}

void ToolsView::AddPhotos(const QStringList& paths) { model_->Append(paths); }

void ToolsView::SetEntries(std::vector<ToolsViewEntry> entries) {
  std::vector<bool> read(entries.size(), true);
  model_->SetEntries(std::move(entries), std::move(read));
}

std::vector<ToolsViewEntry> ToolsView::ReadEntries() {
  model_->ReadAllEntries();
  return model_->entries();
}

int ToolsView::Count() const { return model_->rowCount(); }

QString ToolsView::PhotoAt(int index) const {
  if (index < 0 || index >= Count()) return {};
  return model_->entries()[index].path;
}

QStringList ToolsView::Photos() const {
  QStringList paths;
  for (const ToolsViewEntry& e : model_->entries()) paths << e.path;
  return paths;
}

QStringList ToolsView::SelectedInSelectionOrder() const {
  QStringList paths;
  for (const QPersistentModelIndex& i : selection_order_) {
    if (i.isValid()) paths << PhotoAt(i.row());
  }
  return paths;
}

void ToolsView::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
  for (const QModelIndex& i : deselected.indexes()) {
    std::erase_if(selection_order_,
                  [&](const QPersistentModelIndex& p) { return !p.isValid() || p == i; });
  }
  // Indexes of one change come in row order; several at once (a shift-click range) are
  // taken in that order.
  for (const QModelIndex& i : selected.indexes()) selection_order_.emplace_back(i);
}

void ToolsView::mouseMoveEvent(QMouseEvent* event) {
  const int hover = indexAt(event->position().toPoint()).row();
  if (hover != hover_) {
    hover_ = hover;
    Q_EMIT hoverChanged(hover_);
  }
  QListView::mouseMoveEvent(event);
}

void ToolsView::leaveEvent(QEvent* event) {
  if (hover_ != -1) {
    hover_ = -1;
    Q_EMIT hoverChanged(-1);
  }
  QListView::leaveEvent(event);
}

}  // namespace velmora
