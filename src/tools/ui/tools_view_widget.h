#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStringList>
#include <vector>

#include "tools/tools_view.h"

namespace velmora {

class ThumbnailLoader;
class ThumbnailModel;

// ToolsView: the tools' thumbnail view, drawn as the explorer's (118-pixel frames, white or in
// the selection colour), its thumbnails made in the background when they come into sight.
// Several thumbnails can be selected; the view keeps the order in which they were selected,
// which is the order "Process selected images" works in.
class ToolsView : public QListView {
  Q_OBJECT

 public:
  explicit ToolsView(QWidget* parent = nullptr);
  ~ToolsView() override;

  // Replaces the photos, or appends to them.
  void SetPhotos(const QStringList& paths);
  void AddPhotos(const QStringList& paths);
  // Replaces the photos by entries already read (after a filter or sort).
  void SetEntries(std::vector<ToolsViewEntry> entries);
  // Every entry with its date, size and pixel size read (those not read yet in parallel).
  std::vector<ToolsViewEntry> ReadEntries(DateSources sources);

  int Count() const;
  QString PhotoAt(int index) const;
  QStringList Photos() const;
  // The selected photos in the order they were selected.
  QStringList SelectedInSelectionOrder() const;
  ThumbnailLoader* loader() const { return loader_; }
  ThumbnailModel* thumbnails() const { return model_; }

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

  ThumbnailLoader* loader_;
  ThumbnailModel* model_;
  std::vector<ToolsViewEntry> entries_;  // one per row
  std::vector<bool> read_;               // whether the entry's facts were read
  std::vector<QPersistentModelIndex> selection_order_;
  int hover_ = -1;
};

}  // namespace velmora
