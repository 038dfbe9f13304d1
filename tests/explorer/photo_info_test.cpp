#include "explorer/photo_info.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/language_texts.h"
#include "fixtures/photo_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(PhotoInfoTest, FileSizeText) {
  struct Case {
    qint64 size;
    const char* text;
  } cases[] = {{0, "Size: 0 kb"},
               {999'999, "Size: 1000 kb"},
               {1'000'000, "Size: 1000 kb"},
               {1'000'001, "Size: 1.000 Mb"},
               {1'234'567, "Size: 1.235 Mb"},
               {2'500, "Size: 2 kb"},  // 2.5 rounds to even
               {3'500, "Size: 4 kb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(FileSizeText("Size", c.size), c.text);
  }
}

TEST(PhotoInfoTest, ShortenPathKeepsTheHeadAndTheLastLevels) {
  const QString head = "/home/";
  auto path_of_length = [&](int n) {
    QString tail = "/photo.jpg";
    QString middle = "a/b/" + QString(n - head.size() - 4 - tail.size(), 'x');
    return head + middle + tail;
  };
  EXPECT_EQ(path_of_length(89).size(), 89);
  EXPECT_EQ(ShortenPath(path_of_length(89)), path_of_length(89));
  QString p90 = path_of_length(90);
  // "/home/.../photo.jpg" is short, so one more level; at 90 characters that is all.
  EXPECT_EQ(ShortenPath(p90), "/home/.../" + QString(90 - 6 - 4 - 10, 'x') + "/photo.jpg");

  QString deep =
      "/home/anna/Pictures/2009/Holiday in the south of France with the family/day 1/"
      "IMG_0001.jpg";
  ASSERT_GE(deep.size(), 90);
  EXPECT_EQ(ShortenPath(deep),
            "/home/.../Holiday in the south of France with the family/day 1/IMG_0001.jpg");
  QString no_separators(120, 'x');
  EXPECT_EQ(ShortenPath(no_separators), no_separators);
}

TEST(PhotoInfoTest, ShootingDateFallsBackInOrder) {
  QTemporaryDir dir;
  QString all = test::MakePhoto(dir.filePath("all.jpg"), {32, 24});
  ASSERT_TRUE(test::SetExif(all, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"},
                                  {"Exif.Photo.DateTimeDigitized", "2009:08:02 10:00:00"},
                                  {"Exif.Image.DateTime", "2009:08:03 10:00:00"}}));
  QString digitized = test::MakePhoto(dir.filePath("digitized.jpg"), {32, 24});
  ASSERT_TRUE(test::SetExif(digitized, {{"Exif.Photo.DateTimeDigitized", "2009:08:02 10:00:00"},
                                        {"Exif.Image.DateTime", "2009:08:03 10:00:00"}}));
  QString only_datetime = test::MakePhoto(dir.filePath("dt.jpg"), {32, 24});
  ASSERT_TRUE(test::SetExif(only_datetime, {{"Exif.Image.DateTime", "2009:08:03 10:00:00"},
                                            {"Exif.Image.Make", "Canon"}}));
  QString zeros = test::MakePhoto(dir.filePath("zeros.jpg"), {32, 24});
  ASSERT_TRUE(test::SetExif(zeros, {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}}));
  QString none = test::MakePhoto(dir.filePath("none.png"), {32, 24});

  for (DateSources sources : {DateSources::kExifOnly, DateSources::kExifXmpName}) {
    EXPECT_EQ(ShootingDateText(all, sources), "2009:08:01 10:00:00");
    EXPECT_EQ(ShootingDateText(digitized, sources), "2009:08:02 10:00:00");
    EXPECT_EQ(ShootingDateText(only_datetime, sources), "2009:08:03 10:00:00");
    EXPECT_EQ(ShootingDateText(none, sources), FileDateText(none));
    EXPECT_EQ(ShootingDateText(dir.filePath("missing.jpg"), sources), "");
  }
  // Camera data only: no validation. With the other sources a zeroed field is no date.
  EXPECT_EQ(ShootingDateText(zeros, DateSources::kExifOnly), "0000:00:00 00:00:00");
  EXPECT_EQ(ShootingDateText(zeros, DateSources::kExifXmpName), FileDateText(zeros));
  EXPECT_EQ(FileSizeOf(dir.filePath("missing.jpg")), 0);
}

