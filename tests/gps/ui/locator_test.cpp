// The locator window with its map page in the web engine, offscreen. Tiles and addresses come
// from local stand-ins; the page's profile lets nothing else through, and each test checks that
// nothing else was asked for.
#include "gps/ui/locator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>
#include <memory>

#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "fixtures/photo_fixtures.h"
#include "gps/http_stub.h"
#include "gps/ui/map_view.h"
#include "test_util.h"

namespace velmora {
namespace {

// A map tile of our own: pale green with a grid, so that a screenshot shows where tiles are.
QByteArray TilePng() {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(QColor(222, 236, 214));
  QPainter p(&tile);
  p.setPen(QColor(170, 196, 160));
  for (int i = 0; i < 256; i += 32) {
    p.drawLine(i, 0, i, 255);
    p.drawLine(0, i, 255, i);
  }
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  tile.save(&buffer, "PNG");
  return png;
}

// exiftool's reading of a photo's position (an independent reader).
std::pair<double, double> ExiftoolPosition(const QString& path) {
  QProcess p;
  p.start("exiftool", {"-n", "-s3", "-GPSLatitude", "-GPSLongitude", path});
  p.waitForFinished(30000);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
  return {lines.value(0).toDouble(), lines.value(1).toDouble()};
}

class LocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.startup_complete = true;
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      messages_ << text;
      return answer_;
    });
  }
  void TearDown() override {
    locator_.reset();
    SetMessageAnswerer({});
  }

  // The window on the photos, shown, with its page ready (or failed).
  Locator& Open(const QString& tiles = QString()) {
    MapServices services;
    services.tiles = tiles.isEmpty() ? tiles_.Base() + "/{z}/{x}/{y}.png" : tiles;
    services.geocoder = QUrl(geocoder_.Base() + "/search");
    LocatorServices links;
    links.photo_path = [this](int i) { return photos_.value(i); };
    links.dialogs = &dialogs_;
    links.add_dump_line = [](const QString&) {};
    state_.selection.SetLastIndex(static_cast<int>(photos_.size()) - 1);
    locator_ = std::make_unique<Locator>(
        state_, [this]() -> const LanguageTexts& { return texts_; }, preferences_, services, links);
    locator_->ShowLocator();
    EXPECT_TRUE(QTest::qWaitFor([&] { return locator_->map()->settled(); }, 60000));
    return *locator_;
  }

  // Runs a script in the page and waits for its value.
  QVariant Js(const QString& script) {
    auto result = std::make_shared<std::pair<bool, QVariant>>();
    locator_->map()->Evaluate(script, [result](const QVariant& v) { *result = {true, v}; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result->first; }, 10000)) << script.toStdString();
    return result->second;
  }
  void Click(double lat, double lon) {
    Js(QStringLiteral("map.fire('click', {latlng: L.latLng(%1, %2)}); 0").arg(lat).arg(lon));
  }
  bool WaitRows(size_t n) {
    return QTest::qWaitFor([&] { return locator_->model().rows().size() == n; }, 10000);
  }
  bool WaitMarkers(int n) {
    return QTest::qWaitFor([&] { return Js("markers.length").toInt() == n; }, 10000);
  }
  template <typename T>
  T* Find(const char* name) {
    return locator_->findChild<T*>(QString::fromLatin1(name));
  }
  bool Save() {
    locator_->SaveGPSData();
    return QTest::qWaitFor([&] { return !locator_->saving(); }, 30000);
  }
  QString Photo(const char* name, const std::vector<std::pair<QString, QString>>& exif = {}) {
    const QString path = test::MakePhoto(dir_.filePath(name), {160, 120});
    if (!exif.empty()) {
      EXPECT_TRUE(test::SetExif(path, exif));
    }
    return path;
  }

  test::HttpStub tiles_{[](const QUrl&) {
    static const QByteArray png = TilePng();
    return test::HttpStub::Response{200, "image/png", png};
  }};
  test::HttpStub geocoder_{[](const QUrl&) {
    return test::HttpStub::Response{
        200, "application/json",
        R"([{"lat":"-33.8568","lon":"151.2153","display_name":"<b>Opera</b> House"}])"};
  }};
  AppState state_;
  QWidget owner_;
  RunTimeDialogs dialogs_{&owner_, state_.keep_running};
  LanguageTexts texts_;
  PreferenceValues preferences_;
  QTemporaryDir dir_;
  QStringList photos_;
  QStringList messages_;
  int answer_ = kButtonYes;
  std::unique_ptr<Locator> locator_;
};

