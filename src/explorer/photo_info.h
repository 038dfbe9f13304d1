#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "explorer/shooting_date.h"

namespace velmora {

class LanguageTexts;

// A file's last-modification time (local) as an EXIF date text "yyyy:mm:dd hh:mm:ss"; empty
// when the file does not exist.
QString FileDateText(const QString& path);

// The file's size in bytes; 0 when it does not exist.
qint64 FileSizeOf(const QString& path);

// "Size: 1000 kb" / "Size: 1.235 Mb": decimal kilobytes up to 1000, then megabytes with three
// decimals. `caption` is the size caption (language text 111).
QString FileSizeText(const QString& caption, qint64 size);

// A long path shortened for display: the head folder, "...", and the last one to three levels.
// Paths under 90 characters are returned whole.
QString ShortenPath(const QString& path);

// What the information lines need to know about one photo.
struct PhotoFacts {
  QString path;
  bool has_exif = false;
  QString make;
  QString model;
  QString date_time_original;
  QString shooting_date;  // ShootingDateText
  DateSource date_source = DateSource::kFileDate;
  qint64 size = 0;
  QString file_date;     // FileDateText
  bool has_gps = false;  // GPS longitude degrees non-zero
  QSize pixels;          // the photo's own, upright size
  QString error;         // the file is not a photo (or unreadable): names it and says why
};

// Reads what the explorer shows of one photo: its metadata (no pixel decode), size, dates and
// upright pixel size. A file without EXIF or that cannot be read gives empty camera fields.
PhotoFacts ReadPhotoFacts(const QString& path, DateSources sources);

// The shooting date of a file by the date rule (reads its metadata), and where it came from.
ShootingDate FindShootingDate(const QString& path, DateSources sources);
// Its text alone.
QString ShootingDateText(const QString& path, DateSources sources);

// The 11 lines of the information list; camera and model only when the file has an EXIF block
// (empty otherwise). The shooting date lines show DateTimeOriginal; a date found in the XMP or
// the file name instead is shown with its source in the heading.
QStringList InfoLines(const LanguageTexts& texts, const PhotoFacts& facts);

// "XMP", "file name" ... in the language of `texts`, for headings that say where a date came
// from.
QString DateSourceText(const LanguageTexts& texts, DateSource source);
// " Shooting date (file name)": the shooting date caption with its source.
QString ShootingDateCaption(const LanguageTexts& texts, DateSource source);

// " GPS: data avaiable" / " GPS: no data" (the program's long-standing texts).
QString GpsLine(const LanguageTexts& t, bool has_gps);

}  // namespace velmora
