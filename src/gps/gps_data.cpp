#include "gps/gps_data.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "imaging/codec.h"

namespace velmora {

std::array<double, 3> DegreesToDms(float v) {
  float a = std::fabs(v);
  float degrees = std::trunc(a);
  float minutes = std::trunc((a - degrees) * 60.0f);
  float seconds = ((a - degrees) * 60.0f - minutes) * 60.0f;
  return {degrees, minutes, seconds};
}

float DmsToDegrees(const std::array<double, 3>& dms, const QString& ref, QChar negative_ref) {
  float value = static_cast<float>(dms[0] + dms[1] / 60.0 + dms[2] / 3600.0);
  if (!ref.isEmpty() && ref[0].toUpper() == negative_ref) value = -value;
  return value;
}

GpsPosition PositionOf(const PhotoMetadata& m) {
  return {DmsToDegrees(m.gps_latitude, m.gps_latitude_ref, QLatin1Char('S')),
          DmsToDegrees(m.gps_longitude, m.gps_longitude_ref, QLatin1Char('W'))};
}

GpsTags GpsTagsFor(float latitude, float longitude) {
  GpsTags tags;
  tags.latitude_ref = latitude > 0 ? QStringLiteral("N") : QStringLiteral("S");
  tags.latitude = DegreesToDms(latitude);
  tags.longitude_ref = longitude > 0 ? QStringLiteral("E") : QStringLiteral("W");
  tags.longitude = DegreesToDms(longitude);
  return tags;
}

QString DegreesText(float value) {
  return QString::number(static_cast<double>(value), 'g', 15);
}

bool ParseDegrees(const QString& text, float* value) {
  bool ok = false;
  double v = text.trimmed().toDouble(&ok);  // QString::toDouble always reads a point
  if (!ok || !std::isfinite(v)) return false;
  *value = static_cast<float>(v);
  return true;
}

QString GpsCopyName(const QString& photo, const QString& suffix) {
  QFileInfo info(photo);
  return info.dir().filePath(info.completeBaseName() + suffix + QStringLiteral(".jpg"));
}

SaveGpsResult SaveGPSData(const SaveGpsRequest& r,
                          const std::function<bool(GpsQuestion, const QString&)>& confirm) {
  SaveGpsResult result;
  const QString ext = QFileInfo(r.photo).suffix().toLower();
  if (ext != QLatin1String("jpg") && ext != QLatin1String("jpeg")) {
    result.error = QStringLiteral("%1: GPS data is written into JPEG photos only").arg(r.photo);
    return result;
  }
  float latitude = 0, longitude = 0;
  if (!ParseDegrees(r.latitude_text, &latitude) || !ParseDegrees(r.longitude_text, &longitude)) {
    result.error = QStringLiteral("%1: '%2, %3' is not a position")
                       .arg(r.photo, r.latitude_text, r.longitude_text);
    return result;
  }
  const GpsTags tags = GpsTagsFor(latitude, longitude);
  QString error;
  if (r.in_place) {
    result.target = r.photo;
    if (confirm && !confirm(GpsQuestion::kWriteSource, r.photo)) {
      result.ok = true;
      return result;
    }
    if (!WriteGps(r.photo, tags, InPlaceOptions(), &error) ||
        !RebuildExifThumbnail(r.photo, QImage(), InPlaceOptions(), &error)) {
      result.error = error;
      return result;
    }
    result.ok = result.written = true;
    return result;
  }
  result.target = GpsCopyName(r.photo, r.suffix);
  if (QFileInfo::exists(result.target) && confirm &&
      !confirm(GpsQuestion::kOverwriteCopy, result.target)) {
    result.ok = true;
    return result;
  }
  DecodeResult decoded = DecodeImage(r.photo);
  if (!decoded.ok()) {
    result.error = decoded.error;
    return result;
  }
  QByteArray jpeg = EncodeJpeg(decoded.image, std::clamp(r.jpeg_quality, 1, 100));
  CopyMetadataOptions copy;
  copy.new_size = decoded.image.size();
  copy.thumbnail_from = decoded.image;
  if (jpeg.isEmpty() || !CopyMetadata(r.photo, &jpeg, copy, &error) ||
      !ApplyGps(&jpeg, tags, &error) || !WriteFileAtomically(result.target, jpeg, &error)) {
    result.error = error.isEmpty() ? QStringLiteral("%1: cannot be encoded").arg(result.target) : error;
    return result;
  }
  result.ok = result.written = true;
  return result;
}

}  // namespace velmora
