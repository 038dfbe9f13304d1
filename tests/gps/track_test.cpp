// GPX tracks: reading (and refusing), placing a moment on a track, placing photos by their
// shooting time with the camera clock's offset, and writing the positions.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "fixtures/photo_fixtures.h"
#include "gps/gpx_track.h"
#include "gps/track_placement.h"
#include "imaging/metadata.h"
#include "test_util.h"

namespace velmora {
namespace {

constexpr char kGpx11[] = "http://www.topografix.com/GPX/1/1";

QString Point(double lat, double lon, const QString& time, std::optional<double> ele = {}) {
  QString p =
      QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">").arg(lat, 0, 'f', 7).arg(lon, 0, 'f', 7);
  if (ele) p += QStringLiteral("<ele>%1</ele>").arg(*ele, 0, 'f', 2);
  if (!time.isEmpty()) p += QStringLiteral("<time>%1</time>").arg(time);
  return p + QStringLiteral("</trkpt>");
}

QByteArray Gpx(const QString& body, const char* ns = kGpx11) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
             "xmlns=\"%1\">%2</gpx>\n")
      .arg(QLatin1String(ns), body)
      .toUtf8();
}

int64_t Utc(const char* iso) {
  return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toMSecsSinceEpoch();
}

GpxFile ReadText(const QByteArray& text, const GpxLimits& limits = {}) {
  QBuffer buffer;
  buffer.setData(text);
  buffer.open(QIODevice::ReadOnly);
  return ReadGpxFrom(&buffer, QStringLiteral("t.gpx"), limits);
}

TEST(GpxReadTest, TracksOfBothVersionsAndNothingElse) {
  const QString body =
      QStringLiteral(
          "<wpt lat=\"1\" lon=\"1\"><time>2024-05-01T09:00:00Z</time></wpt>"
          "<rte><rtept lat=\"2\" lon=\"2\"><time>2024-05-01T09:00:01Z</time></rtept></rte>"
          "<trk><name>day</name><trkseg>") +
      Point(52.1, 4.1, "2024-05-01T10:00:00Z", 3.5) + Point(52.2, 4.2, "") +
      Point(52.3, 4.3, "2024-05-01T12:00:00.250+02:00") +
      QStringLiteral(
          "<extensions><trkpt lat=\"9\" lon=\"9\"><time>2024-05-01T10:00:09Z</time>"
          "</trkpt></extensions></trkseg><trkseg>") +
      Point(-33.5, 151.25, "2024-05-01T10:00:05") + QStringLiteral("</trkseg></trk>");
  for (const char* ns : {kGpx11, "http://www.topografix.com/GPX/1/0"}) {
    SCOPED_TRACE(ns);
    const GpxFile f = ReadText(Gpx(body, ns));
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    ASSERT_EQ(f.points.size(), 3u);  // waypoints, routes, extensions and the untimed point left
    EXPECT_EQ(f.untimed, 1);
    EXPECT_EQ(f.points[0].time_ms, Utc("2024-05-01T10:00:00Z"));
    EXPECT_DOUBLE_EQ(f.points[0].elevation, 3.5);
    EXPECT_EQ(f.points[1].time_ms, Utc("2024-05-01T10:00:00.250Z"));  // offset and fraction
    EXPECT_FALSE(f.points[1].has_elevation());
    EXPECT_EQ(f.points[2].time_ms, Utc("2024-05-01T10:00:05Z"));  // no zone: UTC
    EXPECT_DOUBLE_EQ(f.points[2].longitude, 151.25);
  }
}

