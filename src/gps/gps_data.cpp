/*
 * Converts between decimal degrees and the degree, minute and second triples with N/S/E/W
 * references used in GPS tags, parses position texts strictly, and writes a GPS position into a
 * JPEG either in place or into a new copy beside it. SaveGPSData parses the texts and builds the
 * tags; SaveGpsTags does the writing. The confirm callback is asked before the source photo is
 * written or an existing copy replaced, and a refusal ends with ok set and nothing written. A copy
 * is decoded, re-encoded, given the source's metadata and then the GPS tags, and written once.
 */
#include "gps/gps_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "imaging/codec.h"
#include "imaging/file_write.h"

namespace velmora {

// The sign is dropped; the caller carries it in the reference. 48.5 gives 48, 30, 0. The
// arithmetic is in float.
std::array<double, 3> DegreesToDms(float v) {
  float a = std::fabs(v);
  float degrees = std::trunc(a);
  float minutes = std::trunc((a - degrees) * 60.0f);
  float seconds = ((a - degrees) * 60.0f - minutes) * 60.0f;
  return {degrees, minutes, seconds};
}

float DmsToDegrees(const std::array<double, 3>& dms, const QString& ref, QChar negative_ref) {
  float value = static_cast<float>(dms[0] + dms[1] / 60.0 + dms[2] / 3600.0);
  // Case-insensitive on the first letter: "s" negates a latitude. An empty reference leaves the
  // value positive.
  if (!ref.isEmpty() && ref[0].toUpper() == negative_ref) value = -value;
  return value;
}

GpsPosition PositionOf(const PhotoMetadata& m) {
  return {DmsToDegrees(m.gps_latitude, m.gps_latitude_ref, QLatin1Char('S')),
          DmsToDegrees(m.gps_longitude, m.gps_longitude_ref, QLatin1Char('W'))};
}

GpsTags GpsTagsFor(float latitude, float longitude) {
  GpsTags tags;
  // Zero and negatives get S and W. -33.9 gives "S" with about 33, 54, 0, since 0.9 x 60 = 54.
  tags.latitude_ref = latitude > 0 ? QStringLiteral("N") : QStringLiteral("S");
  tags.latitude = DegreesToDms(latitude);
  tags.longitude_ref = longitude > 0 ? QStringLiteral("E") : QStringLiteral("W");
  tags.longitude = DegreesToDms(longitude);
  return tags;
}

// Fifteen significant digits show the float's exact value: 48.1 stored as float prints as
// 48.0999984741211.
QString DegreesText(float value) { return QString::number(static_cast<double>(value), 'g', 15); }

std::optional<GpsPosition> ShownPositionOf(const PhotoMetadata& metadata) {
  if (!metadata.has_gps_position) return std::nullopt;
  GpsPosition p = PositionOf(metadata);
  // Non-finite or out-of-range values are rejected, and so is exactly 0, 0, which is taken to mean
  // no position.
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || std::fabs(p.latitude) > 90 ||
      std::fabs(p.longitude) > 180 || (p.latitude == 0 && p.longitude == 0)) {
    return std::nullopt;
  }
  // A zero written with "S" or "W" reads as -0; the edits show it as 0.
  p.latitude += 0.0f;
  p.longitude += 0.0f;
  return p;
}

namespace {

// Texts come from the map page and from the keyboard: a decimal number and nothing else, so that
// "1e2", "0x10", "nan" or a trailing word never become a position.
bool ParseDecimal(const QString& text, double limit, float* value) {
  // Optional sign, 1 to 12 digits, then optionally a point with 1 to 20 digits; anchored, so the
  // whole trimmed text must match. ".5" and "5." fail.
  static const QRegularExpression decimal(
      QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,12}(\\.[0-9]{1,20})?")));
  const QString t = text.trimmed();
  if (!decimal.match(t).hasMatch()) return false;
  bool ok = false;
  const double v = t.toDouble(&ok);  // QString::toDouble always reads a point
  // The limit is inclusive: 90 passes as a latitude, 90.0001 does not.
  if (!ok || !std::isfinite(v) || std::fabs(v) > limit) return false;
  *value = static_cast<float>(v);
  return true;
}

}  // namespace

bool ParseDegrees(const QString& text, float* value) {
  // Only the float range limits plain degrees.
  return ParseDecimal(text, std::numeric_limits<float>::max(), value);
}
bool ParseLatitude(const QString& text, float* value) { return ParseDecimal(text, 90, value); }
bool ParseLongitude(const QString& text, float* value) { return ParseDecimal(text, 180, value); }

QString GpsCopyName(const QString& photo, const QString& suffix) {
  QFileInfo info(photo);
  // completeBaseName drops only the last extension: "trip.2.jpeg" with "_gps" gives
  // "trip.2_gps.jpg" in the same folder.
  return info.dir().filePath(info.completeBaseName() + suffix + QStringLiteral(".jpg"));
}