TEST_F(LocatorTest, ClicksAddRowsThatRecentreTheMapAndCountInEightBits) {
  photos_ << Photo("plain.jpg");
  Open();
  ASSERT_EQ(locator_->map()->state(), MapView::State::kReady);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tiles_.requests().empty(); }, 10000));

  Click(48.8584, 2.2945);
  Click(48.8584, 2.2945);  // the same point: no second row
  Click(51.5074, -0.1278);
  ASSERT_TRUE(WaitRows(2));
  EXPECT_EQ(locator_->model().rows()[1], (LocatorRow{2, "51.5074", "-0.1278"}));
  EXPECT_EQ(Find<QLineEdit>("LongEdit")->text(), "-0.1278");
  EXPECT_EQ(Js("document.getElementById('LngValue').value").toString(), "-0.1278");
  EXPECT_EQ(Find<QLabel>("LocPanel")->text(), "Latitude: 51.5074  Longitude: -0.1278 ");

  // Selecting the first row centres the map there, zoom kept, and adds nothing.
  auto* list = Find<QTreeWidget>("LongLatView");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  list->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return std::abs(Js("map.getCenter().lat").toDouble() - 48.8584) < 1e-6; }, 10000));
  EXPECT_EQ(Js("map.getZoom()").toInt(), 13);
  EXPECT_EQ(locator_->model().rows().size(), 2u);

  // 254 more points: the 256th row is numbered 0.
  Js("for (var i = 0; i < 254; ++i) map.fire('click', {latlng: L.latLng(10 + i / 100, 20)}); 0");
  ASSERT_TRUE(WaitRows(256));
  EXPECT_EQ(list->topLevelItem(255)->text(0), "0");

  Find<QPushButton>("ClearMarkerBtn")->click();
  EXPECT_TRUE(WaitMarkers(0));
  EXPECT_EQ(list->topLevelItemCount(), 0);
  Click(1, 2);
  ASSERT_TRUE(WaitRows(1));
  EXPECT_EQ(list->topLevelItem(0)->text(0), "1");

  EXPECT_FALSE(Find<QLabel>("MapNote")->isVisible());
  EXPECT_EQ(locator_->map()->blocked_requests(), QStringList());
}

TEST_F(LocatorTest, AnAddressWithQuotesAndTagsReachesTheGeocoderWhole) {
  photos_ << Photo("plain.jpg");
  Open();
  const QString typed = QStringLiteral(
                            "  Rue de l'\u00c9glise \"7\" \\ </script><script>"
                            "window.pwned = 1</script>") +
                        QChar(0x2028) + QStringLiteral("\nend ");
  Find<QLineEdit>("SearchLoc")->setText(typed);
  locator_->GotoAddressClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !geocoder_.requests().empty(); }, 10000));
  EXPECT_EQ(QUrlQuery(geocoder_.requests()[0].url).queryItemValue("q", QUrl::FullyDecoded),
            AddressForSearch(typed));

  // The place is marked and the map centred on it; its name is shown as text.
  EXPECT_TRUE(WaitMarkers(1));
  EXPECT_NEAR(Js("map.getCenter().lng").toDouble(), 151.2153, 1e-6);
  EXPECT_EQ(Js("typeof window.pwned").toString(), "undefined");
  auto* panel = Find<QLabel>("LocPanel");
  EXPECT_EQ(panel->text(), " <b>Opera</b> House");
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  EXPECT_TRUE(locator_->model().rows().empty());  // finding a place picks no position
  EXPECT_EQ(locator_->map()->blocked_requests(), QStringList());
}