TEST(GpxReadTest, WhatIsRefusedIsNamedWithTheReason) {
  const QString pt = Point(1, 1, "2024-05-01T10:00:00Z");
  struct Case {
    const char* name;
    QByteArray text;
    const char* reason;
  } cases[] = {
      {"unclosed", Gpx("<trk><trkseg>" + pt).replace("</gpx>", ""), "line"},
      {"mismatched", Gpx("<trk><trkseg>" + pt + "</trk></trkseg>"), "line"},
      {"not gpx", "<?xml version=\"1.0\"?><kml><trk/></kml>", "not a GPX file"},
      {"other namespace", "<gpx xmlns=\"urn:x\"/>", "not a GPX file"},
      {"empty", "", "line"},
      {"bad latitude",
       Gpx("<trk><trkseg>" +
           Point(1, 1, "2024-05-01T10:00:00Z").replace("lat=\"1.0000000\"", "lat=\"91\"") +
           "</trkseg></trk>"),
       "valid lat"},
      {"exponent", Gpx("<trk><trkseg><trkpt lat=\"1e1\" lon=\"1\"/></trkseg></trk>"), "valid lat"},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
       "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
       "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
       "]><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>&e;&e;&e;&e;</name></trk>"
       "</gpx>",
       "document type"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>&x;</name></trk></gpx>",
       "document type"},
      {"deep", Gpx(QString("<a>").repeated(100) + QString("</a>").repeated(100)), "deeper"},
      {"long time",
       Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"1\"><time>" + QString(100, 'x') +
           "</time></trkpt></trkseg></trk>"),
       "characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GpxFile f = ReadText(c.text);
    EXPECT_FALSE(f.ok());
    EXPECT_TRUE(f.error.startsWith("t.gpx: ")) << f.error.toStdString();
    EXPECT_TRUE(f.error.contains(QLatin1String(c.reason))) << f.error.toStdString();
    EXPECT_TRUE(f.points.empty());
  }
}

// A file far beyond the size limit is refused before it is read, and a file of endless points
// stops at the point limit, having read little more than that many points: neither is held in
// memory.
TEST(GpxReadTest, HugeTracksStopEarly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("repeated.gpx");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Gpx("").replace("</gpx>\n", "<trk><trkseg>"));
    const QByteArray point = Point(52, 4, "2024-05-01T10:00:00Z").toUtf8();
    QByteArray block;
    while (block.size() < (1 << 20)) block += point;
    for (int i = 0; i < 100; ++i) f.write(block);
    f.write("</trkseg></trk></gpx>");
  }
  const GpxFile big = ReadGpx(path);
  EXPECT_FALSE(big.ok());
  EXPECT_TRUE(big.error.contains("larger than 64 MB")) << big.error.toStdString();
  EXPECT_EQ(big.bytes_read, 0);

  GpxLimits limits;
  limits.max_bytes = int64_t(1) << 30;
  limits.max_points = 1000;
  const GpxFile many = ReadGpx(path, limits);
  EXPECT_TRUE(many.error.contains("more than 1000 track points")) << many.error.toStdString();
  EXPECT_LT(many.bytes_read, 1002 * Point(52, 4, "2024-05-01T10:00:00Z").size() + 4096);
  EXPECT_TRUE(many.points.empty());
}

TEST(GpxReadTest, FilesMergeInTimeOrderAndAFileWithoutTimesIsAnError) {
  QTemporaryDir dir;
  const QString a = test::WriteFile(dir.filePath("a.gpx"),
                                    Gpx("<trk><trkseg>" + Point(2, 2, "2024-05-01T10:02:00Z") +
                                        Point(1, 1, "2024-05-01T10:00:00Z") + "</trkseg></trk>"));
  const QString b = test::WriteFile(dir.filePath("b.gpx"),
                                    Gpx("<trk><trkseg>" + Point(9, 9, "2024-05-01T10:00:00Z") +
                                        Point(3, 3, "2024-05-01T10:01:00Z") + "</trkseg></trk>"));
  QString error;
  const Track track = Track::Load({a, b}, &error);
  ASSERT_FALSE(track.empty()) << error.toStdString();
  ASSERT_EQ(track.points().size(), 3u);
  EXPECT_EQ(track.points()[0].latitude, 1);  // of equal times the first read stays
  EXPECT_EQ(track.points()[1].latitude, 3);
  EXPECT_EQ(track.points()[2].latitude, 2);

  const QString untimed = test::WriteFile(
      dir.filePath("untimed.gpx"), Gpx("<trk><trkseg>" + Point(1, 1, "") + "</trkseg></trk>"));
  EXPECT_TRUE(Track::Load({a, untimed}, &error).empty());
  EXPECT_EQ(error, untimed + ": no track point with a time");
  EXPECT_TRUE(Track::Load({dir.filePath("missing.gpx")}, &error).empty());
  EXPECT_TRUE(error.startsWith(dir.filePath("missing.gpx") + ": "));
}

