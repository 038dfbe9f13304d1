#include "gps/geocoder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "core/ini_file.h"
#include "gps/http_stub.h"
#include "test_util.h"

namespace velmora {
namespace {

QString QueryOf(const QUrl& url) {
  return QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

TEST(GeocoderTest, AddressesReachTheServiceWholeOncePerSecondAndAreKept) {
  test::HttpStub stub([](const QUrl& url) {
    test::HttpStub::Response r;
    r.body = QueryOf(url).startsWith("Nowhere")
                 ? "[]"
                 : R"([{"lat":"-33.8568","lon":"151.2153","display_name":"<b>Opera</b> House"}])";
    return r;
  });
  MapServices services;
  services.geocoder = QUrl(stub.Base() + "/search");
  Geocoder geocoder(services);
  QSignalSpy answers(&geocoder, &Geocoder::answered);

  const QString hostile = QStringLiteral("Rue de l'\u00c9glise \"7\" \\ </script> a+b & c=d #e") +
                          QChar(0x2028) + QStringLiteral("end");
  geocoder.Find(hostile);
  geocoder.Find(QStringLiteral("Nowhere at all"));  // waits its second
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));

  ASSERT_EQ(stub.requests().size(), 2u);
  EXPECT_EQ(QueryOf(stub.requests()[0].url), hostile);
  EXPECT_EQ(QUrlQuery(stub.requests()[0].url).queryItemValue("format"), "jsonv2");
  EXPECT_TRUE(stub.requests()[0].user_agent.startsWith("Velmora/"));
  EXPECT_GE(stub.requests()[1].at_ms - stub.requests()[0].at_ms, 990);

  const GeocodeResult found = answers[0][1].value<GeocodeResult>();
  EXPECT_TRUE(found.found);
  EXPECT_DOUBLE_EQ(found.latitude, -33.8568);
  EXPECT_EQ(found.place, "<b>Opera</b> House");  // a name, shown as text by the window
  const GeocodeResult missing = answers[1][1].value<GeocodeResult>();
  EXPECT_FALSE(missing.found);
  EXPECT_TRUE(missing.error.isEmpty());

  // Asked again: answered from what was kept, without a request.
  geocoder.Find(hostile);
  EXPECT_EQ(answers.size(), 3);
  EXPECT_EQ(stub.requests().size(), 2u);
}

TEST(GeocoderTest, RepliesThatAreNoAnswerAreErrors) {
  struct Case {
    const char* json;
    bool found;
    bool error;
  } cases[] = {{R"([{"lat":"48.8584","lon":"2.2945"}])", true, false},
               {R"([{"lat":48.8584,"lon":2.2945}])", true, false},
               {"[]", false, false},
               {"", false, true},
               {"{}", false, true},
               {R"([{"lat":"91","lon":"2"}])", false, true},
               {R"([{"lat":"1e400","lon":"2"}])", false, true},
               {R"([{"lat":"NaN","lon":"2"}])", false, true},
               {R"([{"lat":"1"}])", false, true},
               {R"(["x"])", false, true},
               {"[{\"lat\":\"1\",\"lon\":\"2\"", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const GeocodeResult r = ParseGeocoderReply(c.json);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(!r.error.isEmpty(), c.error);
  }
}

TEST(GeocoderTest, ServicesComeFromTheSettingsOnlyOverHttps) {
  const IniFile ini("Velmora.ini",
                    "[Locator]\nMap tiles=http://tiles.example.org/{z}/{x}/{y}.png\n"
                    "Geocoder=http://127.0.0.1:8080/search\n");
  QString warnings;
  const MapServices s = ReadMapServices(ini, &warnings);
  EXPECT_EQ(s.tiles, MapServices().tiles);  // plain http elsewhere is refused
  EXPECT_TRUE(warnings.contains("Map tiles"));
  EXPECT_EQ(s.geocoder, QUrl("http://127.0.0.1:8080/search"));  // a local stand-in is allowed

  for (const char* url : {"https://a.org/x", "http://localhost:1/", "http://[::1]:2/"}) {
    EXPECT_TRUE(AllowedServiceUrl(QUrl(url))) << url;
  }
  for (const char* url : {"http://a.org/x", "file:///etc/passwd", "ftp://a.org/",
                          "https://user:pw@a.org/", "http://10.0.0.1/", "javascript:alert(1)"}) {
    EXPECT_FALSE(AllowedServiceUrl(QUrl(url))) << url;
  }
  EXPECT_EQ(TileOrigin("https://tile.openstreetmap.org/{z}/{x}/{y}.png"),
            QUrl("https://tile.openstreetmap.org"));
}

}  // namespace
}  // namespace velmora
