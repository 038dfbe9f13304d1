#include "explorer/ui/viewer_exif.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "core/rounding.h"
#include "imaging/metadata.h"

namespace velmora {

QString ExposureTimeText(double seconds) {
  if (seconds == 0) return QStringLiteral("0/1");
  return QStringLiteral("1/") + QString::number(RoundHalfEven(1.0 / seconds));
}

QString DecimalText(double value) { return QString::number(value, 'g', 15); }

namespace {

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
          QStringLiteral(" sec"),
      QStringLiteral(" F Number: ") + DecimalText(m.f_number),
      QStringLiteral(" Exposure Program: ") + QString::number(m.exposure_program),
      QStringLiteral(" Exif Version: ") + m.exif_version,
      QString(),
      QStringLiteral(" Shutter Speed Value: ") + DecimalText(m.shutter_speed_value),
      QStringLiteral(" Aperture Value: ") + DecimalText(m.aperture_value),
      QStringLiteral(" Subject Distance: ") + DecimalText(m.subject_distance),
      QStringLiteral(" Flash: ") + QString::number(m.flash),
      QStringLiteral(" Focal Length: ") + DecimalText(m.focal_length),
      QStringLiteral(" Compression quality: ") + QString::number(jpeg_quality),
      QStringLiteral(" Color Space: ") + QString::number(m.color_space),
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