TEST(TrackTest, InterpolationGapsAndTheEnds) {
  // 10:00 (0, 0, 10 m) - 10:10 (1, 2, 30 m) - 11:10 (2, 4) - 11:11 (2, 179.5; the date line is
  // crossed the short way to -179.5, 90 m, at 11:12). Altitudes come from the points that have
  // one, by the same gap rule.
  const Track track = Track::FromPoints({
      {Utc("2024-05-01T10:00:00Z"), 0, 0, 10},
      {Utc("2024-05-01T10:10:00Z"), 1, 2, 30},
      {Utc("2024-05-01T11:10:00Z"), 2, 4},
      {Utc("2024-05-01T11:11:00Z"), 2, 179.5},
      {Utc("2024-05-01T11:12:00Z"), 2, -179.5, 90},
  });
  const int64_t gap = 5 * 60000;
  using O = TrackFix::Outcome;
  struct Case {
    const char* at;
    O outcome;
    double lat, lon;
    std::optional<double> alt;
  } cases[] = {
      {"2024-05-01T10:00:00Z", O::kPlaced, 0, 0, 10},      // the first point itself
      {"2024-05-01T10:05:00Z", O::kPlaced, 0.5, 1, 20},    // half way
      {"2024-05-01T10:01:00Z", O::kPlaced, 0.1, 0.2, 12},  // a tenth
      {"2024-05-01T10:15:00Z", O::kPlaced, 1 + 5 / 60.0, 2 + 10 / 60.0, 30 + 60 * 300 / 3720.0},
      {"2024-05-01T10:15:01Z", O::kTooFar, 0, 0, {}},                         // nearer: 5 min 1 s
      {"2024-05-01T11:05:00Z", O::kPlaced, 2 - 5 / 60.0, 4 - 10 / 60.0, {}},  // near the end
      {"2024-05-01T11:11:30Z", O::kPlaced, 2, 180, 30 + 60 * 3690 / 3720.0},  // the date line
      {"2024-05-01T11:11:45Z", O::kPlaced, 2, -179.75, 30 + 60 * 3705 / 3720.0},
      {"2024-05-01T11:12:00Z", O::kPlaced, 2, -179.5, 90},  // the last point itself
      {"2024-05-01T09:59:59Z", O::kOutsideTrack, 0, 0, {}},
      {"2024-05-01T11:12:01Z", O::kOutsideTrack, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const TrackFix fix = track.At(Utc(c.at), gap);
    ASSERT_EQ(fix.outcome, c.outcome);
    if (c.outcome != O::kPlaced) continue;
    EXPECT_NEAR(fix.latitude, c.lat, 1e-12);
    EXPECT_NEAR(std::fabs(fix.longitude), std::fabs(c.lon), 1e-12);
    if (std::fabs(c.lon) != 180) EXPECT_NEAR(fix.longitude, c.lon, 1e-12);
    ASSERT_EQ(fix.altitude.has_value(), c.alt.has_value());
    if (c.alt) EXPECT_NEAR(*fix.altitude, *c.alt, 1e-9);
  }
  EXPECT_EQ(track.At(Utc("2024-05-01T10:15:01Z"), gap).gap_ms, 5 * 60000 + 1000);
  EXPECT_EQ(track.At(Utc("2024-05-01T10:00:01Z"), 0).outcome, O::kTooFar);  // only the points
}

TEST(ClockOffsetTest, ReadAndWritten) {
  struct Case {
    const char* text;
    std::optional<int> seconds;
  } cases[] = {{"+02:00", 7200},  {"-05:30", -19800}, {"+00:00:45", 45}, {" +1:00 ", 3600},
               {"-00:00:01", -1}, {"02:00", {}},      {"+2", {}},        {"+24:00", {}},
               {"+01:60", {}},    {"+01:00:60", {}},  {"", {}},          {"+01:00x", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseClockOffset(c.text), c.seconds);
  }
  EXPECT_EQ(ClockOffsetText(7200), "+02:00");
  EXPECT_EQ(ClockOffsetText(-19845), "-05:30:45");
  EXPECT_EQ(ClockOffsetText(0), "+00:00");
}

class PlacePhotoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // 10:00 UTC at (50, 5, 100 m), 11:00 at (51, 6, 200 m); points every 2 minutes between.
    std::vector<TrackPoint> points;
    for (int m = 0; m <= 60; m += 2) {
      const double f = m / 60.0;
      points.push_back({Utc("2024-07-01T10:00:00Z") + m * 60000, 50 + f, 5 + f, 100 + 100 * f});
    }
    track_ = Track::FromPoints(points);
  }
  QString Photo(const QString& name, std::vector<std::pair<QString, QString>> exif) {
    const QString path = test::MakePhoto(dir_.filePath(name), {32, 24});
    EXPECT_TRUE(test::SetExif(path, exif));
    return path;
  }

  QTemporaryDir dir_;
  Track track_;
};

