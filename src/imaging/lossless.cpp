#include "imaging/lossless.h"

#include <QDir>
#include <exiv2/exiv2.hpp>

#include "imaging/codec.h"
#include "imaging/exiv2_log.h"
#include "imaging/failure.h"
#include "imaging/formats.h"
#include "imaging/imaging_init.h"
#include "imaging/inplace.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

namespace velmora {

namespace {

using internal::JpegOp;

JpegOp RotationOp(int quarter_turns) {
  switch (quarter_turns) {
    case 1:
      return JpegOp::kRot90;
    case 2:
      return JpegOp::kRot180;
    case 3:
      return JpegOp::kRot270;
    default:
      return JpegOp::kNone;
  }
}

LosslessResult Rotate(QByteArray* jpeg, int degrees_clockwise, const QString& name) {
  InitImagingLazily();
  LosslessResult result;
  const int quarters = ((degrees_clockwise / 90) % 4 + 4) % 4;
  if (degrees_clockwise % 90 != 0) {
    result.error = FailureText(
        name, QStringLiteral("cannot turn by %1 degrees losslessly").arg(degrees_clockwise));
    return result;
  }
  const MetadataResult read = ReadMetadataData(*jpeg);
  if (read.damaged) {
    result.error = FailureText(name, "its EXIF data is damaged; the file was left as it is");
    return result;
  }
  int orientation = read.metadata.orientation;
  if (orientation < 1 || orientation > 8) orientation = 1;
  const JpegOp op =
      internal::Compose(internal::OpForOrientation(orientation), RotationOp(quarters));
  QByteArray out;
  QString reason;
  if (!internal::TransformJpeg(*jpeg, op, &out, &result.trimmed, &result.new_size, &reason,
                               &result.trimmed_pixels)) {
    result.error = FailureText(name, reason);
    return result;
  }
  if (!internal::UprightAfterTurn(&out, result.new_size, name, &result.error)) return result;
  *jpeg = out;
  result.ok = true;
  return result;
}

}  // namespace

LosslessResult LosslessRotateJpegData(QByteArray* jpeg, int degrees_clockwise) {
  return Rotate(jpeg, degrees_clockwise, QStringLiteral("(picture in memory)"));
}

LosslessResult LosslessRotateJpeg(const QString& path, int degrees_clockwise, bool keep_mtime) {
  LosslessResult result;
  internal::FileChange change;
  if (!change.Begin(path, &result.error)) return result;
  QByteArray bytes = change.bytes();
  if (const ContentFormat format = IdentifyContent(bytes.left(kContentSniffBytes), path);
      format.kind != ContentKind::kJpeg) {
    result.error = format.IsPhoto()
                       ? FailureText(path, "not a JPEG file; it cannot be turned losslessly")
                       : NotAPhotoError(path, format);
    return result;
  }
  result = Rotate(&bytes, degrees_clockwise, path);
  if (!result.ok) return result;
  if (!change.Commit(bytes, keep_mtime, &result.error)) result.ok = false;
  return result;
}

}  // namespace velmora
