#pragma once

// The locator window without its widgets: the two position edits, the position list with its
// 8-bit row counter, what the window shows of a photo, and the calls it makes into the map page.
// The window shows this state and turns its events into calls here.

#include <QJsonArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "gps/gps_data.h"
#include "gps/gpx_track.h"

namespace velmora {

// The map's starting point (Amsterdam) and the edits' first texts.
inline constexpr double kMapStartLatitude = 52.37718495;
inline constexpr double kMapStartLongitude = 4.903493476;
inline constexpr int kMapStartZoom = 13;
inline const char kDefaultLatitudeText[] = "52.37718495";
inline const char kDefaultLongitudeText[] = "4.903493476";

// The photo preview's box.
inline constexpr QSize kLocatorPreviewBox{257, 217};

// One call of a script function of the map page. The arguments travel as JSON values inside the
// call text, never pasted in as script: a text with quotes, backslashes, "</script>" or line
// separators arrives whole, as one string.
struct MapCall {
  QString function;
  QJsonArray arguments;

  // "GotoLatLng(52.377186,4.903493)". Empty when `function` is not a plain name.
  QString Script() const;
  bool operator==(const MapCall&) const = default;
};

// The page's functions, with the values the program passes.
MapCall GotoLatLngCall(double latitude, double longitude);
MapCall PutMarkerCall(double latitude, double longitude, const QString& message);
// A photo's position: the map centred there and a marker without a message, both with six
// decimals.
std::vector<MapCall> PhotoPositionCalls(const GpsPosition& position);
MapCall ClearMarkersCall();
MapCall CodeAddressCall(const QString& address);
// The answer to codeAddress: centre on a found place and mark it.
MapCall ShowAddressCall(double latitude, double longitude);

// A GPX track drawn on the map: at most `max_points` of its points, evenly picked with the first
// and the last always among them, as [latitude, longitude] pairs.
MapCall ShowTrackCall(const Track& track, int max_points = 4000);

// A photo of the list placed on a track, as the map marks it (a click on the marker selects
// photo `index`).
struct PhotoMarker {
  int index = 0;
  double latitude = 0;
  double longitude = 0;
  QString name;  // shown as text, never as markup
  bool operator==(const PhotoMarker&) const = default;
};
MapCall ShowPhotoMarkersCall(const std::vector<PhotoMarker>& markers);

// A photo's own size fitted into the 257 x 217 preview box, keeping its aspect ratio; empty for
// an empty size.
QSize FitLocatorPreview(QSize photo);

// What the window shows of one photo (its status panels, the preview's size, whether it can be
// written, and its position when it has one).
struct LocatorPhoto {
  QString file_panel;
  QString size_panel;
  QString date_panel;
  QString loc_panel;
  QSize preview_size;
  bool save_enabled = false;
  std::optional<GpsPosition> position;
};
// `file_word` is the word for the file on show in the program's language ("File").
LocatorPhoto DescribeLocatorPhoto(const QString& path, QSize pixels, const PhotoMetadata& metadata,
                                  const QString& file_word);

// Two texts as a position in decimal degrees, at the precision written, when they are one.
std::optional<std::pair<double, double>> PositionFromTexts(const QString& latitude,
                                                           const QString& longitude);

// The address as it goes to the geocoder: trimmed, line breaks as blanks.
QString AddressForSearch(const QString& text);

struct LocatorRow {
  int number = 0;
  QString latitude;
  QString longitude;
  bool operator==(const LocatorRow&) const = default;
};

class LocatorModel {
 public:
  const QString& latitude_text() const { return latitude_; }
  const QString& longitude_text() const { return longitude_; }
  const std::vector<LocatorRow>& rows() const { return rows_; }

  // A position the map reports from its hidden inputs, as texts. Texts that are not decimal
  // degrees in range are refused (nothing changes, false). Texts that differ from the edits
  // become the edits and add a row (`added`); the same texts again add nothing.
  struct Pick {
    bool valid = false;
    bool added = false;
    QString loc_panel;  // "Latitude: ...  Longitude: ... "
  };
  Pick PositionPicked(const QString& latitude, const QString& longitude);

  // A photo with a position: the edits show it and a row is added.
  void ShowPhotoPosition(const GpsPosition& position);

  // Texts typed into the edits; the position they make, when they make one.
  bool TypedPosition(const QString& latitude, const QString& longitude);

  // The edits as a position, when they hold one, at the precision typed.
  std::optional<std::pair<double, double>> EditsPosition() const;

  // "Remove all markers": no rows, the next row is numbered 1.
  void ClearRows();

 private:
  void AddRow();

  QString latitude_ = QString::fromLatin1(kDefaultLatitudeText);
  QString longitude_ = QString::fromLatin1(kDefaultLongitudeText);
  uint8_t counter_ = 0;  // the "No." column counts 1..255, then 0, 1, ...
  std::vector<LocatorRow> rows_;
};

}  // namespace velmora