TEST_F(PlacePhotoTest, TheCameraClockOffsetDecidesTheMoment) {
  const QTimeZone amsterdam("Europe/Amsterdam");
  ASSERT_TRUE(amsterdam.isValid());
  using O = PhotoPlacement::Outcome;
  struct Case {
    const char* name;
    const char* date;
    const char* offset_time;  // OffsetTimeOriginal
    std::optional<int> given;
    int expected_offset;
    OffsetSource source;
    O outcome;
    double lat;  // 50 + minutes after 10:00 UTC / 60
  } cases[] = {
      {"given", "2024:07:01 12:30:00", "+05:00", 7200, 7200, OffsetSource::kGiven, O::kPlaced,
       50.5},
      {"own offset",
       "2024:07:01 10:15:00",
       "-00:15",
       {},
       -900,
       OffsetSource::kPhoto,
       O::kPlaced,
       50.5},
      // Amsterdam is +02:00 in July.
      {"summer zone", "2024:07:01 12:45:00", "", {}, 7200, OffsetSource::kZone, O::kPlaced, 50.75},
      {"odd seconds", "2024:07:01 10:31:15", "", 75, 75, OffsetSource::kGiven, O::kPlaced, 50.5},
      {"before", "2024:07:01 11:59:59", "", {}, 7200, OffsetSource::kZone, O::kOutsideTrack, 0},
      {"after", "2024:07:01 13:00:01", "", {}, 7200, OffsetSource::kZone, O::kOutsideTrack, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<QString, QString>> exif = {{"Exif.Photo.DateTimeOriginal", c.date}};
    if (*c.offset_time) exif.push_back({"Exif.Photo.OffsetTimeOriginal", c.offset_time});
    const QString photo = Photo(QString(c.name) + ".jpg", exif);
    TrackPlacementOptions options;
    options.offset_seconds = c.given;
    options.local_zone = amsterdam;
    const PhotoPlacement p = PlacePhoto(photo, track_, options);
    ASSERT_EQ(p.outcome, c.outcome) << p.error.toStdString();
    EXPECT_EQ(p.offset_seconds, c.expected_offset);
    EXPECT_EQ(p.offset_source, c.source);
    EXPECT_EQ(PlacementTimeText(p), QString(c.date) + ClockOffsetText(c.expected_offset));
    if (c.outcome == O::kPlaced) {
      EXPECT_NEAR(p.latitude, c.lat, 1e-12);
      EXPECT_NEAR(*p.altitude, 100 + 100 * (c.lat - 50), 1e-9);
    }
  }
  // In January the same zone is +01:00.
  TrackPlacementOptions winter;
  winter.local_zone = amsterdam;
  const PhotoPlacement p =
      PlacePhoto(Photo("winter.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:01:01 12:00:00"}}),
                 track_, winter);
  EXPECT_EQ(p.offset_seconds, 3600);
  EXPECT_EQ(p.outcome, O::kOutsideTrack);
  EXPECT_EQ(PlacementPositionText(p), "skipped: outside the track");
  // A date from the file name is named as such.
  const PhotoPlacement named =
      PlacePhoto(test::MakePhoto(dir_.filePath("IMG_20240701_123000.jpg"), {8, 8}), track_, winter);
  EXPECT_EQ(PlacementTimeText(named), "2024:07:01 12:30:00+02:00 (file name)");
  EXPECT_TRUE(named.placed());
}

