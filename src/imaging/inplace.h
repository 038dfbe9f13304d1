#pragma once

// Internal: the machinery every in-place change shares (read the whole file, change the bytes
// in memory, write them back atomically, keep mode and optionally times), and the lossless JPEG
// transforms that both the rotation and the EXIF removal use.

#include <time.h>

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

namespace velmora::internal {

// One in-place change of a file: opened and locked (an advisory lock, so that two changes of
// the same file, from this process or another, follow each other instead of one losing the
// other's work), read whole, then replaced atomically. The lock is held until the object goes.
// A symbolic link is followed: the file it names is changed.
class FileChange {
 public:
  FileChange() = default;
  ~FileChange();
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;

  // Refuses a missing, non-regular, read-only or empty file; waits for another change of it.
  bool Begin(const QString& path, QString* error);
  const QByteArray& bytes() const { return bytes_; }
  // Writes the changed bytes back atomically; restores access and modification times when
  // `keep_mtime`.
  bool Commit(const QByteArray& bytes, bool keep_mtime, QString* error);

 private:
  QString path_;    // as named by the caller, for messages
  QString target_;  // the file itself
  int fd_ = -1;
  QByteArray bytes_;
  struct timespec times_[2] = {};
};

// The eight lossless JPEG transforms (TurboJPEG's TJXOP order).
enum class JpegOp { kNone, kHFlip, kVFlip, kTranspose, kTransverse, kRot90, kRot180, kRot270 };
// The op that turns a picture stored with EXIF `orientation` upright.
JpegOp OpForOrientation(int orientation);
// `second` applied after `first`.
JpegOp Compose(JpegOp first, JpegOp second);
// Transforms JPEG bytes in the DCT domain with all markers copied, trimming partial edge blocks
// when the size does not allow a perfect transform. False with `error` (a reason, no file name).
// `cut` (optional) receives the columns and rows trimmed: the source's partial blocks end up at
// the left and top edges of the result, so that is where they are missing.
bool TransformJpeg(const QByteArray& in, JpegOp op, QByteArray* out, bool* trimmed, QSize* size,
                   QString* error, QSize* cut = nullptr);

// After a lossless turn of the pixels in `jpeg`: Orientation 1, the new size, and a thumbnail that
// shows them, written under the same guard as every in-place edit. Nothing is rewritten when
// none of them is there.
bool UprightAfterTurn(QByteArray* jpeg, const QSize& size, const QString& name, QString* error);

// A HEIF/AVIF container's EXIF block as the decoder reads it from the file at `path` (or from
// `data` when the path is empty), and the picture's size; empty when there is none. `xmp`
// (optional) receives the container's XMP packet, empty when there is none.
QByteArray ContainerExif(const QString& path, const QByteArray& data, QSize* size,
                         QByteArray* xmp = nullptr);

}  // namespace velmora::internal