TEST(PhotoInfoTest, InfoLines) {
  LanguageTexts t = LanguageTexts::FromContent(
      "[Headers]\n108=Picture\n109=Camera\n110=Model\n111=Size\n112=Shooting date\n113=- Date\n"
      "114=- Time\n115=No shooting date\n116=File date\n322=XMP\n323=file name\n");
  QTemporaryDir dir;
  QString dated = test::MakePhoto(dir.filePath("dated.jpg"), {40, 30});
  ASSERT_TRUE(test::SetExif(dated, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 07:05:30"},
                                    {"Exif.Image.Make", "Canon"},
                                    {"Exif.Image.Model", "EOS 5D"},
                                    {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                    {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 0/1"}}));
  PhotoFacts f = ReadPhotoFacts(dated, DateSources::kExifXmpName);
  EXPECT_EQ(f.pixels, QSize(40, 30));
  QStringList lines = InfoLines(t, f);
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], " Picture: dated.jpg");
  EXPECT_EQ(lines[1], " Camera: Canon");
  EXPECT_EQ(lines[2], " Model: EOS 5D");
  EXPECT_EQ(lines[4], " GPS: data avaiable");
  EXPECT_EQ(lines[5], " File date:");
  EXPECT_EQ(lines[6], " - Date: " + FileDateText(dated).left(10));
  EXPECT_EQ(lines[8], " Shooting date:");
  EXPECT_EQ(lines[9], " - Date: 2009:08:01");
  EXPECT_EQ(lines[10], " - Time: 07:05:30");

  // On the prime meridian (0 degrees, any minutes) there is "no" GPS; no DateTimeOriginal.
  QString meridian = test::MakePhoto(dir.filePath("meridian.jpg"), {40, 30});
  ASSERT_TRUE(test::SetExif(meridian, {{"Exif.GPSInfo.GPSLongitude", "0/1 7/1 4008/100"},
                                       {"Exif.Image.DateTime", "2009:08:03 10:00:00"}}));
  lines = InfoLines(t, ReadPhotoFacts(meridian, DateSources::kExifXmpName));
  EXPECT_EQ(lines[4], " GPS: no data");
  EXPECT_EQ(lines[8], " No shooting date");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "");

  // A messenger's photo: its day comes from the name, and the heading says so; the camera-data
  // rule leaves it without a shooting date, as before.
  QString messenger = test::MakePhoto(dir.filePath("IMG-20210315-WA0001.jpg"), {40, 30});
  f = ReadPhotoFacts(messenger, DateSources::kExifXmpName);
  EXPECT_EQ(DateSourceKey(f.date_source), "file name");
  lines = InfoLines(t, f);
  EXPECT_EQ(lines[8], " Shooting date (file name):");
  EXPECT_EQ(lines[9], " - Date: 2021:03:15");
  EXPECT_EQ(lines[10], " - Time: 12:00:00");
  lines = InfoLines(t, ReadPhotoFacts(messenger, DateSources::kExifOnly));
  EXPECT_EQ(lines[8], " No shooting date");
  EXPECT_EQ(lines[9], "");

  QString exported = test::MakePhoto(dir.filePath("export.jpg"), {40, 30});
  ASSERT_TRUE(test::SetXmp(exported, {{"Xmp.xmp.CreateDate", "2019-07-04T18:05:00+02:00"}}));
  lines = InfoLines(t, ReadPhotoFacts(exported, DateSources::kExifXmpName));
  EXPECT_EQ(lines[8], " Shooting date (XMP):");
  EXPECT_EQ(lines[10], " - Time: 18:05:00");
}

}  // namespace
}  // namespace velmora
