#include "gps/gpx_track.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

const QString kGpx10 = QStringLiteral("http://www.topografix.com/GPX/1/0");
const QString kGpx11 = QStringLiteral("http://www.topografix.com/GPX/1/1");
// The text of <time> and <ele> is short; more is not a GPX value.
constexpr int kMaxValueChars = 64;

// xsd:decimal, as GPX writes coordinates and elevations: no exponent, no "nan".
std::optional<double> Decimal(QStringView text, double limit) {
  static const QRegularExpression decimal(QRegularExpression::anchoredPattern(
      QStringLiteral("[+-]?([0-9]{1,12}(\\.[0-9]{0,20})?|\\.[0-9]{1,20})")));
  const QString t = text.trimmed().toString();
  if (!decimal.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
  return v;
}

// xsd:dateTime: "2024-05-01T10:00:00Z", with fractions of a second and an offset or none (GPX
// times are UTC, so a time without one is taken as UTC).
std::optional<int64_t> GpxTime(QStringView text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d{1,12})?"
                     "(Z|[+-](\\d{2}):(\\d{2}))?")));
  const QRegularExpressionMatch m = pattern.match(text.trimmed().toString());
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  int64_t ms = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
  if (const QString fraction = m.captured(7); !fraction.isEmpty()) {
    ms += std::llround((QLatin1Char('0') + fraction).toDouble() * 1000.0);
  }
  if (const QString zone = m.captured(8); zone.size() > 1) {
    const int hours = m.captured(9).toInt(), minutes = m.captured(10).toInt();
    if (hours > 14 || minutes > 59) return std::nullopt;
    const int64_t offset = (hours * 60 + minutes) * int64_t(60000);
    ms += zone[0] == QLatin1Char('+') ? -offset : offset;
  }
  return ms;
}

}  // namespace

GpxFile ReadGpx(const QString& path, const GpxLimits& limits, int64_t points_before) {
  GpxFile result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return result;
  }
  if (!file.isSequential() && file.size() > limits.max_bytes) {
    result.error = QStringLiteral("%1: a GPX file larger than %2 MB is not read")
                       .arg(path)
                       .arg(limits.max_bytes >> 20);
    return result;
  }
  return ReadGpxFrom(&file, path, limits, points_before);
}

GpxFile ReadGpxFrom(QIODevice* device, const QString& name, const GpxLimits& limits,
                    int64_t points_before) {
  GpxFile result;
  QXmlStreamReader xml(device);
  xml.setNamespaceProcessing(true);
  xml.setEntityExpansionLimit(0);
  auto fail = [&](const QString& reason) {
    if (result.error.isEmpty()) {
      result.error = QStringLiteral("%1: line %2: %3").arg(name).arg(xml.lineNumber()).arg(reason);
    }
  };

  // The path from the root: gpx / trk / trkseg / trkpt / (time | ele).
  int depth = 0;
  bool root_seen = false;
  QString gpx_namespace;
  enum class In { kOther, kGpx, kTrk, kSeg, kPoint, kTime, kEle };
  std::vector<In> stack;
  TrackPoint point;
  bool point_valid = false, point_timed = false;
  QString value;

  while (!xml.atEnd() && result.error.isEmpty()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    result.bytes_read = xml.characterOffset();
    if (result.bytes_read > limits.max_bytes) {
      fail(QStringLiteral("a GPX file larger than %1 MB is not read").arg(limits.max_bytes >> 20));
      break;
    }
    switch (token) {
      case QXmlStreamReader::DTD:
        // GPX needs no document type; its entity declarations are how files blow up readers.
        fail(QStringLiteral("declares a document type, which a GPX file never does"));
        break;
      case QXmlStreamReader::EntityReference:
        fail(QStringLiteral("refers to an undeclared entity \"%1\"").arg(xml.name()));
        break;
      case QXmlStreamReader::StartElement: {
        if (++depth > limits.max_depth) {
          fail(QStringLiteral("elements nested deeper than %1").arg(limits.max_depth));
          break;
        }
        const QStringView local = xml.name();
        if (!root_seen) {
          root_seen = true;
          gpx_namespace = xml.namespaceUri().toString();
          if (local != QLatin1String("gpx") ||
              (gpx_namespace != kGpx10 && gpx_namespace != kGpx11 && !gpx_namespace.isEmpty())) {
            fail(QStringLiteral("not a GPX file (its root is <%1>)").arg(xml.qualifiedName()));
            break;
          }
          stack.push_back(In::kGpx);
          break;
        }
        const In parent = stack.back();
        In here = In::kOther;
        if (xml.namespaceUri() == gpx_namespace) {
          if (parent == In::kGpx && local == QLatin1String("trk")) {
            here = In::kTrk;
          } else if (parent == In::kTrk && local == QLatin1String("trkseg")) {
            here = In::kSeg;
          } else if (parent == In::kSeg && local == QLatin1String("trkpt")) {
            here = In::kPoint;
            point = TrackPoint{};
            point_timed = false;
            const auto lat = Decimal(xml.attributes().value(QLatin1String("lat")), 90);
            const auto lon = Decimal(xml.attributes().value(QLatin1String("lon")), 180);
            point_valid = lat && lon;
            if (point_valid) {
              point.latitude = *lat;
              point.longitude = *lon;
            }
          } else if (parent == In::kPoint && local == QLatin1String("time")) {
            here = In::kTime;
          } else if (parent == In::kPoint && local == QLatin1String("ele")) {
            here = In::kEle;
          }
        }
        if (here == In::kTime || here == In::kEle) value.clear();
        stack.push_back(here);
        break;
      }
      case QXmlStreamReader::Characters:
        if (!stack.empty() && (stack.back() == In::kTime || stack.back() == In::kEle)) {
          if (value.size() + xml.text().size() > kMaxValueChars) {
            fail(QStringLiteral("a value of more than %1 characters").arg(kMaxValueChars));
            break;
          }
          value += xml.text();
        }
        break;
      case QXmlStreamReader::EndElement: {
        --depth;
        const In here = stack.back();
        stack.pop_back();
        if (here == In::kTime) {
          if (const auto t = GpxTime(value)) {
            point.time_ms = *t;
            point_timed = true;
          }
        } else if (here == In::kEle) {
          if (const auto e = Decimal(value, 100000)) point.elevation = *e;
        } else if (here == In::kPoint) {
          if (!point_valid) {
            fail(QStringLiteral("a track point without a valid lat and lon"));
            break;
          }
          if (!point_timed) {
            ++result.untimed;
            break;
          }
          if (points_before + int64_t(result.points.size()) >= limits.max_points) {
            fail(QStringLiteral("more than %1 track points").arg(limits.max_points));
            break;
          }
          result.points.push_back(point);
        }
        break;
      }
      default:
        break;
    }
  }
  if (result.error.isEmpty() && xml.hasError()) fail(xml.errorString());
  if (result.error.isEmpty() && !root_seen) fail(QStringLiteral("not a GPX file (no root)"));
  if (!result.error.isEmpty()) result.points.clear();
  return result;
}

