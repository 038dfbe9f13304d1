#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QColor>
#include <QMultiHash>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

namespace velmora {

class ThumbnailLoader;

// The photos of a thumbnail view. A thumbnail is asked of the loader when the view first
// draws it, so a folder of thousands of photos shows at once and fills in as it scrolls.
class ThumbnailModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kPathRole = Qt::UserRole + 1;
  // True while the thumbnail is still being made.
  static constexpr int kPendingRole = Qt::UserRole + 2;

  // Thumbnails are shown at most `size` pixels on their longest side.
  ThumbnailModel(ThumbnailLoader* loader, int size, QObject* parent = nullptr);

  const QStringList& paths() const { return paths_; }
  void SetPaths(const QStringList& paths);
  void AppendPaths(const QStringList& paths);
  void RemovePhoto(int row);
  // The photo changed in place: its thumbnail is made again.
  void Reload(int row);
  void ReloadAll();
  int thumbnail_size() const { return size_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void Arrived(const QString& path, const QImage& image, bool failed);
  void RebuildRows();
  QPixmap Placeholder(bool failed) const;

  ThumbnailLoader* loader_;
  int size_;
  QStringList paths_;
  QMultiHash<QString, int> rows_;
  mutable QCache<QString, QPixmap> shown_;  // display-size thumbnails, most recent kept
  QPixmap waiting_pixmap_;
  QPixmap broken_pixmap_;
};

// Draws a thumbnail centred in its cell on a frame: white, or the selection colour.
class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  ThumbnailDelegate(int cell, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static inline const QColor kSelected{155, 184, 204};

 private:
  int cell_;
};

}  // namespace velmora
