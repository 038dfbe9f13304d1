#include "gps/locator_model.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace velmora {

QString MapCall::Script() const {
  static const QRegularExpression name(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
  if (!name.match(function).hasMatch()) return QString();
  QString args = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
  args = args.mid(1, args.size() - 2);  // the array's brackets
  // JSON allows these inside strings where older script engines end a line or a tag; as escapes
  // they mean the same characters.
  args.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  args.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  args.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
  args.replace(QLatin1Char('>'), QStringLiteral("\\u003e"));
  return function + QLatin1Char('(') + args + QLatin1Char(')');
}

namespace {

// Six decimals, as the page is given positions from photos.
double SixDecimals(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }

}  // namespace

MapCall GotoLatLngCall(double latitude, double longitude) {
  return {QStringLiteral("GotoLatLng"), {latitude, longitude}};
}

MapCall PutMarkerCall(double latitude, double longitude, const QString& message) {
  return {QStringLiteral("PutMarker"), {latitude, longitude, message}};
}

std::vector<MapCall> PhotoPositionCalls(const GpsPosition& position) {
  const double lat = SixDecimals(position.latitude), lon = SixDecimals(position.longitude);
  return {GotoLatLngCall(lat, lon), PutMarkerCall(lat, lon, QString())};
}

std::optional<std::pair<double, double>> PositionFromTexts(const QString& latitude,
                                                           const QString& longitude) {
  float lat = 0, lon = 0;
  if (!ParseLatitude(latitude, &lat) || !ParseLongitude(longitude, &lon)) return std::nullopt;
  // Checked above; read again in double precision so that the map goes exactly where written.
  return std::make_pair(latitude.trimmed().toDouble(), longitude.trimmed().toDouble());
}

MapCall ClearMarkersCall() { return {QStringLiteral("ClearMarkers"), {}}; }

MapCall CodeAddressCall(const QString& address) {
  return {QStringLiteral("codeAddress"), {address}};
}

MapCall ShowAddressCall(double latitude, double longitude) {
  return {QStringLiteral("ShowAddress"), {latitude, longitude}};
}

MapCall ShowTrackCall(const Track& track, int max_points) {
  const std::vector<TrackPoint>& points = track.points();
  const size_t n = points.size();
  const size_t keep = std::min(n, static_cast<size_t>(std::max(2, max_points)));
  QJsonArray line;
  for (size_t k = 0; k < keep; ++k) {
    // Evenly over the points; the last pick is the last point.
    const size_t i = keep == 1 ? 0 : (k * (n - 1) + (keep - 1) / 2) / (keep - 1);
    line.append(QJsonArray{points[i].latitude, points[i].longitude});
  }
  return {QStringLiteral("ShowTrack"), {line}};
}

MapCall ShowPhotoMarkersCall(const std::vector<PhotoMarker>& markers) {
  QJsonArray list;
  for (const PhotoMarker& m : markers) {
    list.append(QJsonArray{m.index, m.latitude, m.longitude, m.name});
  }
  return {QStringLiteral("ShowPhotoMarkers"), {list}};
}

QSize FitLocatorPreview(QSize photo) {
  const int w = photo.width(), h = photo.height();
  if (w <= 0 || h <= 0) return QSize();
  const int box_w = kLocatorPreviewBox.width(), box_h = kLocatorPreviewBox.height();
  if (static_cast<double>(w) / h < static_cast<double>(box_w) / box_h) {
    return QSize(static_cast<int>(RoundRatio(static_cast<long long>(w) * box_h, h)), box_h);
  }
  return QSize(box_w, static_cast<int>(RoundRatio(static_cast<long long>(h) * box_w, w)));
}

LocatorPhoto DescribeLocatorPhoto(const QString& path, QSize pixels, const PhotoMetadata& metadata,
                                  const QString& file_word) {
  LocatorPhoto p;
  const QFileInfo info(path);
  const QString ext = info.suffix().toLower();
  p.save_enabled = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
  p.file_panel = QStringLiteral(" %1: %2").arg(file_word, info.fileName());
  p.date_panel = QStringLiteral(" Date: ") + metadata.date_time_original;
  p.size_panel = QStringLiteral("Size: %1 x %2").arg(pixels.width()).arg(pixels.height());
  p.preview_size = FitLocatorPreview(pixels);
  const GpsPosition read = PositionOf(metadata);
  p.loc_panel =
      QString::asprintf("Latitude: %14.12f  Longitude: %14.12f ",
                        static_cast<double>(read.latitude), static_cast<double>(read.longitude));
  p.position = ShownPositionOf(metadata);
  return p;
}

QString AddressForSearch(const QString& text) {
  QString a = text;
  a.replace(QLatin1Char('\r'), QLatin1Char(' '));
  a.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return a.trimmed();
}

LocatorModel::Pick LocatorModel::PositionPicked(const QString& latitude, const QString& longitude) {
  Pick pick;
  float lat = 0, lon = 0;
  if (!ParseLatitude(latitude, &lat) || !ParseLongitude(longitude, &lon)) return pick;
  pick.valid = true;
  pick.loc_panel = QStringLiteral("Latitude: %1  Longitude: %2 ").arg(latitude, longitude);
  if (latitude == latitude_ && longitude == longitude_) return pick;
  latitude_ = latitude;
  longitude_ = longitude;
  AddRow();
  pick.added = true;
  return pick;
}

void LocatorModel::ShowPhotoPosition(const GpsPosition& position) {
  latitude_ = DegreesText(position.latitude);
  longitude_ = DegreesText(position.longitude);
  AddRow();
}

bool LocatorModel::TypedPosition(const QString& latitude, const QString& longitude) {
  latitude_ = latitude;
  longitude_ = longitude;
  return EditsPosition().has_value();
}

std::optional<std::pair<double, double>> LocatorModel::EditsPosition() const {
  return PositionFromTexts(latitude_, longitude_);
}

void LocatorModel::ClearRows() {
  rows_.clear();
  counter_ = 0;
}

void LocatorModel::AddRow() {
  ++counter_;  // 8 bits: after 255 comes 0
  rows_.push_back({counter_, latitude_, longitude_});
}

}  // namespace velmora
