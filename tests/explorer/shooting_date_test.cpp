#include "explorer/shooting_date.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include "imaging/metadata.h"

namespace velmora {
namespace {

const QString kShot = QStringLiteral("2021:03:15 14:30:12");
const QString kDay = QStringLiteral("2021:03:15 12:00:00");

TEST(NameDateTest, EveryPatternReadsItsOwnExample) {
  for (const NameDatePattern& p : NameDatePatterns()) {
    SCOPED_TRACE(p.example);
    const bool has_time = QRegularExpression(QString::fromLatin1(p.regex)).captureCount() >= 6;
    EXPECT_EQ(DateFromFileName(QString::fromLatin1(p.example) + ".jpg", 2030),
              has_time ? kShot : kDay);
  }
}

TEST(NameDateTest, NamesOfCamerasMessengersAndScreenshots) {
  struct Case {
    const char* path;
    QString date;
  } cases[] = {
      {"/p/IMG_20210315_143012.jpg", kShot},
      {"/p/VID_20210315_143012.mp4", kShot},
      {"/p/PANO_20210315_143012.jpg", kShot},
      {"/p/20210315_143012.jpg", kShot},
      {"/p/PXL_20210315_143012345.MP.jpg", kShot},
      {"/p/PXL_20210315_143012345.NIGHT.jpg", kShot},
      {"/p/IMG-20210315-WA0001.jpeg", kDay},
      {"/p/VID-20210315-WA0012.mp4", kDay},
      {"/p/2021-03-15 14.30.12.jpg", kShot},
      {"/p/Screenshot_2021-03-15-14-30-12.png", kShot},
      {"/p/Screenshot_20210315-143012.png", kShot},
      {"/p/signal-2021-03-15-143012.jpg", kShot},
      {"/p/signal-2021-03-15-143012_002.jpg", kShot},
      {"/p/photo_2021-03-15_14-30-12.jpg", kShot},
      {"/p/IMG_20210315.jpg", kDay},
      {"/p/Holiday 2021-03-15.jpg", kDay},
      {"/p/2020-02-29.png", "2020:02:29 12:00:00"},  // a leap day
      {"/p/19900101_000000.jpg", "1990:01:01 00:00:00"},
      {"/p/IMG_20301231_235959.jpg", "2030:12:31 23:59:59"},  // the latest year given
      // No date: not a calendar date, outside 1990 .. the latest year, an impossible time,
      // digits that merely run on, camera counters, and a date in the folder alone.
      {"/p/IMG_99999999.jpg", ""},
      {"/p/2021-13-45.jpg", ""},
      {"/p/2021-02-29.jpg", ""},
      {"/p/19891231_235959.jpg", ""},
      {"/p/IMG_20310101_120000.jpg", ""},
      {"/p/2021-03-15 25.30.12.jpg", "2021:03:15 12:00:00"},  // the day still reads
      {"/p/120210315_143012.jpg", ""},
      {"/p/DSC_0001.JPG", ""},
      {"/p/P1010123.JPG", ""},
      {"/2021-03-15 Holiday/IMG_0001.jpg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DateFromFileName(QString::fromUtf8(c.path), 2030), c.date);
  }
  // Without a bound given, next year is the latest.
  const int next = QDate::currentDate().year() + 1;
  EXPECT_FALSE(DateFromFileName("IMG_" + QString::number(next) + "0101_120000.jpg").isEmpty());
  EXPECT_TRUE(DateFromFileName("IMG_" + QString::number(next + 1) + "0101_120000.jpg").isEmpty());
}

TEST(NameDateTest, XmpDatesAsExifTexts) {
  struct Case {
    const char* xmp;
    const char* exif;
  } cases[] = {
      {"2021-03-15T14:30:12", "2021:03:15 14:30:12"},
      {"2021-03-15T14:30:12.345+01:00", "2021:03:15 14:30:12"},  // the photo's own clock
      {"2021-03-15T14:30:12-0500", "2021:03:15 14:30:12"},
      {"2021-03-15T14:30Z", "2021:03:15 14:30:00"},
      {"2021-03-15", "2021:03:15 12:00:00"},
      {"2021:03:15 14:30:12", "2021:03:15 14:30:12"},
      {"1975-06-01", "1975:06:01 12:00:00"},  // a scanned print may be older than any name
      {"2021-03", ""},
      {"2021", ""},
      {"2021-02-30", ""},
      {"2021-03-15T24:00:00", ""},
      {"15.03.2021", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xmp);
    EXPECT_EQ(ExifTextFromXmpDate(QString::fromLatin1(c.xmp)), QString::fromLatin1(c.exif));
  }
}

TEST(ShootingDateRuleTest, SourcesInOrder) {
  const QString file_date = QStringLiteral("2024:01:02 03:04:05");
  const QString named = QStringLiteral("/p/IMG-20210315-WA0001.jpg");
  const QString unnamed = QStringLiteral("/p/photo.jpg");
  auto meta = [](const char* original, const char* date_time, const char* xmp_original,
                 const char* xmp_create, const char* ps_created) {
    PhotoMetadata m;
    m.date_time_original = QString::fromLatin1(original);
    m.date_time = QString::fromLatin1(date_time);
    m.xmp_date_time_original = QString::fromLatin1(xmp_original);
    m.xmp_create_date = QString::fromLatin1(xmp_create);
    m.xmp_date_created = QString::fromLatin1(ps_created);
    return m;
  };
  struct Case {
    const char* what;
    PhotoMetadata metadata;
    QString path;
    DateSources sources;
    QString text;
    DateSource source;
  } cases[] = {
      {"an EXIF date wins whatever the name says",
       meta("2009:08:01 10:00:00", "", "2020-01-01", "", ""), named, DateSources::kExifXmpName,
       "2009:08:01 10:00:00", DateSource::kExif},
      {"any EXIF date comes before XMP", meta("", "2009:08:03 10:00:00", "2020-01-01", "", ""),
       named, DateSources::kExifXmpName, "2009:08:03 10:00:00", DateSource::kExif},
      {"a zeroed camera field is no date",
       meta("0000:00:00 00:00:00", "", "", "2020-01-01T10:00:00", ""), named,
       DateSources::kExifXmpName, "2020:01:01 10:00:00", DateSource::kXmp},
      {"XMP in its order", meta("", "", "", "2020-01-01T10:00:00", "2019-05-05"), named,
       DateSources::kExifXmpName, "2020:01:01 10:00:00", DateSource::kXmp},
      {"exif:DateTimeOriginal first", meta("", "", "2018-02-02T09:00", "2020-01-01", ""), unnamed,
       DateSources::kExifXmpName, "2018:02:02 09:00:00", DateSource::kXmp},
      {"photoshop:DateCreated last", meta("", "", "", "", "2019-05-05"), named,
       DateSources::kExifXmpName, "2019:05:05 12:00:00", DateSource::kXmp},
      {"an XMP year alone is passed over", meta("", "", "", "", "2019"), named,
       DateSources::kExifXmpName, kDay, DateSource::kFileName},
      {"the name", meta("", "", "", "", ""), named, DateSources::kExifXmpName, kDay,
       DateSource::kFileName},
      {"then the file date", meta("", "", "", "", ""), unnamed, DateSources::kExifXmpName,
       file_date, DateSource::kFileDate},
      // Camera data only: the old rule exactly, zeros and all.
      {"off: the camera's zeros", meta("0000:00:00 00:00:00", "", "2020-01-01", "", ""), named,
       DateSources::kExifOnly, "0000:00:00 00:00:00", DateSource::kExif},
      {"off: XMP and name unread", meta("", "", "2020-01-01", "", ""), named,
       DateSources::kExifOnly, file_date, DateSource::kFileDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShootingDate date = ChooseShootingDate(c.metadata, c.path, file_date, c.sources);
    EXPECT_EQ(date.text, c.text);
    EXPECT_EQ(DateSourceKey(date.source), DateSourceKey(c.source));
  }
}

}  // namespace
}  // namespace velmora
