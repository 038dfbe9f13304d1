#include "gps/gps_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(GpsDataTest, DegreesMinutesSecondsSplit) {
  struct Case {
    float value;
    const char* ref_rule;
    double d, m, s;
  } cases[] = {{-33.8568f, "S", 33, 51, 24.480},
               {151.2153f, "E", 151, 12, 55.085},
               {-0.1278f, "W", 0, 7, 40.08},
               {52.37718495f, "N", 52, 22, 37.869}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto dms = DegreesToDms(c.value);
    EXPECT_EQ(dms[0], c.d);
    EXPECT_EQ(dms[1], c.m);
    EXPECT_NEAR(dms[2], c.s, 0.0015);
  }
  GpsTags zero = GpsTagsFor(0.0f, 0.0f);
  EXPECT_EQ(zero.latitude_ref, "S");  // not greater than 0
  EXPECT_EQ(zero.longitude_ref, "W");
  GpsTags sydney = GpsTagsFor(-33.8568f, 151.2153f);
  EXPECT_EQ(sydney.latitude_ref, "S");
  EXPECT_EQ(sydney.longitude_ref, "E");
  EXPECT_EQ(DegreesText(52.37718495f), "52.3771858215332");
}

TEST(GpsDataTest, SaveIntoACopyThenReadBack) {
  QTemporaryDir dir;
  QString photo = test::MakePhoto(dir.filePath("IMG_0001.jpeg"), {64, 48});
  ASSERT_TRUE(test::SetExif(photo, {{"Exif.Image.Make", "Canon"}}));
  QByteArray source_before = test::ReadFile(photo);
  SaveGpsRequest request{photo, "-33.8568", "151.2153"};
  int asked = 0;
  auto yes = [&](GpsQuestion, const QString&) {
    ++asked;
    return true;
  };
  SaveGpsResult r = SaveGPSData(request, yes);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.target, dir.filePath("IMG_0001_GPS.jpg"));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(test::ReadFile(photo), source_before);
  EXPECT_EQ(test::ExifField(r.target, "Exif.GPSInfo.GPSLatitudeRef"), "S");
  EXPECT_EQ(test::ExifField(r.target, "Exif.GPSInfo.GPSMapDatum"), "WGS 1984");
  EXPECT_EQ(test::ExifField(r.target, "Exif.Image.Make"), "Canon");
  GpsPosition back = PositionOf(ReadMetadata(r.target).metadata);
  EXPECT_NEAR(back.latitude, -33.8568f, 1e-5);
  EXPECT_NEAR(back.longitude, 151.2153f, 1e-5);

  // The copy exists now: the question comes, and No leaves everything as it is.
  QByteArray copy_before = test::ReadFile(r.target);
  SaveGpsResult no = SaveGPSData(request, [&](GpsQuestion q, const QString&) {
    EXPECT_EQ(q, GpsQuestion::kOverwriteCopy);
    return false;
  });
  EXPECT_FALSE(no.written);
  EXPECT_EQ(test::ReadFile(r.target), copy_before);
}

TEST(GpsDataTest, InPlaceAndRefusals) {
  QTemporaryDir dir;
  QString photo = test::MakePhoto(dir.filePath("p.jpg"), {64, 48});
  SaveGpsRequest request{photo, "48.8584", "2.2945"};
  request.in_place = true;
  SaveGpsResult r = SaveGPSData(
      request, [](GpsQuestion q, const QString&) { return q == GpsQuestion::kWriteSource; });
  ASSERT_TRUE(r.written) << r.error.toStdString();
  EXPECT_NEAR(PositionOf(ReadMetadata(photo).metadata).latitude, 48.8584f, 1e-5);

  QString png = test::MakePhoto(dir.filePath("p.png"), {8, 8});
  EXPECT_FALSE(SaveGPSData({png, "1", "1"}, {}).ok);
  EXPECT_FALSE(SaveGPSData({photo, "north", "1"}, {}).ok);
  EXPECT_FALSE(SaveGPSData({photo, "1e1", "1"}, {}).ok);  // numbers are decimal texts only
}

TEST(GpsDataTest, CoordinateTextsAreReadStrictly) {
  struct Case {
    const char* text;
    bool latitude, longitude;
    float value;
  } cases[] = {{"52.37718495", true, true, 52.37718495f},
               {" -0.1278 ", true, true, -0.1278f},
               {"+90", true, true, 90},
               {"-180", false, true, -180},
               {"90.0000001", false, true, 90.0000001f},
               {"180.01", false, false, 0},
               {"", false, false, 0},
               {"1e1", false, false, 0},
               {"52,37", false, false, 0},
               {"52.", false, false, 0},
               {".5", false, false, 0},
               {"nan", false, false, 0},
               {"inf", false, false, 0},
               {"0x1A", false, false, 0},
               {"12 34", false, false, 0},
               {"4.9\n1", false, false, 0},
               {"4.9);alert(1", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float lat = -1, lon = -1;
    EXPECT_EQ(ParseLatitude(QString::fromUtf8(c.text), &lat), c.latitude);
    EXPECT_EQ(ParseLongitude(QString::fromUtf8(c.text), &lon), c.longitude);
    if (c.longitude) EXPECT_EQ(lon, c.value);
  }
}

TEST(GpsDataTest, ShownPositionKeepsTheEquatorAndThePrimeMeridian) {
  QTemporaryDir dir;
  QString photo = test::MakePhoto(dir.filePath("equator.jpg"), {16, 16});
  ASSERT_TRUE(test::SetExif(photo, {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
                                    {"Exif.GPSInfo.GPSLatitude", "0/1 0/1 0/1"},
                                    {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                    {"Exif.GPSInfo.GPSLongitude", "30/1 0/1 0/1"}}));
  std::optional<GpsPosition> p = ShownPositionOf(ReadMetadata(photo).metadata);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->latitude, 0.0f);
  EXPECT_FALSE(std::signbit(p->latitude));  // shown as 0, not -0
  EXPECT_EQ(p->longitude, 30.0f);

  PhotoMetadata m;
  EXPECT_FALSE(ShownPositionOf(m));  // no GPS tags
  m.has_gps_position = true;
  m.gps_latitude = {51, 28, 40};
  m.gps_latitude_ref = "N";
  EXPECT_TRUE(ShownPositionOf(m));  // Greenwich: longitude 0
  m.gps_latitude = {0, 0, 0};
  EXPECT_FALSE(ShownPositionOf(m));  // 0, 0: a camera without a fix
  m.gps_latitude = {95, 0, 0};
  EXPECT_FALSE(ShownPositionOf(m));  // out of range
}

}  // namespace
}  // namespace velmora
