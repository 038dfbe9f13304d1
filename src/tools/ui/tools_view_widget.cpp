#include "tools/ui/tools_view_widget.h"

#include <QMouseEvent>
#include <QtConcurrent/QtConcurrentMap>

#include "explorer/ui/thumbnail_loader.h"
#include "explorer/ui/thumbnail_model.h"

namespace velmora {
namespace {

constexpr int kThumbnailCell = 118;  // the thumbnail frame, as in the explorer
constexpr int kThumbnailShown = 104;

ToolsViewEntry EntryOf(const QString& path) {
  ToolsViewEntry entry;
  entry.path = path;
  return entry;
}

}  // namespace

ToolsView::ToolsView(QWidget* parent)
    : QListView(parent),
      // A loader of its own: the explorer's reports when its own view is complete. Both
      // share the thumbnail cache on disk.
      loader_(new ThumbnailLoader(ThumbnailCache(), this)),
      model_(new ThumbnailModel(loader_, kThumbnailShown, this)) {
  setObjectName(QStringLiteral("ToolsView"));
  setModel(model_);
  setItemDelegate(new ThumbnailDelegate(kThumbnailCell, this));
  setViewMode(QListView::IconMode);
  setGridSize(QSize(kThumbnailCell, kThumbnailCell));
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWrapping(true);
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

ToolsView::~ToolsView() { loader_->CancelPending(); }

void ToolsView::SetPhotos(const QStringList& paths) {
  std::vector<ToolsViewEntry> entries;
  entries.reserve(paths.size());
  for (const QString& p : paths) entries.push_back(EntryOf(p));
  loader_->CancelPending();
  entries_ = std::move(entries);
  read_.assign(entries_.size(), false);
  model_->SetPaths(paths);
}

void ToolsView::AddPhotos(const QStringList& paths) {
  for (const QString& p : paths) {
    entries_.push_back(EntryOf(p));
    read_.push_back(false);
  }
  model_->AppendPaths(paths);
}

void ToolsView::SetEntries(std::vector<ToolsViewEntry> entries) {
  QStringList paths;
  for (const ToolsViewEntry& e : entries) paths << e.path;
  entries_ = std::move(entries);
  read_.assign(entries_.size(), true);
  model_->SetPaths(paths);
}

std::vector<ToolsViewEntry> ToolsView::ReadEntries(DateSources sources) {
  std::vector<int> missing;
  for (int i = 0; i < Count(); ++i) {
    if (!read_[i]) missing.push_back(i);
  }
  std::function<void(int&)> read = [this, sources](int& i) {
    entries_[i] = ReadToolsViewEntry(entries_[i].path, sources);
  };
  QtConcurrent::blockingMap(missing, read);
  for (int i : missing) read_[i] = true;
  return entries_;
}

int ToolsView::Count() const { return static_cast<int>(entries_.size()); }

QString ToolsView::PhotoAt(int index) const {
  if (index < 0 || index >= Count()) return {};
  return entries_[index].path;
}

QStringList ToolsView::Photos() const { return model_->paths(); }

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