namespace {

// The copy's file name, or why there is none: it must lie in the photo's own folder and must not
// be the photo itself.
std::optional<QString> GpsCopyTarget(const QString& photo, const QString& suffix, QString* error) {
  for (const QChar c : suffix) {
    // A slash, NUL or control character in the suffix is refused, so the name stays one file in
    // the photo's folder.
    if (c == QLatin1Char('/') || c == QChar(0) || c.category() == QChar::Other_Control) {
      *error =
          QStringLiteral("%1: the suffix \"%2\" cannot be part of a file name").arg(photo, suffix);
      return std::nullopt;
    }
  }
  const QString target = GpsCopyName(photo, suffix);
  const QString name = QFileInfo(target).fileName();
  if (name == QLatin1String(".") || name == QLatin1String("..")) {
    *error = QStringLiteral("%1: \"%2\" is not a file name").arg(photo, name);
    return std::nullopt;
  }
  const QFileInfo source(photo), copy(target);
  // Absolute paths catch the plain case, such as an empty suffix on "a.jpg"; canonical paths, used
  // only when the copy exists, also catch links and other spellings of the photo.
  if (copy.absoluteFilePath() == source.absoluteFilePath() ||
      (copy.exists() && copy.canonicalFilePath() == source.canonicalFilePath())) {
    *error = QStringLiteral(
                 "%1: the copy would replace the photo itself; give a suffix, or write "
                 "into the photo in place")
                 .arg(photo);
    return std::nullopt;
  }
  return target;
}

}  // namespace

std::array<double, 3> DegreesToDmsPrecise(double v) {
  const double a = std::fabs(v);
  const double degrees = std::trunc(a);
  const double minutes = std::trunc((a - degrees) * 60.0);
  // Seconds below zero are clamped to 0.
  const double seconds = std::max(0.0, ((a - degrees) * 60.0 - minutes) * 60.0);
  return {degrees, minutes, seconds};
}

namespace {

bool IsJpegName(const QString& photo) {
  // Decided by the extension alone, in any case.
  const QString ext = QFileInfo(photo).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

QString NotJpegError(const QString& photo) {
  return QStringLiteral("%1: GPS data is written into JPEG photos only").arg(photo);
}

}  // namespace

SaveGpsResult SaveGPSData(const SaveGpsRequest& r,
                          const std::function<bool(GpsQuestion, const QString&)>& confirm) {
  if (!IsJpegName(r.photo)) {
    SaveGpsResult result;
    result.error = NotJpegError(r.photo);
    return result;
  }
  float latitude = 0, longitude = 0;
  if (!ParseLatitude(r.latitude_text, &latitude) || !ParseLongitude(r.longitude_text, &longitude)) {
    SaveGpsResult result;
    result.error = QStringLiteral("%1: '%2, %3' is not a position")
                       .arg(r.photo, r.latitude_text, r.longitude_text);
    return result;
  }
  return SaveGpsTags(r, GpsTagsFor(latitude, longitude), confirm);
}

SaveGpsResult SaveGpsTags(const SaveGpsRequest& r, const GpsTags& tags,
                          const std::function<bool(GpsQuestion, const QString&)>& confirm) {
  SaveGpsResult result;
  if (!IsJpegName(r.photo)) {
    result.error = NotJpegError(r.photo);
    return result;
  }
  QString error;
  if (r.in_place) {
    result.target = r.photo;
    // Without a callback no question is asked; a refusal returns ok with written false.
    if (confirm && !confirm(GpsQuestion::kWriteSource, r.photo)) {
      result.ok = true;
      return result;
    }
    // Tags and thumbnail in one write: a failure or a kill leaves the photo as it was.
    InPlaceOptions options;
    options.rebuild_thumbnail = true;
    if (!WriteGps(r.photo, tags, options, &error)) {
      result.error = error;
      return result;
    }
    result.ok = result.written = true;
    return result;
  }
  // GpsCopyTarget fills result.error when there is no target.
  const std::optional<QString> target = GpsCopyTarget(r.photo, r.suffix, &result.error);
  if (!target) return result;
  result.target = *target;
  bool replace = false;
  if (PathTaken(result.target)) {
    // An existing file without a callback, or with a refusal, is left alone and reported as
    // existed.
    if (!confirm || !confirm(GpsQuestion::kOverwriteCopy, result.target)) {
      result.ok = true;
      result.existed = true;
      return result;
    }
    replace = true;
  }
  DecodeResult decoded = DecodeImage(r.photo);
  if (!decoded.ok()) {
    result.error = decoded.error;
    return result;
  }
  // Quality is clamped to 1..100: 0 becomes 1, 120 becomes 100.
  QByteArray jpeg = EncodeJpeg(decoded.image, std::clamp(r.jpeg_quality, 1, 100));
  CopyMetadataOptions copy;
  // The copy's size and thumbnail come from the decoded picture; fields that cannot be carried
  // over are listed in lost_fields.
  copy.new_size = decoded.image.size();
  copy.thumbnail_from = decoded.image;
  copy.lost_fields = &result.lost_fields;
  if (jpeg.isEmpty() || !CopyMetadata(r.photo, &jpeg, copy, &error) ||
      !ApplyGps(&jpeg, tags, &error)) {
    // A step that failed without a message gets a general one.
    result.error =
        error.isEmpty() ? QStringLiteral("%1: cannot be encoded").arg(result.target) : error;
    return result;
  }
  // Replacement is allowed only after a yes; otherwise written.existed is reported as an existing
  // file, not an error.
  const OutputWrite written = WriteOutputFile(
      result.target, jpeg, replace ? ExistingOutput::kReplace : ExistingOutput::kKeep);
  if (written.existed) {
    result.ok = true;
    result.existed = true;
    return result;
  }
  if (!written.ok) {
    result.error = written.error;
    return result;
  }
  result.ok = result.written = true;
  return result;
}

}  // namespace velmora