Track Track::Load(const QStringList& files, QString* error, const GpxLimits& limits) {
  std::vector<TrackPoint> all;
  for (const QString& f : files) {
    GpxFile file = ReadGpx(f, limits, int64_t(all.size()));
    if (!file.ok()) {
      *error = file.error;
      return {};
    }
    if (file.points.empty()) {
      *error = QStringLiteral("%1: no track point with a time").arg(f);
      return {};
    }
    all.insert(all.end(), file.points.begin(), file.points.end());
  }
  if (all.empty()) {
    *error = QStringLiteral("no GPX track given");
    return {};
  }
  return FromPoints(std::move(all));
}

Track Track::FromPoints(std::vector<TrackPoint> points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const TrackPoint& a, const TrackPoint& b) { return a.time_ms < b.time_ms; });
  points.erase(
      std::unique(points.begin(), points.end(),
                  [](const TrackPoint& a, const TrackPoint& b) { return a.time_ms == b.time_ms; }),
      points.end());
  Track track;
  track.points_ = std::move(points);
  std::copy_if(track.points_.begin(), track.points_.end(), std::back_inserter(track.elevated_),
               [](const TrackPoint& p) { return p.has_elevation(); });
  return track;
}

TrackFix Track::At(int64_t time_ms, int64_t max_gap_ms) const {
  TrackFix fix;
  if (points_.empty() || time_ms < points_.front().time_ms || time_ms > points_.back().time_ms) {
    fix.outcome = TrackFix::Outcome::kOutsideTrack;
    return fix;
  }
  auto next = std::lower_bound(points_.begin(), points_.end(), time_ms,
                               [](const TrackPoint& p, int64_t t) { return p.time_ms < t; });
  if (next->time_ms == time_ms) {
    fix.outcome = TrackFix::Outcome::kPlaced;
    fix.latitude = next->latitude;
    fix.longitude = next->longitude;
    fix.altitude = AltitudeAt(time_ms, max_gap_ms);
    return fix;
  }
  const TrackPoint& b = *next;
  const TrackPoint& a = *(next - 1);
  fix.gap_ms = std::min(time_ms - a.time_ms, b.time_ms - time_ms);
  if (fix.gap_ms > max_gap_ms) {
    fix.outcome = TrackFix::Outcome::kTooFar;
    return fix;
  }
  const double f = double(time_ms - a.time_ms) / double(b.time_ms - a.time_ms);
  double dlon = b.longitude - a.longitude;
  if (dlon > 180) dlon -= 360;
  if (dlon < -180) dlon += 360;
  double lon = a.longitude + f * dlon;
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  fix.outcome = TrackFix::Outcome::kPlaced;
  fix.latitude = a.latitude + f * (b.latitude - a.latitude);
  fix.longitude = lon;
  fix.altitude = AltitudeAt(time_ms, max_gap_ms);
  return fix;
}

std::optional<double> Track::AltitudeAt(int64_t time_ms, int64_t max_gap_ms) const {
  auto next = std::lower_bound(elevated_.begin(), elevated_.end(), time_ms,
                               [](const TrackPoint& p, int64_t t) { return p.time_ms < t; });
  if (next == elevated_.end()) return std::nullopt;
  if (next->time_ms == time_ms) return next->elevation;
  if (next == elevated_.begin()) return std::nullopt;
  const TrackPoint& a = *(next - 1);
  const TrackPoint& b = *next;
  if (std::min(time_ms - a.time_ms, b.time_ms - time_ms) > max_gap_ms) return std::nullopt;
  const double f = double(time_ms - a.time_ms) / double(b.time_ms - a.time_ms);
  return a.elevation + f * (b.elevation - a.elevation);
}

}  // namespace velmora
