#include "gps/locator_model.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "test_util.h"

namespace velmora {
namespace {

TEST(LocatorModelTest, RowsAreCountedInEightBitsAndOnlyNewPositionsAddOne) {
  LocatorModel m;
  EXPECT_TRUE(m.PositionPicked("48.8584", "2.2945").added);
  EXPECT_FALSE(m.PositionPicked("48.8584", "2.2945").added);  // the same point again
  LocatorModel::Pick second = m.PositionPicked("48.8584", "2.3");
  EXPECT_TRUE(second.added);
  EXPECT_EQ(second.loc_panel, "Latitude: 48.8584  Longitude: 2.3 ");
  EXPECT_EQ(m.rows().back(), (LocatorRow{2, "48.8584", "2.3"}));

  m.ClearRows();
  m.PositionPicked("1", "1");
  EXPECT_EQ(m.rows().size(), 1u);
  EXPECT_EQ(m.rows()[0].number, 1);  // numbering starts again after "Remove all markers"

  for (int i = 2; i <= 256; ++i)
    m.PositionPicked(QString::number(i % 90), QString::number(i % 180));
  ASSERT_EQ(m.rows().size(), 256u);
  EXPECT_EQ(m.rows()[254].number, 255);
  EXPECT_EQ(m.rows()[255].number, 0);  // the 256th row
  m.PositionPicked("2", "2");
  EXPECT_EQ(m.rows().back().number, 1);
}

TEST(LocatorModelTest, TextsFromThePageThatAreNoPositionChangeNothing) {
  LocatorModel m;
  for (auto [lat, lon] : std::vector<std::pair<QString, QString>>{{"", "4.9"},
                                                                  {"91", "4.9"},
                                                                  {"52", "180.5"},
                                                                  {"1e1", "2"},
                                                                  {"nan", "2"},
                                                                  {"Infinity", "2"},
                                                                  {"52,3", "4"},
                                                                  {"52.3; alert(1)", "4"},
                                                                  {"0x10", "2"}}) {
    SCOPED_TRACE(lat.toStdString() + " " + lon.toStdString());
    EXPECT_FALSE(m.PositionPicked(lat, lon).valid);
  }
  EXPECT_TRUE(m.rows().empty());
  EXPECT_EQ(m.latitude_text(), kDefaultLatitudeText);
  // Bounds themselves are positions.
  EXPECT_TRUE(m.PositionPicked("-90", "180").added);
  // A photo's position shows as the single-precision value.
  m.ShowPhotoPosition({52.37718495f, 4.903493476f});
  EXPECT_EQ(m.latitude_text(), "52.3771858215332");
}

TEST(LocatorModelTest, ScriptArgumentsArriveWholeAndAreNeverCode) {
  const QString hostile =
      QStringLiteral("Rue de l'\u00c9glise \"7\" \\ </script><script>x()</script>") +
      QChar(0x2028) + QChar(0x2029) + QStringLiteral("end");
  const QString script = CodeAddressCall(hostile).Script();
  ASSERT_TRUE(script.startsWith("codeAddress(\"") && script.endsWith("\")"))
      << script.toStdString();
  EXPECT_FALSE(script.contains(QChar(0x2028)) || script.contains(QChar(0x2029)));
  EXPECT_FALSE(script.contains('<'));
  // The argument is one JSON string that decodes to the text as typed.
  const QByteArray json = "[" + script.mid(12, script.size() - 13).toUtf8() + "]";
  EXPECT_EQ(QJsonDocument::fromJson(json).array().at(0).toString(), hostile);

  // A photo's position goes with six decimals.
  const std::vector<MapCall> photo = PhotoPositionCalls({52.37718495f, -0.1278f});
  ASSERT_EQ(photo.size(), 2u);
  EXPECT_EQ(photo[0].Script(), "GotoLatLng(52.377186,-0.1278)");
  EXPECT_EQ(photo[1].Script(), "PutMarker(52.377186,-0.1278,\"\")");
  EXPECT_EQ((MapCall{"alert(1);x", {}}).Script(), "");  // only plain function names
  EXPECT_EQ(AddressForSearch("  Dam 1\r\nAmsterdam \n"), "Dam 1  Amsterdam");
}

TEST(LocatorModelTest, PhotoDescription) {
  struct Case {
    QSize photo, preview;
  } cases[] = {{{4000, 3000}, {257, 193}},  // wider than the box: full width
               {{3000, 4000}, {163, 217}},  // taller: full height
               {{257, 217}, {257, 217}},    // the box's own ratio takes the width
               {{0, 0}, {}}};
  for (const Case& c : cases) EXPECT_EQ(FitLocatorPreview(c.photo), c.preview) << c.photo.width();

  PhotoMetadata m;
  m.date_time_original = "2021:03:15 14:30:12";
  LocatorPhoto p = DescribeLocatorPhoto("/p/IMG_1.JPEG", {4000, 3000}, m, "File");
  EXPECT_TRUE(p.save_enabled);
  EXPECT_EQ(p.file_panel, " File: IMG_1.JPEG");
  EXPECT_EQ(p.date_panel, " Date: 2021:03:15 14:30:12");
  EXPECT_EQ(p.size_panel, "Size: 4000 x 3000");
  EXPECT_EQ(p.loc_panel, "Latitude: 0.000000000000  Longitude: 0.000000000000 ");
  EXPECT_FALSE(p.position);
  EXPECT_FALSE(DescribeLocatorPhoto("/p/a.png", {4, 3}, m, "File").save_enabled);
}

// A long track reaches the page thinned, its ends kept; marker names travel as JSON strings.
TEST(LocatorModelTest, TrackAndPhotoMarkerCalls) {
  std::vector<TrackPoint> points;
  for (int i = 0; i < 10001; ++i) points.push_back({i * 1000, i * 1e-4, -i * 1e-4});
  const Track track = Track::FromPoints(points);
  const MapCall line = ShowTrackCall(track, 100);
  const QJsonArray drawn = line.arguments[0].toArray();
  ASSERT_EQ(drawn.size(), 100);
  EXPECT_EQ(drawn.first().toArray(), (QJsonArray{0.0, 0.0}));
  EXPECT_EQ(drawn.last().toArray(), (QJsonArray{1.0, -1.0}));
  EXPECT_EQ(ShowTrackCall(Track::FromPoints({points[0]})).arguments[0].toArray().size(), 1);
  EXPECT_EQ(
      ShowTrackCall(Track::FromPoints(std::vector<TrackPoint>(points.begin(), points.begin() + 3)))
          .Script(),
      "ShowTrack([[0,0],[1e-04,-1e-04],[2e-04,-2e-04]])");  // JSON numbers are script ones
  EXPECT_EQ(ShowPhotoMarkersCall({{3, 52.5, 4.25, "it's </script>.jpg"}}).Script(),
            "ShowPhotoMarkers([[3,52.5,4.25,\"it's \\u003c/script\\u003e.jpg\"]])");
}

}  // namespace
}  // namespace velmora
