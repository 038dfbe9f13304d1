/*
 * Checks the map service addresses read from the settings file and keeps the MapServices defaults
 * for any entry that fails. AllowedServiceUrl is the one test both entries share. TileOrigin
 * reduces the tile template to a URL that test can be applied to. ReadMapServices reads the
 * [Locator] section, applies the tests and appends a warning line for each refused entry.
 */
#include "gps/map_services.h"

#include <QHostAddress>

#include "core/ini_file.h"

namespace velmora {

bool AllowedServiceUrl(const QUrl& url) {
  // An address with a user name or password in it is refused whatever its scheme, and so is one
  // with no host.
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

QUrl TileOrigin(const QString& tiles) {
  // The placeholders are not part of a valid host or path; any letter stands in for them.
  QString probe = tiles;
  probe.replace(QLatin1String("{z}"), QLatin1String("1"));
  probe.replace(QLatin1String("{x}"), QLatin1String("1"));
  probe.replace(QLatin1String("{y}"), QLatin1String("1"));
  // StrictMode turns a malformed template into an invalid URL, so TileOrigin returns an empty
  // origin, which AllowedServiceUrl then refuses.
  const QUrl url(probe, QUrl::StrictMode);
  if (!url.isValid()) return QUrl();
  QUrl origin;
  origin.setScheme(url.scheme());
  origin.setHost(url.host());
  // port() is -1 when the template names none, which leaves the origin without a port.
  origin.setPort(url.port());
  return origin;
}

MapServices ReadMapServices(const IniFile& ini, QString* warnings) {
  MapServices services;
  const QString section = QStringLiteral("Locator");
  // The lambda only appends to the warnings; the default stays because nothing is assigned to
  // services.
  auto refuse = [&](const QString& key, const QString& value) {
    if (warnings) {
      *warnings += QStringLiteral("%1: \"%2\" is not an https address; the default is used.\n")
                       .arg(key, value);
    }
  };
  const QString tiles = ini.ReadString(section, QStringLiteral("Map tiles"), QString()).trimmed();
  if (!tiles.isEmpty()) {
    const QUrl origin = TileOrigin(tiles);
    // All three placeholders must appear and the origin must pass; a template lacking any of them
    // keeps the default.
    if (tiles.contains(QLatin1String("{z}")) && tiles.contains(QLatin1String("{x}")) &&
        tiles.contains(QLatin1String("{y}")) && AllowedServiceUrl(origin)) {
      services.tiles = tiles;
    } else {
      refuse(QStringLiteral("Map tiles"), tiles);
    }
  }
  const QString geocoder = ini.ReadString(section, QStringLiteral("Geocoder"), QString()).trimmed();
  if (!geocoder.isEmpty()) {
    const QUrl url(geocoder, QUrl::StrictMode);
    // Only a bare address with no query or fragment replaces the default geocoder.
    if (AllowedServiceUrl(url) && !url.hasQuery() && !url.hasFragment()) {
      services.geocoder = url;
    } else {
      refuse(QStringLiteral("Geocoder"), geocoder);
    }
  }
  return services;
}

}  // namespace velmora
