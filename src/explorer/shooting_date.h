#pragma once

// Where a photo's shooting date comes from. Photos from messengers, screenshots and many exports
// carry no EXIF date, and their file's modification time is the day they were copied; their XMP
// or their file name usually still holds the day they were taken.

#include <QString>
#include <span>

namespace velmora {

struct PhotoMetadata;

// Which sources the shooting date may come from. With kExifOnly the date is DateTimeOriginal,
// else DateTimeDigitized, else DateTime, else the file date, unvalidated. With kExifXmpName
// (the setting "Take dates from XMP and file names when the camera data has none", on by
// default) the first of those EXIF dates that is a real date counts; without one, the XMP dates,
// then a date in the file name, then the file date.
enum class DateSources { kExifOnly, kExifXmpName };

enum class DateSource { kExif, kXmp, kFileName, kFileDate };

struct ShootingDate {
  QString text;  // "yyyy:mm:dd hh:mm:ss"; EXIF texts as the camera wrote them
  DateSource source = DateSource::kFileDate;
};

// The source as scripts see it: "exif", "xmp", "file name", "file date".
QString DateSourceKey(DateSource source);

// The shooting date of a photo from its metadata, its path (for the name) and its file date.
ShootingDate ChooseShootingDate(const PhotoMetadata& metadata, const QString& path,
                                const QString& file_date, DateSources sources);

// One kind of file name that holds a date. The patterns are tried in table order on the file
// name without folder and extension; within one pattern the leftmost match that is a real date
// and time wins.
struct NameDatePattern {
  const char* writer;   // who names files so
  const char* example;  // a name of that kind, shot 2021-03-15 14:30:12 (or that day only)
  // Groups 1-3 year, month, day; 4-6 hour, minute, second when the name has a time.
  const char* regex;
};
std::span<const NameDatePattern> NameDatePatterns();

// The date and time a file name holds as "yyyy:mm:dd hh:mm:ss", a day without a time at
// 12:00:00; empty when no pattern finds a real calendar date from 1990 to `latest_year`.
QString DateFromFileName(const QString& path, int latest_year);
// The same, up to next year.
QString DateFromFileName(const QString& path);

// An XMP date (ISO 8601: "2021-03-15", "2021-03-15T14:30", "2021-03-15T14:30:12.5+01:00") as
// "yyyy:mm:dd hh:mm:ss" in the photo's own clock time (the zone is dropped, as EXIF has none), a
// day without a time at 12:00:00; empty for a year or month alone and for anything else.
QString ExifTextFromXmpDate(const QString& xmp_date);

}  // namespace velmora