TEST_F(LocatorTest, PhotosShowTheirPositionAndSavingWritesWhatExiftoolReads) {
  photos_ << Photo("sydney.jpg", {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
                                  {"Exif.GPSInfo.GPSLatitude", "33/1 51/1 2448/100"},
                                  {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                  {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 5508/100"}})
          << Photo("plain.jpg", {{"Exif.Photo.DateTimeOriginal", "2021:03:15 14:30:12"}})
          << test::MakePhoto(dir_.filePath("drawing.png"), {40, 30})
          << Photo("equator.jpg", {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
                                   {"Exif.GPSInfo.GPSLatitude", "0/1 0/1 0/1"},
                                   {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                   {"Exif.GPSInfo.GPSLongitude", "30/1 0/1 0/1"}});
  Open();
  ASSERT_TRUE(WaitRows(1));  // the photo with a position: a row, a marker, the map there
  auto* lat = Find<QLineEdit>("LatEdit");
  EXPECT_NEAR(lat->text().toDouble(), -33.8568, 1e-5);
  EXPECT_NEAR(Find<QLineEdit>("LongEdit")->text().toDouble(), 151.2153, 1e-5);
  EXPECT_TRUE(WaitMarkers(1));
  EXPECT_NEAR(Js("map.getCenter().lng").toDouble(), 151.2153, 1e-5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Find<QLabel>("LocView")->pixmap().isNull(); }));
  EXPECT_EQ(Find<QLabel>("LocView")->size(), QSize(257, 193));

  // A photo without a position keeps the edits; a position picked on the map goes into it.
  const QString kept = lat->text();
  Find<QSpinBox>("UpDown2")->setValue(1);
  EXPECT_EQ(state_.selection.current(), 1);
  EXPECT_EQ(lat->text(), kept);
  EXPECT_EQ(Find<QLabel>("DatePanel")->text(), " Date: 2021:03:15 14:30:12");
  EXPECT_TRUE(Find<QPushButton>("SaveGPSBtn")->isEnabled());
  Click(48.8584, 2.2945);
  ASSERT_TRUE(WaitRows(2));
  const QByteArray source = test::ReadFile(photos_[1]);
  ASSERT_TRUE(Save());
  const QString copy = dir_.filePath("plain_GPS.jpg");
  const auto [copy_lat, copy_lon] = ExiftoolPosition(copy);
  EXPECT_NEAR(copy_lat, 48.8584, 1e-5);
  EXPECT_NEAR(copy_lon, 2.2945, 1e-5);
  EXPECT_EQ(test::ReadFile(photos_[1]), source);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();

  // Saving again asks before the copy is replaced; No leaves it.
  Click(40, 3);
  ASSERT_TRUE(WaitRows(3));
  const QByteArray first_copy = test::ReadFile(copy);
  answer_ = kButtonNo;
  ASSERT_TRUE(Save());
  EXPECT_EQ(messages_, QStringList{"Are you sure to overwrite GPS data in this photo?"});
  EXPECT_EQ(test::ReadFile(copy), first_copy);

  // The copy, opened next, shows where it was saved.
  photos_ << copy;
  state_.selection.SetLastIndex(4);
  locator_->ListSizeChanged(4);
  Find<QSpinBox>("UpDown2")->setValue(4);
  ASSERT_TRUE(WaitRows(4));
  EXPECT_NEAR(lat->text().toDouble(), 48.8584, 1e-5);
  EXPECT_TRUE(WaitMarkers(4));

  // Not a JPEG: nothing to save into. On the equator: still a position.
  Find<QSpinBox>("UpDown2")->setValue(2);
  EXPECT_FALSE(Find<QPushButton>("SaveGPSBtn")->isEnabled());
  Find<QSpinBox>("UpDown2")->setValue(3);
  ASSERT_TRUE(WaitRows(5));
  EXPECT_EQ(locator_->model().rows().back(), (LocatorRow{5, "0", "30"}));
  EXPECT_EQ(locator_->map()->blocked_requests(), QStringList());
}

TEST_F(LocatorTest, WithoutTheMapServiceTheNoteShowsAndTypedPositionsAreSaved) {
  quint16 closed = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closed = probe.serverPort();
  }
  photos_ << Photo("plain.jpg");
  Open(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(closed));
  auto* note = Find<QLabel>("MapNote");
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, 20000));
  EXPECT_TRUE(note->text().startsWith("Map unavailable"));

  auto* lat = Find<QLineEdit>("LatEdit");
  auto* lon = Find<QLineEdit>("LongEdit");
  lat->selectAll();
  QTest::keyClicks(lat, "north");
  ASSERT_TRUE(Save());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("is not a position"));

  lat->selectAll();
  QTest::keyClicks(lat, "51.5074");
  lon->selectAll();
  QTest::keyClicks(lon, "-0.1278");
  preferences_.suffixes.no_suffixes = true;  // into the photo itself, after its question
  ASSERT_TRUE(Save());
  EXPECT_EQ(messages_.last(), "Are you sure to write GPS data in the source photo?");
  const auto [saved_lat, saved_lon] = ExiftoolPosition(photos_[0]);
  EXPECT_NEAR(saved_lat, 51.5074, 1e-5);
  EXPECT_NEAR(saved_lon, -0.1278, 1e-5);
}

