#include "explorer/ui/viewer_exif.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "explorer/photo_info.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/metadata.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(ViewerExifTest, ExposureTimesAreFractionsRoundedHalfToEven) {
  // Long exposures in seconds; an exposure the photo does not record stays blank.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0.008, "1/125"}, {0.0166, "1/60"}, {0, ""},      {1, "1"},
               {2, "2"},         {-1, ""},         {0.4, "1/2"}, {1.0 / 3, "1/3"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExposureTimeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
  }
}

TEST(ViewerExifTest, PhotoWithoutExifShowsBlankValues) {
  QTemporaryDir dir;
  const QString path = test::MakePhoto(dir.filePath("plain.png"), {40, 30});
  const QStringList lines =
      ViewerExifLines(path, ReadMetadata(path).metadata, -1, FileDateText(path));
  ASSERT_EQ(lines.size(), 36);
  EXPECT_EQ(lines[0], " Image Name: plain.png");
  EXPECT_EQ(lines[2], " Make: ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[12], " - File Date: " + FileDateText(path));
  EXPECT_EQ(lines[14], " Exposure Time: ");
  for (int i : {15, 16, 19, 20, 21, 22, 23, 24, 25}) {
    EXPECT_TRUE(lines[i].endsWith(": ")) << lines[i].toStdString();
  }
  EXPECT_EQ(lines[27], QString::fromUtf8(" GPS Longitude:    0°   0'   0\""));
  EXPECT_EQ(lines[29], " Altitude:  -1");
  EXPECT_EQ(lines[35], " Subject: ");
}

TEST(ViewerExifTest, CameraFieldsInTheirFormats) {
  QTemporaryDir dir;
  const QString path = test::MakePhoto(dir.filePath("cam.jpg"), {40, 30});
  ASSERT_TRUE(test::SetExif(path, {{"Exif.Image.Make", "Canon"},
                                   {"Exif.Image.XResolution", "72/1"},
                                   {"Exif.Photo.ExposureTime", "1/125"},
                                   {"Exif.Photo.FNumber", "28/10"},
                                   {"Exif.Photo.Flash", "16"},
                                   {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                   {"Exif.GPSInfo.GPSLongitude", "4/1 53/1 4008/100"},
                                   {"Exif.GPSInfo.GPSAltitude", "125/10"},
                                   {"Exif.Image.ImageDescription", QString(255, 'x')}}));
  const QStringList lines = ViewerExifLines(path, ReadMetadata(path).metadata, 90, QString());
  EXPECT_EQ(lines[1], " Image Description: ");  // over 254 characters: the label alone
  EXPECT_EQ(lines[2], " Make: Canon");
  EXPECT_EQ(lines[5], " X-Resolution: 72");
  EXPECT_EQ(lines[14], " Exposure Time: 1/125 sec");
  EXPECT_EQ(lines[15], " F Number: 2.8");
  EXPECT_EQ(lines[22], " Flash: Did not fire (16)");
  EXPECT_EQ(lines[24], " Compression quality: 90");
  EXPECT_EQ(lines[27], QString::fromUtf8(" GPS Longitude: E   4°  53'  40\""));
  EXPECT_EQ(lines[29], " Altitude:  12");  // 12.5 to the even neighbour
}

TEST(ViewerExifTest, FitScaleLeavesAMargin) {
  EXPECT_NEAR(FitScale({530, 469}, {4000, 3000}), 0.95 * 530.0 / 4000.0, 1e-6);
  EXPECT_NEAR(FitScale({530, 469}, {4000, 3000}), 0.1259, 5e-5);
  EXPECT_NEAR(FitScale({1000, 1000}, {500, 250}), 1.9, 1e-6);  // small photos are enlarged
  EXPECT_EQ(FitScale({530, 469}, {}), 1.0f);
}

}  // namespace
}  // namespace velmora
