#include "explorer/ui/viewer_exif.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "core/rounding.h"
#include "imaging/metadata.h"

namespace velmora {

QString ExposureTimeText(double seconds) {
  if (!(seconds > 0)) return QString();  // not recorded
  if (seconds >= 1) return QString::number(seconds, 'g', 4);
  return QStringLiteral("1/") + QString::number(RoundHalfEven(1.0 / seconds));
}

QString DecimalText(double value) {
  return value < 0 ? QString() : QString::number(value, 'g', 15);
}

namespace {

// A tag's number, blank when the photo does not record it.
QString Number(int value) { return value < 0 ? QString() : QString::number(value); }

QString ColorSpaceText(int value) {
  switch (value) {
    case 1:
      return QStringLiteral("sRGB");
    case 2:
      return QStringLiteral("Adobe RGB");
    case 0xFFFF:
      return QStringLiteral("Uncalibrated");
    default:
      return Number(value);
  }
}

QString ExposureProgramText(int value) {
  static const char* const kNames[] = {"Not defined",       "Manual",           "Normal program",
                                       "Aperture priority", "Shutter priority", "Creative program",
                                       "Action program",    "Portrait mode",    "Landscape mode"};
  if (value >= 0 && value < 9) return QString::fromLatin1(kNames[value]);
  return Number(value);
}

// Whether the flash fired (bit 0), with the camera's code for the rest.
QString FlashText(int value) {
  if (value < 0) return QString();
  return QStringLiteral("%1 (%2)")
      .arg(value & 1 ? QStringLiteral("Fired") : QStringLiteral("Did not fire"))
      .arg(value);
}

// "%3.0f": at least three characters, no decimals, halves to even as the C library rounds.
QString Whole3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%3.0f", value);
  return QString::fromLatin1(text);
}

// "%s %3.0f° %3.0f' %3.0f\"" with the first letter of the reference.
QString GpsText(const QString& ref, const std::array<double, 3>& dms) {
  return ref.left(1) + QLatin1Char(' ') + Whole3(dms[0]) + QChar(0x00b0) + QLatin1Char(' ') +
         Whole3(dms[1]) + QLatin1Char('\'') + QLatin1Char(' ') + Whole3(dms[2]) + QLatin1Char('"');
}

}  // namespace

QStringList ViewerExifLines(const QString& path, const PhotoMetadata& m, int jpeg_quality,
                            const QString& file_date) {
  const QString description = m.image_description.size() > 254 ? QString() : m.image_description;
  return {
      QStringLiteral(" Image Name: ") + QFileInfo(path).fileName(),
      QStringLiteral(" Image Description: ") + description,
      QStringLiteral(" Make: ") + m.make,
      QStringLiteral(" Model: ") + m.model,
      QString(),
      QStringLiteral(" X-Resolution: ") + DecimalText(m.x_resolution),
      QStringLiteral(" Y-Resolution: ") + DecimalText(m.y_resolution),
      QStringLiteral(" Software: ") + m.software,
      QString(),
      QStringLiteral(" DateTime: ") + m.date_time,
      QStringLiteral(" - Original: ") + m.date_time_original,
      QStringLiteral(" - Digitized: ") + m.date_time_digitized,
      QStringLiteral(" - File Date: ") + file_date,
      QStringLiteral(" Copyright: ") + m.copyright,
      QStringLiteral(" Exposure Time: ") + ExposureTimeText(m.exposure_time) +
          (m.exposure_time > 0 ? QStringLiteral(" sec") : QString()),
      QStringLiteral(" F Number: ") + DecimalText(m.f_number),
      QStringLiteral(" Exposure Program: ") + ExposureProgramText(m.exposure_program),
      QStringLiteral(" Exif Version: ") + m.exif_version,
      QString(),
      QStringLiteral(" Shutter Speed Value: ") + DecimalText(m.shutter_speed_value),
      QStringLiteral(" Aperture Value: ") + DecimalText(m.aperture_value),
      QStringLiteral(" Subject Distance: ") + DecimalText(m.subject_distance),
      QStringLiteral(" Flash: ") + FlashText(m.flash),
      QStringLiteral(" Focal Length: ") + DecimalText(m.focal_length),
      QStringLiteral(" Compression quality: ") + Number(jpeg_quality),
      QStringLiteral(" Color Space: ") + ColorSpaceText(m.color_space),
      QString(),
      QStringLiteral(" GPS Longitude: ") + GpsText(m.gps_longitude_ref, m.gps_longitude),
      QStringLiteral(" GPS Latitude: ") + GpsText(m.gps_latitude_ref, m.gps_latitude),
      QStringLiteral(" Altitude: ") + Whole3(m.gps_altitude),
      QString(),
      QStringLiteral(" Title: ") + m.xp_title,
      QStringLiteral(" Comment: ") + m.xp_comment,
      QStringLiteral(" Author: ") + m.xp_author,
      QStringLiteral(" Keywords: ") + m.xp_keywords,
      QStringLiteral(" Subject: ") + m.xp_subject,
  };
}

float FitScale(QSize client, QSize photo) {
  if (client.isEmpty() || photo.isEmpty()) return 1.0f;
  const float by_height = static_cast<float>(client.height()) / static_cast<float>(photo.height());
  const float by_width = static_cast<float>(client.width()) / static_cast<float>(photo.width());
  return 0.95f * std::min(by_height, by_width);
}

}  // namespace velmora
