#pragma once

// Placing photos on a GPX track by their shooting time, and writing the positions found with
// the locator's "Save GPS data" write (same tags, guards and atomic write).

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

#include "batch/batch_run.h"
#include "explorer/shooting_date.h"
#include "gps/gps_data.h"
#include "gps/gpx_track.h"

namespace velmora {

// "+02:00", "-05:30", "+00:00:45": the camera clock's lead on UTC in seconds (±HH:MM[:SS], the
// sign required, hours up to 23).
std::optional<int> ParseClockOffset(const QString& text);
// "+02:00", or "+02:00:45" when there are seconds.
QString ClockOffsetText(int seconds);

inline constexpr int64_t kDefaultMaxGapMs = 5 * 60 * 1000;

struct TrackPlacementOptions {
  // The camera clock's lead on UTC for every photo. Without it: the photo's own
  // OffsetTimeOriginal when its date is the camera's, else `local_zone` on that date.
  std::optional<int> offset_seconds;
  QTimeZone local_zone = QTimeZone::systemTimeZone();
  int64_t max_gap_ms = kDefaultMaxGapMs;
  bool replace_gps = false;
  DateSources date_sources = DateSources::kExifXmpName;
};

// Where the clock offset of a photo came from.
enum class OffsetSource { kGiven, kPhoto, kZone };

struct PhotoPlacement {
  enum class Outcome { kPlaced, kHasGps, kNotJpeg, kOutsideTrack, kTooFar, kFailed };
  QString photo;
  Outcome outcome = Outcome::kFailed;
  QString error;  // kFailed: names the photo and the reason

  // The time used (set from kOutsideTrack on): the shooting date as read, the offset applied
  // and the UTC moment.
  QString local_time;  // "yyyy:mm:dd hh:mm:ss"
  DateSource date_source = DateSource::kExif;
  int offset_seconds = 0;
  OffsetSource offset_source = OffsetSource::kZone;
  int64_t utc_ms = 0;

  // kPlaced (and kTooFar: `gap_ms`, the time to the nearer track point).
  double latitude = 0;
  double longitude = 0;
  std::optional<double> altitude;
  int64_t gap_ms = 0;

  bool placed() const { return outcome == Outcome::kPlaced; }
};

// Reads the photo and finds its place on `track`. A photo that is not a JPEG, or has a position
// already (and `replace_gps` is off), is not looked up; a camera's 0, 0 counts as no position.
PhotoPlacement PlacePhoto(const QString& photo, const Track& track,
                          const TrackPlacementOptions& options);

// The skip reason of an outcome that writes nothing (kNotReached for kPlaced and kFailed).
SkipReason PlacementSkip(PhotoPlacement::Outcome outcome);

// "2024:05:01 12:00:00+02:00": the time used with its offset, followed by where the date came
// from when not from the camera data (" (file date)").
QString PlacementTimeText(const PhotoPlacement& placement);
// "52.37718500,4.90349350" with ",12.3" for the altitude; or the reason nothing is placed.
QString PlacementPositionText(const PhotoPlacement& placement, const SummaryWords& words = {});

// The tags written for a placed photo: the position in double precision, GPSTimeStamp and
// GPSDateStamp the UTC moment, the altitude when the track has one (an old one removed when
// not), and the locator's fixed tags.
GpsTags GpsTagsForPlacement(const PhotoPlacement& placement);

// How placed photos are written: in place, or into the "_GPS" copy as "Save GPS data" does.
struct PlacementWrite {
  bool in_place = false;
  QString suffix = QStringLiteral("_GPS");
  int jpeg_quality = kDefaultJpegQuality;
  bool replace_copy = false;  // an existing copy is replaced (skipped as existing otherwise)
};
// The file a placed photo writes.
QString PlacementTarget(const QString& photo, const PlacementWrite& write);
SaveGpsResult WritePlacement(const PhotoPlacement& placement, const PlacementWrite& write);

// The batch run of a whole list: each photo placed (on the run's thread, in order) and the
// placed ones written by the pool. `placements` are kept for the caller (the command line's
// lines, the locator's markers).
class TrackPlacementClient : public BatchClient {
 public:
  TrackPlacementClient(QStringList photos, const Track& track, TrackPlacementOptions options,
                       PlacementWrite write)
      : photos_(std::move(photos)),
        track_(track),
        options_(std::move(options)),
        write_(std::move(write)),
        placements_(photos_.size()) {}
  BatchDecision Decide(int index) override;
  BatchResult Process(int index, const BatchDecision& decision) override;
  const std::vector<PhotoPlacement>& placements() const { return placements_; }
  // Called in Decide with each photo's placement, before it is written.
  std::function<void(const PhotoPlacement&)> placed;

 private:
  QStringList photos_;
  const Track& track_;
  TrackPlacementOptions options_;
  PlacementWrite write_;
  std::vector<PhotoPlacement> placements_;
};

}  // namespace velmora
