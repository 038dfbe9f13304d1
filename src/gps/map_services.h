#pragma once

// Where the locator's map tiles and address look-ups come from. They are the only requests the
// locator makes to the network; everything else of the map page is built into the program.

#include <QString>
#include <QUrl>

namespace velmora {

class IniFile;

struct MapServices {
  // Tile address template with {z}, {x} and {y}.
  QString tiles = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  // The attribution the tile service asks for, shown on the map.
  QString attribution = QStringLiteral(
      "&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors");
  // Nominatim's search address.
  QUrl geocoder = QUrl(QStringLiteral("https://nominatim.openstreetmap.org/search"));
  // Sent with every tile and address request: the services ask to be told who is asking.
  QString user_agent = QStringLiteral("Velmora/2.0 (photo preparation for picture frames)");
};

// True for an https address, or an http one on this machine (127.0.0.0/8, ::1, localhost) where
// a local server stands in for a service.
bool AllowedServiceUrl(const QUrl& url);

// The scheme, host and port of the tile template, which the map page may reach.
QUrl TileOrigin(const QString& tiles);

// The services named in the settings file's [Locator] section ("Map tiles", "Geocoder"); an
// entry that is missing, or not an allowed address, keeps the default. `warnings` names each
// refused entry.
MapServices ReadMapServices(const IniFile& ini, QString* warnings = nullptr);

}  // namespace velmora
