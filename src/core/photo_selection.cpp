#include "core/photo_selection.h"

namespace velmora {

void PhotoSelection::SetCurrent(int index) {
  if (index == current_) return;
  current_ = index;
  Q_EMIT currentChanged(index);
}

void PhotoSelection::SetLastIndex(int last_index) { last_index_ = last_index; }

void PhotoSelection::SetFrameSize(QSize size) {
  if (size == frame_size_) return;
  frame_size_ = size;
  Q_EMIT frameSizeChanged(size);
}

void PhotoSelection::PhotoRemoved(int index) {
  if (labeler_photo_ == index) labeler_photo_ = -1;
  if (labeler_photo_ > index) --labeler_photo_;
}

void PhotoSelection::PhotosReordered(const std::function<int(int)>& moved) {
  labeler_photo_ = moved(labeler_photo_);
  SetCurrent(moved(current_));
}

}  // namespace velmora
