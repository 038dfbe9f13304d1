#pragma once

#include <QObject>
#include <QSize>
#include <functional>

#include "imaging/defaults.h"

namespace velmora {

// The photo the whole window works on: the size of the photo list, the current photo, the
// frame size, and which photo the labeler's preview shows. Every tab reads it; changes go
// through its setters, which signal the tabs that follow them.
class PhotoSelection : public QObject {
  Q_OBJECT

 public:
  int current() const { return current_; }
  // Index of the last photo of the list; -1 when it is empty.
  int last_index() const { return last_index_; }
  bool current_in_range() const { return current_ >= 0 && current_ <= last_index_; }
  QSize frame_size() const { return frame_size_; }
  // The photo the labeler's preview shows (-1 for none), and whether the preview must be
  // prepared again before the labeler is shown.
  int labeler_photo() const { return labeler_photo_; }
  bool labeler_stale() const { return labeler_stale_; }

  void SetCurrent(int index);
  void SetLastIndex(int last_index);
  void SetFrameSize(QSize size);

  // The current photo moved and the labeler must load it again.
  void MarkLabelerStale() { labeler_stale_ = true; }
  // The labeler's preview shows `index` and is up to date.
  void LabelerShows(int index) { labeler_photo_ = index, labeler_stale_ = false; }
  // The labeler's photo changed on disk or went: the labeler loads it again when next shown.
  void ForgetLabelerPhoto() { labeler_photo_ = -1; }

  // The list lost the photo at `index`: the labeler's photo keeps its place or is gone.
  void PhotoRemoved(int index);
  // The list was reordered; `moved` gives each old index its new one.
  void PhotosReordered(const std::function<int(int)>& moved);

 Q_SIGNALS:
  void currentChanged(int index);
  void frameSizeChanged(QSize size);

 private:
  int current_ = 0;
  int last_index_ = 0;
  QSize frame_size_ = kDefaultFrameSize;
  int labeler_photo_ = -1;
  bool labeler_stale_ = true;
};

}  // namespace velmora