// A GPX track is drawn with a marker for each photo of the list it places (a click on one
// selects that photo); "Place all" asks once and writes the copies through a run.
TEST_F(LocatorTest, ATrackMarksThePhotosItPlacesAndPlaceAllWritesThem) {
  const QString gpx = test::WriteFile(
      dir_.filePath("walk.gpx"),
      "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>"
      "<trkpt lat=\"52.370\" lon=\"4.890\"><time>2024-07-01T10:00:00Z</time></trkpt>"
      "<trkpt lat=\"52.380\" lon=\"4.910\"><time>2024-07-01T10:04:00Z</time></trkpt>"
      "<trkpt lat=\"52.372\" lon=\"4.930\"><time>2024-07-01T10:10:00Z</time></trkpt>"
      "</trkseg></trk></gpx>");
  auto shot = [&](const char* name, const char* date, const char* offset) {
    return Photo(
        name, {{"Exif.Photo.DateTimeOriginal", date}, {"Exif.Photo.OffsetTimeOriginal", offset}});
  };
  photos_ << shot("a.jpg", "2024:07:01 10:02:00", "+00:00")
          << shot("b.jpg", "2024:07:01 12:07:00", "+02:00")   // 10:07 UTC
          << shot("c.jpg", "2024:07:01 15:00:00", "+00:00");  // after the track
  Open();
  EXPECT_FALSE(locator_->LoadTrack({dir_.filePath("none.gpx")}));
  EXPECT_EQ(messages_.size(), 1);
  EXPECT_FALSE(Find<QPushButton>("PlaceAllBtn")->isEnabled());

  QSignalSpy shown(locator_.get(), &Locator::trackShown);
  ASSERT_TRUE(locator_->LoadTrack({gpx}));
  ASSERT_TRUE(shown.wait(10000));
  const std::vector<PhotoMarker> expected = {{0, 52.375, 4.9, "a.jpg"}, {1, 52.376, 4.92, "b.jpg"}};
  ASSERT_EQ(locator_->photo_markers().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(locator_->photo_markers()[i].index, expected[i].index);
    EXPECT_NEAR(locator_->photo_markers()[i].latitude, expected[i].latitude, 1e-9);
    EXPECT_NEAR(locator_->photo_markers()[i].longitude, expected[i].longitude, 1e-9);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return Js("photoMarkers.length").toInt() == 2; }, 10000));
  EXPECT_EQ(Js("trackLine.getLatLngs().length").toInt(), 3);
  EXPECT_EQ(Find<QLabel>("LocPanel")->text(), " Track: 3 points; 2 of 3 photos placed");
  EXPECT_TRUE(Find<QPushButton>("PlaceAllBtn")->isEnabled());

  // A click on a marker selects its photo and picks no position.
  Js("photoMarkers[1].fire('click'); 0");
  EXPECT_TRUE(QTest::qWaitFor([&] { return state_.selection.current() == 1; }, 10000));
  EXPECT_TRUE(Find<QLabel>("FilePanel")->text().endsWith("b.jpg"));
  EXPECT_TRUE(locator_->model().rows().empty());

  // The camera clock typed in replaces the photos' own offsets: b is then after the track.
  Find<QLineEdit>("ClockEdit")->setText("+00:00");
  Q_EMIT Find<QLineEdit>("ClockEdit")->editingFinished();
  EXPECT_FALSE(Find<QPushButton>("PlaceAllBtn")->isEnabled());  // until the photos are placed
  ASSERT_TRUE(shown.wait(10000));
  EXPECT_EQ(locator_->photo_markers().size(), 1u);
  Find<QLineEdit>("ClockEdit")->clear();
  Q_EMIT Find<QLineEdit>("ClockEdit")->editingFinished();
  ASSERT_TRUE(shown.wait(10000));
  ASSERT_EQ(locator_->photo_markers().size(), 2u);

  // A clock typed wrong is refused rather than left out.
  messages_.clear();
  Find<QLineEdit>("ClockEdit")->setText("2:00");
  locator_->PlaceAll();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("'2:00' is not a camera clock offset"));
  Find<QLineEdit>("ClockEdit")->clear();

  // No writes nothing; Yes writes both copies in one run.
  messages_.clear();
  answer_ = kButtonNo;
  locator_->PlaceAll();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith("Write the positions of 2 photos from the track into copies"))
      << messages_[0].toStdString();
  EXPECT_FALSE(QFile::exists(dir_.filePath("a_GPS.jpg")));
  answer_ = kButtonYes;
  QSignalSpy finished(locator_.get(), &Locator::placeFinished);
  locator_->PlaceAll();
  ASSERT_TRUE(finished.wait(30000));
  const auto summary = finished.at(0).at(0).value<BatchSummary>();
  EXPECT_EQ(summary.written, 2);
  EXPECT_EQ(Find<QLabel>("LocPanel")->text(), " 2 placed, 0 skipped, 0 failed");
  const auto [a_lat, a_lon] = ExiftoolPosition(dir_.filePath("a_GPS.jpg"));
  EXPECT_NEAR(a_lat, 52.375, 1e-7);
  EXPECT_NEAR(a_lon, 4.9, 1e-7);
  EXPECT_TRUE(QFile::exists(dir_.filePath("b_GPS.jpg")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("c_GPS.jpg")));
  EXPECT_TRUE(Find<QPushButton>("PlaceAllBtn")->isEnabled());
  EXPECT_EQ(locator_->map()->blocked_requests(), QStringList());
}

}  // namespace
}  // namespace velmora
