#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "tools/tools_view.h"

namespace velmora {

inline constexpr int kToolsThumbnailSide = 118;

// The thumbnail of a photo at most `side` pixels either way: the embedded EXIF thumbnail when
// the file has one, else the photo decoded small. Null when the file cannot be read.
QImage LoadPhotoThumbnail(const QString& path, int side);

// The photos of the tools view. Thumbnails are loaded on worker threads when the view first
// asks for them (that is, when they come into sight), newest request first, and kept in a
// bounded cache, so a folder of thousands of photos opens and scrolls at once.
class ToolsViewModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ToolsViewModel(QObject* parent = nullptr);
  ~ToolsViewModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void SetEntries(std::vector<ToolsViewEntry> entries, std::vector<bool> read);
  void Append(const QStringList& paths);
  const std::vector<ToolsViewEntry>& entries() const { return entries_; }
  // Reads the date, size and pixel size of every entry not read yet (in parallel).
  void ReadAllEntries();
  // Thumbnails loading or waiting to load.
  int PendingThumbnails() const { return static_cast<int>(loading_.size()); }

 Q_SIGNALS:
  void thumbnailLoaded(int row);

 private:
  void RequestThumbnail(const QString& path) const;
  void ThumbnailArrived(quint64 generation, const QString& path, const QImage& image);
  void IndexRows();

  std::vector<ToolsViewEntry> entries_;
  QHash<QString, QList<int>> rows_;  // by path: a photo may be listed twice (add folder)
  std::vector<bool> read_;
  mutable QCache<QString, QPixmap> thumbnails_;
  mutable QSet<QString> loading_;
  mutable QSet<QString> unreadable_;
  mutable int request_priority_ = 0;
  quint64 generation_ = 0;
  std::unique_ptr<QThreadPool> pool_;
  QPixmap placeholder_;
};

// ToolsView: the tools' thumbnail view. Several thumbnails can be selected; the view keeps the
// order in which they were selected, which is the order "Process selected images" works in.
class ToolsView : public QListView {
  Q_OBJECT

 public:
  explicit ToolsView(QWidget* parent = nullptr);

  // Replaces the photos, or appends to them.
  void SetPhotos(const QStringList& paths);
  void AddPhotos(const QStringList& paths);
  // Replaces the photos by entries already read (after a filter or sort).
  void SetEntries(std::vector<ToolsViewEntry> entries);
  // Every entry with its date, size and pixel size read.
  std::vector<ToolsViewEntry> ReadEntries();

  int Count() const;
  QString PhotoAt(int index) const;
  QStringList Photos() const;
  // The selected photos in the order they were selected.
  QStringList SelectedInSelectionOrder() const;
  ToolsViewModel* photos_model() const { return model_; }

 Q_SIGNALS:
  // A thumbnail became the current one (click or keys).
  void photoSelected(int index);
  void photoDoubleClicked(int index);
  // The thumbnail under the mouse pointer, -1 over empty space.
  void hoverChanged(int index);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);

  ToolsViewModel* model_;
  std::vector<QPersistentModelIndex> selection_order_;
  int hover_ = -1;
};

}  // namespace velmora
