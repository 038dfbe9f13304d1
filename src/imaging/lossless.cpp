#include "imaging/lossless.h"

#include <QDir>
#include <exiv2/exiv2.hpp>

#include "imaging/codec.h"
#include "imaging/exiv2_log.h"
#include "imaging/imaging_init.h"
#include "imaging/inplace.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

namespace velmora {

namespace {

using internal::JpegOp;

QString Failure(const QString& path, const QString& reason) {
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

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

// After the pixels turned: Orientation 1, the new size, and a thumbnail that shows them.
bool FixMetadata(QByteArray* jpeg, const QSize& size, const QString& name, QString* error) {
  try {
    internal::Exiv2ErrorCapture capture;
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg->constData()), long(jpeg->size()));
    image->readMetadata();
    if (capture.HasError()) {
      *error = Failure(name, "its EXIF data is damaged; the file was left as it is");
      return false;
    }
    Exiv2::ExifData& exif = image->exifData();
    Exiv2::XmpData& xmp = image->xmpData();
    bool changed = false;
    if (exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != exif.end()) {
      exif["Exif.Image.Orientation"] = uint16_t(1);
      changed = true;
    }
    if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end()) {
      xmp["Xmp.tiff.Orientation"] = "1";
      changed = true;
    }
    for (const char* key : {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"}) {
      if (exif.findKey(Exiv2::ExifKey(key)) != exif.end()) {
        const bool x = QByteArray(key).endsWith("XDimension");
        exif[key] = uint32_t(x ? size.width() : size.height());
        changed = true;
      }
    }
    if (Exiv2::ExifThumbC(exif).copy().size_ > 0) {
      DecodeOptions options;
      options.apply_orientation = false;
      options.target = QSize(160, 1);
      const QImage picture = DecodeImageData(*jpeg, options).image;
      const QImage small = MakeExifThumbnailPicture(picture);
      const QByteArray thumb = small.isNull() ? QByteArray() : EncodeJpeg(small, 80);
      Exiv2::ExifThumb writer(exif);
      writer.erase();
      if (!thumb.isEmpty() && thumb.size() < 40000) {
        writer.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                long(thumb.size()), Exiv2::URational(72, 1),
                                Exiv2::URational(72, 1), 2);
      }
      changed = true;
    }
    if (!changed) return true;
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    QByteArray out(qsizetype(io.size()), Qt::Uninitialized);
    io.read(reinterpret_cast<Exiv2::byte*>(out.data()), long(out.size()));
    io.close();
    if (out.isEmpty()) {
      *error = Failure(name, "writing the EXIF data gave an empty file");
      return false;
    }
    *jpeg = out;
    return true;
  } catch (const std::exception& e) {
    *error = Failure(name, QStringLiteral("EXIF error (%1)").arg(QString::fromUtf8(e.what())));
    return false;
  }
}

LosslessResult Rotate(QByteArray* jpeg, int degrees_clockwise, const QString& name) {
  InitImaging();
  LosslessResult result;
  const int quarters = ((degrees_clockwise / 90) % 4 + 4) % 4;
  if (degrees_clockwise % 90 != 0) {
    result.error = Failure(
        name, QStringLiteral("cannot turn by %1 degrees losslessly").arg(degrees_clockwise));
    return result;
  }
  const MetadataResult read = ReadMetadataData(*jpeg);
  if (read.damaged) {
    result.error = Failure(name, "its EXIF data is damaged; the file was left as it is");
    return result;
  }
  int orientation = read.metadata.orientation;
  if (orientation < 1 || orientation > 8) orientation = 1;
  const JpegOp op =
      internal::Compose(internal::OpForOrientation(orientation), RotationOp(quarters));
  QByteArray out;
  QString reason;
  if (!internal::TransformJpeg(*jpeg, op, &out, &result.trimmed, &result.new_size, &reason)) {
    result.error = Failure(name, reason);
    return result;
  }
  if (!FixMetadata(&out, result.new_size, name, &result.error)) return result;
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
  QByteArray bytes;
  if (!internal::ReadForChange(path, &bytes, &result.error)) return result;
  const internal::FileTimes times = internal::TimesOf(path);
  result = Rotate(&bytes, degrees_clockwise, path);
  if (!result.ok) return result;
  if (!internal::WriteBack(path, bytes, keep_mtime, times, &result.error)) result.ok = false;
  return result;
}

}  // namespace velmora
