#pragma once

// Lossless JPEG rotation in the DCT domain (TurboJPEG tjTransform, all markers copied, equal to
// `jpegtran -rotate N -trim -copy all`).
//
// Orientation: the rotation turns the picture the user sees (the stored picture turned by its
// EXIF Orientation) by the asked angle. The stored pixels get the combined transform (the
// Orientation's turn/mirror followed by the asked rotation) and the Orientation becomes 1, so
// every viewer shows the same upright result and none turns it twice. PixelX/YDimension follow
// the new size, and the EXIF thumbnail is rebuilt from the rotated picture.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace velmora {

struct LosslessResult {
  bool ok = false;
  // The size did not allow a perfect transform: the partial edge blocks (at most 15 pixels on the
  // right and/or bottom edge of the stored picture) were trimmed.
  bool trimmed = false;
  // The columns (width) trimmed at the left edge and the rows (height) trimmed at the top edge of
  // the turned picture, which is stored upright.
  QSize trimmed_pixels;
  QSize new_size;  // stored size afterwards
  QString error;   // names the file and the reason
};

// Rotates the JPEG file clockwise by 90, 180 or 270 degrees in place (atomically; mode kept;
// modification time kept when `keep_mtime`). The file is untouched on any failure.
LosslessResult LosslessRotateJpeg(const QString& path, int degrees_clockwise,
                                  bool keep_mtime = false);

// The same on bytes in memory; `jpeg` is replaced only on success.
LosslessResult LosslessRotateJpegData(QByteArray* jpeg, int degrees_clockwise);

}  // namespace velmora