TEST_F(PlacePhotoTest, PhotosWithAPositionOrNotJpegAreLeftAlone) {
  const QString with_gps = Photo("gps.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:07:01 10:30:00"},
                                             {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                                             {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 0/1"},
                                             {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                             {"Exif.GPSInfo.GPSLongitude", "2/1 21/1 0/1"}});
  // A camera without a fix writes 0, 0: that is no position.
  const QString zero = Photo("zero.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:07:01 10:30:00"},
                                          {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                                          {"Exif.GPSInfo.GPSLatitude", "0/1 0/1 0/1"},
                                          {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                          {"Exif.GPSInfo.GPSLongitude", "0/1 0/1 0/1"}});
  const QString png = test::MakePhoto(dir_.filePath("p.png"), {8, 8});
  TrackPlacementOptions options;
  options.offset_seconds = 0;
  using O = PhotoPlacement::Outcome;
  EXPECT_EQ(PlacePhoto(with_gps, track_, options).outcome, O::kHasGps);
  EXPECT_EQ(PlacePhoto(zero, track_, options).outcome, O::kPlaced);
  EXPECT_EQ(PlacePhoto(png, track_, options).outcome, O::kNotJpeg);
  EXPECT_EQ(PlacePhoto(dir_.filePath("none.jpg"), track_, options).outcome, O::kFailed);
  options.replace_gps = true;
  EXPECT_EQ(PlacePhoto(with_gps, track_, options).outcome, O::kPlaced);
}

TEST_F(PlacePhotoTest, WrittenIntoTheCopyOrInPlaceWithTimeAndAltitude) {
  const QString photo = Photo("IMG_1.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:07:01 10:31:00"},
                                            {"Exif.Image.Make", "Canon"},
                                            {"Exif.GPSInfo.GPSAltitudeRef", "0"},
                                            {"Exif.GPSInfo.GPSAltitude", "5000/1"}});
  const QByteArray before = test::ReadFile(photo);
  TrackPlacementOptions options;
  options.offset_seconds = 0;
  options.replace_gps = true;
  PhotoPlacement p = PlacePhoto(photo, track_, options);
  ASSERT_TRUE(p.placed());
  const SaveGpsResult copy = WritePlacement(p, {});
  ASSERT_TRUE(copy.ok && copy.written) << copy.error.toStdString();
  EXPECT_EQ(copy.target, dir_.filePath("IMG_1_GPS.jpg"));
  EXPECT_EQ(test::ReadFile(photo), before);
  const PhotoMetadata m = ReadMetadata(copy.target).metadata;
  EXPECT_NEAR(m.LatitudeDegrees(), 50 + 31 / 60.0, 1e-9);  // double precision, not float
  EXPECT_NEAR(m.LongitudeDegrees(), 5 + 31 / 60.0, 1e-9);
  EXPECT_NEAR(m.gps_altitude, 100 + 100 * 31 / 60.0, 1e-3);
  EXPECT_EQ(m.gps_altitude_ref, 0);
  EXPECT_EQ(m.gps_time_stamp, (std::array<double, 3>{10, 31, 0}));
  EXPECT_EQ(m.gps_date_stamp, "2024:07:01");
  EXPECT_EQ(m.gps_map_datum, "WGS 1984");
  EXPECT_EQ(m.make, "Canon");

  // An existing copy stays unless replacing was chosen.
  EXPECT_TRUE(WritePlacement(p, {}).existed);
  // In place; a position without altitude takes the old altitude away.
  p.altitude.reset();
  p.latitude = -12.5;
  p.longitude = -0.25;
  PlacementWrite in_place;
  in_place.in_place = true;
  ASSERT_TRUE(WritePlacement(p, in_place).written);
  const PhotoMetadata w = ReadMetadata(photo).metadata;
  EXPECT_EQ(w.gps_latitude_ref, "S");
  EXPECT_EQ(w.gps_longitude_ref, "W");
  EXPECT_NEAR(w.LatitudeDegrees(), -12.5, 1e-12);
  EXPECT_NEAR(w.LongitudeDegrees(), -0.25, 1e-12);
  EXPECT_EQ(w.gps_altitude, -1);
  EXPECT_EQ(w.make, "Canon");
}

