#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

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

// The shooting date by the fallback rule: DateTimeOriginal, else DateTimeDigitized, else
// DateTime, else the file date. No validation: a camera's "0000:00:00" is returned as is.
QString ShootingDateFrom(const QString& original, const QString& digitized,
                         const QString& date_time, const QString& file_date);

// What the information lines need to know about one photo.
struct PhotoFacts {
  QString path;
  bool has_exif = false;
  QString make;
  QString model;
  QString date_time_original;
  QString shooting_date;  // ShootingDateText
  qint64 size = 0;
  QString file_date;     // FileDateText
  bool has_gps = false;  // GPS longitude degrees non-zero
  QSize pixels;          // the photo's own, upright size
  QString error;         // the file is not a photo (or unreadable): names it and says why
};

// Reads what the explorer shows of one photo: its metadata (no pixel decode), size, dates and
// upright pixel size. A file without EXIF or that cannot be read gives empty camera fields.
PhotoFacts ReadPhotoFacts(const QString& path);

// The shooting date of a file by the fallback rule (reads its metadata).
QString ShootingDateText(const QString& path);

// The 11 lines of the information list; camera and model only when the file has an EXIF block
// (empty otherwise).
QStringList InfoLines(const LanguageTexts& texts, const PhotoFacts& facts);

// " GPS: data avaiable" / " GPS: no data" (the program's long-standing texts).
QString GpsLine(bool has_gps);

}  // namespace velmora
