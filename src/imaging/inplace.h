#pragma once

// Internal: the machinery every in-place change shares (read the whole file, change the bytes
// in memory, write them back atomically, keep mode and optionally times), and the lossless JPEG
// transforms that both the rotation and the EXIF removal use.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

namespace velmora::internal {

// Reads `path` for an in-place change: refuses a missing, non-regular or read-only file.
bool ReadForChange(const QString& path, QByteArray* bytes, QString* error);

// Writes the changed bytes back atomically; restores access and modification times when
// `keep_mtime` (taken before the change by the caller through `times_of`).
struct FileTimes {
  bool valid = false;
  long long atime_sec = 0, atime_nsec = 0, mtime_sec = 0, mtime_nsec = 0;
};
FileTimes TimesOf(const QString& path);
bool WriteBack(const QString& path, const QByteArray& bytes, bool keep_mtime,
               const FileTimes& times, QString* error);

// The eight lossless JPEG transforms (TurboJPEG's TJXOP order).
enum class JpegOp { kNone, kHFlip, kVFlip, kTranspose, kTransverse, kRot90, kRot180, kRot270 };
// The op that turns a picture stored with EXIF `orientation` upright.
JpegOp OpForOrientation(int orientation);
// `second` applied after `first`.
JpegOp Compose(JpegOp first, JpegOp second);
// Transforms JPEG bytes in the DCT domain with all markers copied, trimming partial edge blocks
// when the size does not allow a perfect transform. False with `error` (a reason, no file name).
bool TransformJpeg(const QByteArray& in, JpegOp op, QByteArray* out, bool* trimmed, QSize* size,
                   QString* error);

}  // namespace velmora::internal
