#include "explorer/photo_info.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "core/language_texts.h"
#include "core/rounding.h"
#include "core/text_ids.h"
#include "imaging/codec.h"
#include "imaging/metadata.h"

namespace velmora {

QString FileDateText(const QString& path) {
  QFileInfo info(path);
  if (!info.exists()) return {};
  return info.lastModified().toLocalTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

qint64 FileSizeOf(const QString& path) {
  QFileInfo info(path);
  return info.isFile() ? info.size() : 0;
}

QString FileSizeText(const QString& caption, qint64 size) {
  float k = static_cast<float>(size) / 1000.0f;
  if (k > 1000.0f) {
    return QStringLiteral("%1: %2 Mb").arg(caption, QLocale().toString(k / 1000.0f, 'f', 3));
  }
  return QStringLiteral("%1: %2 kb").arg(caption).arg(RoundHalfEven(k));
}

QString ShortenPath(const QString& p) {
  constexpr QChar kSep = QLatin1Char('/');
  if (p.size() < 90) return p;
  // Positions below are 0-based; the head ends at the first separator from the 4th character.
  qsizetype h = p.indexOf(kSep, 3);
  QString head = h >= 0 ? p.left(h + 1) : QString();
  qsizetype after = h >= 0 ? h + 1 : 0;
  auto last_sep_between = [&](qsizetype from, qsizetype before) -> qsizetype {
    if (before <= from) return -1;
    qsizetype pos = p.lastIndexOf(kSep, before - 1);
    return pos >= from ? pos : -1;
  };
  qsizetype t1 = last_sep_between(after, p.size());
  if (t1 < 0) return p;
  QString r = head + QStringLiteral("...") + p.mid(t1);
  if (r.size() < 90) {
    qsizetype t2 = last_sep_between(after, t1);
    if (t2 >= 0) {
      r = head + QStringLiteral("...") + p.mid(t2);
      if (r.size() < 80) {
        qsizetype t3 = last_sep_between(after, t2);
        if (t3 >= 0) r = head + QStringLiteral("...") + p.mid(t3);
      }
    }
  }
  return r;
}

PhotoFacts ReadPhotoFacts(const QString& path, DateSources sources) {
  PhotoFacts f;
  f.path = path;
  f.size = FileSizeOf(path);
  f.file_date = FileDateText(path);
  MetadataResult meta = ReadMetadata(path);
  if (!meta.ok()) {
    // Not a photo at all (a video named ".jpg"): nothing more is read from it.
    f.error = meta.error;
    const ShootingDate date = FindShootingDate(path, sources);
    f.shooting_date = date.text;
    f.date_source = date.source;
    return f;
  }
  const PhotoMetadata& m = meta.metadata;
  f.has_exif = m.has_exif;
  f.make = m.make;
  f.model = m.model;
  f.date_time_original = m.date_time_original;
  f.has_gps = m.HasGpsPosition();
  const ShootingDate date = ChooseShootingDate(m, path, f.file_date, sources);
  f.shooting_date = date.text;
  f.date_source = date.source;
  f.pixels = ReadImageSize(path).value_or(QSize());
  return f;
}

ShootingDate FindShootingDate(const QString& path, DateSources sources) {
  if (!QFileInfo(path).isFile()) return {};  // a name alone is no photo
  const MetadataResult meta = ReadMetadata(path);
  // A file that is no photo has no camera data to speak of, but its name may still hold a date.
  return ChooseShootingDate(meta.ok() ? meta.metadata : PhotoMetadata(), path, FileDateText(path),
                            sources);
}

QString ShootingDateText(const QString& path, DateSources sources) {
  return FindShootingDate(path, sources).text;
}

QString DateSourceText(const LanguageTexts& t, DateSource source) {
  switch (source) {
    case DateSource::kExif:
      return t.Text(kDateSourceTextExif);
    case DateSource::kXmp:
      return t.Text(kDateSourceTextXmp);
    case DateSource::kFileName:
      return t.Text(kDateSourceTextFileName);
    case DateSource::kFileDate:
      break;
  }
  return t.Text(kDateSourceTextFileDate);
}

QString ShootingDateCaption(const LanguageTexts& t, DateSource source) {
  return t.Text(text::kShootingDate) + QStringLiteral(" (") + DateSourceText(t, source) +
         QLatin1Char(')');
}

QString GpsLine(const LanguageTexts& t, bool has_gps) {
  // The language file's words when it has them (texts 334 and 335), else the long-standing ones.
  const QString text = t.Text(has_gps ? text::kGpsData : text::kGpsNoData);
  if (!text.trimmed().isEmpty()) return text;
  return has_gps ? QStringLiteral(" GPS: data avaiable") : QStringLiteral(" GPS: no data");
}

QStringList InfoLines(const LanguageTexts& t, const PhotoFacts& f) {
  auto line = [&](int n, const QString& value) { return t.Text(n) + QStringLiteral(": ") + value; };
  QStringList lines;
  lines << line(108, QFileInfo(f.path).fileName());
  lines << line(109, f.has_exif ? f.make : QString());
  lines << line(110, f.has_exif ? f.model : QString());
  lines << FileSizeText(t.Text(text::kSize), f.size);
  lines << GpsLine(t, f.has_gps);
  lines << t.Text(text::kFileDate) + QLatin1Char(':');
  lines << line(113, f.file_date.left(10));
  lines << line(114, f.file_date.mid(11, 8));
  if (f.date_source == DateSource::kXmp || f.date_source == DateSource::kFileName) {
    lines << ShootingDateCaption(t, f.date_source) + QLatin1Char(':');
    lines << line(113, f.shooting_date.left(10));
    lines << line(114, f.shooting_date.mid(11, 8));
  } else if (f.date_time_original.isEmpty()) {
    lines << t.Text(text::kNoShootingDate) << QString() << QString();
  } else {
    lines << t.Text(text::kShootingDate) + QLatin1Char(':');
    lines << line(113, f.date_time_original.left(10));
    lines << line(114, f.date_time_original.mid(11, 8));
  }
  return lines;
}

}  // namespace velmora
