#pragma once

// GPX tracks (versions 1.0 and 1.1) as a time-sorted list of fixes. The files are read with a
// streaming XML reader under limits, so that a hostile file (a document type with entity
// declarations, endless nesting, a huge file) is refused early with little memory used. Only the
// timed points of tracks count; waypoints and routes are ignored.

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace velmora {

struct TrackPoint {
  int64_t time_ms = 0;  // UTC, milliseconds since 1970
  double latitude = 0;
  double longitude = 0;
  double elevation = NAN;  // metres; NaN when the point has none
  bool has_elevation() const { return !std::isnan(elevation); }
};

struct GpxLimits {
  int64_t max_bytes = int64_t(64) << 20;  // a day at one point a second is about 4 MB
  int64_t max_points = 1'000'000;         // over all files of one track
  int max_depth = 32;
};

struct GpxFile {
  QString error;                   // names the file and the reason; the points are then incomplete
  std::vector<TrackPoint> points;  // in file order
  int untimed = 0;                 // track points without a readable time, left out
  int64_t bytes_read = 0;          // how far the reader came
  bool ok() const { return error.isEmpty(); }
};

// Reads the track points of one GPX file. A file that is not GPX, is malformed, declares a
// document type, or exceeds `limits` is an error naming it. `points_before` counts against
// limits.max_points (points already read from other files of the same track).
GpxFile ReadGpx(const QString& path, const GpxLimits& limits = {}, int64_t points_before = 0);
// The same from an open device; `name` is what errors call it.
GpxFile ReadGpxFrom(QIODevice* device, const QString& name, const GpxLimits& limits = {},
                    int64_t points_before = 0);

// Where a moment lies on a track.
struct TrackFix {
  enum class Outcome { kPlaced, kOutsideTrack, kTooFar };
  Outcome outcome = Outcome::kOutsideTrack;
  double latitude = 0;
  double longitude = 0;
  std::optional<double> altitude;
  int64_t gap_ms = 0;  // the time to the nearer of the two points around the moment
};

// One or more GPX files merged: every timed point of every track and segment, sorted by time;
// of points with the same time the first read stays.
class Track {
 public:
  // Empty with `error` set when a file cannot be read or no file has a timed point.
  static Track Load(const QStringList& files, QString* error, const GpxLimits& limits = {});
  static Track FromPoints(std::vector<TrackPoint> points);

  const std::vector<TrackPoint>& points() const { return points_; }
  bool empty() const { return points_.empty(); }

  // The position at UTC moment `time_ms`: linear between the two points around it (the
  // shorter way round the date line), unless the nearer of them is more than `max_gap_ms` away
  // (kTooFar) or the moment lies before the first point or after the last (kOutsideTrack). The
  // altitude is interpolated the same way between the points around the moment that have one
  // (a logger often leaves it out of some points), by the same gap rule.
  TrackFix At(int64_t time_ms, int64_t max_gap_ms) const;

 private:
  std::optional<double> AltitudeAt(int64_t time_ms, int64_t max_gap_ms) const;

  std::vector<TrackPoint> points_;
  std::vector<TrackPoint> elevated_;  // the points that have an elevation
};

}  // namespace velmora