// The positions agree with exiftool's geotagging of the same photos on the same track.
TEST_F(PlacePhotoTest, AgreesWithExiftool) {
  const QString exiftool = QStandardPaths::findExecutable("exiftool");
  if (exiftool.isEmpty()) GTEST_SKIP() << "exiftool is not installed (scripts/install-deps.sh)";
  // Two segments with uneven steps and positions to the 1e-7 degree, some points without
  // elevation.
  QString body = "<trk><trkseg>";
  const int64_t start = Utc("2024-07-01T08:00:00Z");
  for (int i = 0; i < 40; ++i) {
    if (i == 20) body += "</trkseg><trkseg>";
    const int64_t t = start + (i * 47 + (i % 3) * 5) * 1000;
    const QString time = QDateTime::fromMSecsSinceEpoch(t, QTimeZone::utc()).toString(Qt::ISODate);
    body += Point(47.1234567 + i * 0.0013791 * (i % 2 ? 1 : -0.5), 8.7654321 - i * 0.0021357, time,
                  i % 7 == 3 ? std::optional<double>() : std::optional<double>(400 + i * 3.3));
  }
  body += "</trkseg></trk>";
  const QString gpx = test::WriteFile(dir_.filePath("day.gpx"), Gpx(body));
  QString error;
  const Track track = Track::Load({gpx}, &error);
  ASSERT_FALSE(track.empty()) << error.toStdString();

  // Camera clock two hours ahead of UTC; photos across the track, on points and outside it.
  QDir().mkpath(dir_.filePath("ours"));
  QDir().mkpath(dir_.filePath("theirs"));
  QStringList names;
  for (int k = 0; k < 14; ++k) {
    const int seconds = -60 + k * 157;  // from a minute before the first point
    const QString date = QDateTime::fromMSecsSinceEpoch(start + seconds * 1000, QTimeZone::utc())
                             .addSecs(7200)
                             .toString("yyyy:MM:dd HH:mm:ss");
    const QString name = QStringLiteral("P%1.jpg").arg(k);
    const QString path = test::MakePhoto(dir_.filePath("theirs/" + name), {16, 16});
    ASSERT_TRUE(test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", date}}));
    ASSERT_TRUE(QFile::copy(path, dir_.filePath("ours/" + name)));
    names << name;
  }
  names << "P_on_point.jpg";
  {
    const QString date =
        QDateTime::fromMSecsSinceEpoch(start + 47 * 1000 * 5 + 10000, QTimeZone::utc())
            .addSecs(7200)
            .toString("yyyy:MM:dd HH:mm:ss");
    const QString path = test::MakePhoto(dir_.filePath("theirs/P_on_point.jpg"), {16, 16});
    ASSERT_TRUE(test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", date}}));
    ASSERT_TRUE(QFile::copy(path, dir_.filePath("ours/P_on_point.jpg")));
  }

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The photos' times are read as UTC, then shifted by -geosync (whose "-02:00" alone would be
  // minutes and seconds).
  env.insert("TZ", "UTC");
  run.setProcessEnvironment(env);
  run.start(exiftool, {"-overwrite_original", "-geotag", gpx, "-api", "GeoMaxExtSecs=0",
                       "-geosync=-02:00:00", dir_.filePath("theirs")});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

  TrackPlacementOptions options;
  options.offset_seconds = 7200;
  int placed = 0;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const PhotoPlacement p = PlacePhoto(dir_.filePath("ours/" + name), track, options);
    const PhotoMetadata theirs = ReadMetadata(dir_.filePath("theirs/" + name)).metadata;
    ASSERT_EQ(p.placed(), theirs.has_gps_position)
        << PlacementPositionText(p).toStdString() << run.readAllStandardOutput().toStdString();
    if (!p.placed()) continue;
    ++placed;
    PlacementWrite in_place;
    in_place.in_place = true;
    ASSERT_TRUE(WritePlacement(p, in_place).written);
    const PhotoMetadata ours = ReadMetadata(dir_.filePath("ours/" + name)).metadata;
    EXPECT_NEAR(ours.LatitudeDegrees(), theirs.LatitudeDegrees(), 1e-6);
    EXPECT_NEAR(ours.LongitudeDegrees(), theirs.LongitudeDegrees(), 1e-6);
    EXPECT_NEAR(p.latitude, theirs.LatitudeDegrees(), 1e-6);
    EXPECT_NEAR(p.longitude, theirs.LongitudeDegrees(), 1e-6);
    EXPECT_EQ(ours.gps_altitude >= 0, theirs.gps_altitude >= 0);
    if (theirs.gps_altitude >= 0) EXPECT_NEAR(ours.gps_altitude, theirs.gps_altitude, 0.01);
  }
  EXPECT_GE(placed, 10);
  EXPECT_LT(placed, static_cast<int>(names.size()));  // some lie outside the track
}

}  // namespace
}  // namespace velmora
