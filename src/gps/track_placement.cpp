/*
 * Finds where each photo was taken on a GPX track and writes that position into the photo.
 * PlacePhoto reads the metadata and chooses a shooting date. It turns that date into a UTC moment,
 * using an offset given in the options, stored in the photo or taken from the local zone, and asks
 * the track for the fix at that moment. The text helpers format the outcome, and
 * GpsTagsForPlacement and WritePlacement write it. TrackPlacementClient drives a batch run: Decide
 * places a photo and stores the result in placements_, and Process writes what was stored for that
 * same index, so Decide must have run for an index before Process.
 */
#include "gps/track_placement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "explorer/photo_info.h"
#include "imaging/file_write.h"
#include "imaging/metadata.h"

namespace velmora {

namespace {

bool IsJpeg(const QString& photo) {
  const QString ext = QFileInfo(photo).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

// A shooting date text as a clock reading, without any time zone: milliseconds as if the
// clock were UTC.
std::optional<int64_t> ClockReading(const QString& text) {
  // Accepts "yyyy:mm:dd" with an optional "hh:mm" and an optional ":ss", with spaces around
  // allowed. Missing time parts capture empty and toInt gives 0, so "2024:05:01" reads as
  // midnight.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
      "\\s*(\\d{4}):(\\d{1,2}):(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*")));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // QDate and QTime reject out-of-range fields such as month 13 or hour 24, and a year before 1900
  // also gives no reading.
  if (!date.isValid() || !time.isValid() || date.year() < 1900) return std::nullopt;
  // Reading the fields as UTC keeps the wall-clock values unchanged, so the offset can later be
  // subtracted by plain arithmetic.
  return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

}  // namespace

std::optional<int> ParseClockOffset(const QString& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("([+-])(\\d{1,2}):(\\d{2})(?::(\\d{2}))?")));
  // Worked: "-05:30" gives hours 5, minutes 30, seconds 0, total 19800, returned as -19800.
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const int hours = m.captured(2).toInt(), minutes = m.captured(3).toInt();
  const int seconds = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  // Hours over 23 are refused, so "+24:00" gives no offset.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  const int total = (hours * 60 + minutes) * 60 + seconds;
  return m.captured(1) == QLatin1String("-") ? -total : total;
}

QString ClockOffsetText(int seconds) {
  const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
  // Worked: 9045 seconds gives hours 9045/3600 = 2, minutes 150%60 = 30, and a remainder of 45, so
  // "+02:30:45".
  const int a = std::abs(seconds);
  QString text = QStringLiteral("%1%2:%3")
                     .arg(sign)
                     .arg(a / 3600, 2, 10, QLatin1Char('0'))
                     .arg(a / 60 % 60, 2, 10, QLatin1Char('0'));
  if (a % 60 != 0) text += QStringLiteral(":%1").arg(a % 60, 2, 10, QLatin1Char('0'));
  return text;
}

PhotoPlacement PlacePhoto(const QString& photo, const Track& track,
                          const TrackPlacementOptions& options) {
  PhotoPlacement p;
  p.photo = photo;
  const MetadataResult read = ReadMetadata(photo);
  if (!read.ok()) {
    p.error = read.error;
    return p;
  }
  // The metadata is read first, so an unreadable file fails with its read error even when it is
  // not a JPEG.
  if (!IsJpeg(photo)) {
    p.outcome = PhotoPlacement::Outcome::kNotJpeg;
    return p;
  }
  // With replace_gps off, a position the metadata already shows ends the lookup before any date is
  // chosen.
  if (!options.replace_gps && ShownPositionOf(read.metadata)) {
    p.outcome = PhotoPlacement::Outcome::kHasGps;
    return p;
  }
  // The date text and its source are stored before the clock is read, so a failure message and
  // PlacementTimeText can show what was read.
  const ShootingDate date =
      ChooseShootingDate(read.metadata, photo, FileDateText(photo), options.date_sources);
  p.local_time = date.text;
  p.date_source = date.source;
  const std::optional<int64_t> clock = ClockReading(date.text);
  if (!clock) {
    p.error = QStringLiteral("%1: no shooting time to place it by (\"%2\")").arg(photo, date.text);
    return p;
  }
  // Order of choice: a given offset always wins. The camera's OffsetTimeOriginal counts only when
  // the date came from EXIF. Otherwise the zone is used.
  if (options.offset_seconds) {
    p.offset_seconds = *options.offset_seconds;
    p.offset_source = OffsetSource::kGiven;
  } else if (const std::optional<int> own = ParseClockOffset(read.metadata.offset_time_original);
             own && date.source == DateSource::kExif) {
    // The offset the camera stored belongs to its own date, not to one from a name or XMP.
    p.offset_seconds = *own;
    p.offset_source = OffsetSource::kPhoto;
  } else {
    // The machine's zone as it was on that date (summer time or not). A clock reading that the
    // zone skips (the hour summer time begins) is read as the zone's library moves it.
    const QDateTime reading = QDateTime::fromMSecsSinceEpoch(*clock, QTimeZone::utc());
    const QDateTime local(reading.date(), reading.time(), options.local_zone);
    // Worked: a reading of 12:00 in a zone at UTC+2 is 10:00 UTC as a local time, so the offset is
    // 2 hours, 7200 seconds.
    p.offset_seconds = static_cast<int>((*clock - local.toMSecsSinceEpoch()) / 1000);
    p.offset_source = OffsetSource::kZone;
  }
  // The offset is the clock's lead on UTC, so it is subtracted: 12:00 with +02:00 becomes 10:00
  // UTC.
  p.utc_ms = *clock - int64_t(p.offset_seconds) * 1000;
  // gap_ms is copied whatever the outcome, so a kTooFar placement can report how far off it was.
  const TrackFix fix = track.At(p.utc_ms, options.max_gap_ms);
  p.gap_ms = fix.gap_ms;
  switch (fix.outcome) {
    case TrackFix::Outcome::kOutsideTrack:
      p.outcome = PhotoPlacement::Outcome::kOutsideTrack;
      return p;
    case TrackFix::Outcome::kTooFar:
      p.outcome = PhotoPlacement::Outcome::kTooFar;
      return p;
    case TrackFix::Outcome::kPlaced:
      break;
  }
  p.outcome = PhotoPlacement::Outcome::kPlaced;
  p.latitude = fix.latitude;
  p.longitude = fix.longitude;
  p.altitude = fix.altitude;
  return p;
}

SkipReason PlacementSkip(PhotoPlacement::Outcome outcome) {
  switch (outcome) {
    case PhotoPlacement::Outcome::kHasGps:
      return SkipReason::kHasGps;
    case PhotoPlacement::Outcome::kNotJpeg:
      return SkipReason::kNotJpeg;
    case PhotoPlacement::Outcome::kOutsideTrack:
      return SkipReason::kOutsideTrack;
    case PhotoPlacement::Outcome::kTooFar:
      return SkipReason::kTooFarFromTrack;
    case PhotoPlacement::Outcome::kPlaced:
    case PhotoPlacement::Outcome::kFailed:
      break;
  }
  // kPlaced and kFailed both fall through to kNotReached, since neither is a skip.
  return SkipReason::kNotReached;
}

QString PlacementTimeText(const PhotoPlacement& p) {
  if (p.local_time.isEmpty()) return QStringLiteral("-");
  QString text = p.local_time + ClockOffsetText(p.offset_seconds);
  // A date not from the camera data is worth a second look before positions are written.
  if (p.date_source != DateSource::kExif) {
    text += QStringLiteral(" (%1)").arg(DateSourceKey(p.date_source));
  }
  return text;
}

QString PlacementPositionText(const PhotoPlacement& p, const SummaryWords& words) {
  switch (p.outcome) {
    case PhotoPlacement::Outcome::kPlaced: {
      // Eight decimals are kept in the text; the altitude, when the track has one, gets one
      // decimal.
      QString text = QStringLiteral("%1,%2").arg(p.latitude, 0, 'f', 8).arg(p.longitude, 0, 'f', 8);
      if (p.altitude) text += QStringLiteral(",%1").arg(*p.altitude, 0, 'f', 1);
      return text;
    }
    case PhotoPlacement::Outcome::kTooFar: {
      // Worked: a gap of 125000 ms gives s = 125, shown as " (2:05)".
      const int64_t s = p.gap_ms / 1000;
      return words.skipped + QStringLiteral(": ") + words.Reason(SkipReason::kTooFarFromTrack) +
             QStringLiteral(" (%1:%2)").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    case PhotoPlacement::Outcome::kFailed:
      return words.failed + QStringLiteral(": ") + p.error;
    default:
      return words.skipped + QStringLiteral(": ") + words.Reason(PlacementSkip(p.outcome));
  }
}

GpsTags GpsTagsForPlacement(const PhotoPlacement& p) {
  GpsTags tags;
  // The reference letters carry each coordinate's hemisphere.
  tags.latitude_ref = p.latitude > 0 ? QStringLiteral("N") : QStringLiteral("S");
  tags.latitude = DegreesToDmsPrecise(p.latitude);
  tags.longitude_ref = p.longitude > 0 ? QStringLiteral("E") : QStringLiteral("W");
  tags.longitude = DegreesToDmsPrecise(p.longitude);
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(p.utc_ms, QTimeZone::utc());
  const QTime t = utc.time();
  // Seconds keep the milliseconds as a fraction: 10:15:07.250 gives {10, 15, 7.25}.
  tags.time_stamp = {double(t.hour()), double(t.minute()), t.second() + t.msec() / 1000.0};
  tags.date_stamp = utc.date().toString(QStringLiteral("yyyy:MM:dd"));
  tags.altitude = p.altitude;
  // Without a track altitude, the removal of an old altitude tag is requested, so it does not stay
  // beside the new position.
  tags.remove_altitude = !p.altitude;
  return tags;
}

QString PlacementTarget(const QString& photo, const PlacementWrite& write) {
  return write.in_place ? photo : GpsCopyName(photo, write.suffix);
}

SaveGpsResult WritePlacement(const PhotoPlacement& p, const PlacementWrite& write) {
  SaveGpsRequest request;
  request.photo = p.photo;
  request.in_place = write.in_place;
  request.suffix = write.suffix;
  request.jpeg_quality = write.jpeg_quality;
  // The run's questions were answered before it started: writing in place is what it was asked
  // to do, and an existing copy is replaced only when that was chosen.
  return SaveGpsTags(request, GpsTagsForPlacement(p),
                     [replace = write.replace_copy](GpsQuestion question, const QString&) {
                       // The callback answers yes to writing the source, and yes to replacing an
                       // existing copy only when replace_copy is set; it asks nobody.
                       return question == GpsQuestion::kWriteSource || replace;
                     });
}

BatchDecision TrackPlacementClient::Decide(int index) {
  // placements_ was sized to the photo list in the constructor, so index must lie within that
  // list.
  PhotoPlacement& p = placements_[index];
  p = PlacePhoto(photos_[index], track_, options_);
  // The placed callback fires for every photo, skipped and failed ones included, before anything
  // is written.
  if (placed) placed(p);
  BatchDecision d;
  d.reads = p.photo;
  if (p.outcome == PhotoPlacement::Outcome::kFailed) {
    d.step = BatchDecision::Step::kFail;
    d.reason = p.error;
    return d;
  }
  if (!p.placed()) {
    d.step = BatchDecision::Step::kSkip;
    d.skip = PlacementSkip(p.outcome);
    return d;
  }
  const QString target = PlacementTarget(p.photo, write_);
  // Only a copy can already be taken; an in-place write targets the photo itself.
  const bool taken = !write_.in_place && PathTaken(target);
  if (taken && !write_.replace_copy) {
    d.step = BatchDecision::Step::kSkip;
    d.skip = SkipReason::kExisting;
    return d;
  }
  // The flag is set when the write goes over a file that exists: the photo itself, or a copy being
  // replaced.
  d.outputs.push_back({target, write_.in_place || taken});
  return d;
}

// Writes the placement that Decide stored for this index; the photo is not placed again, and the
// decision is not used.
BatchResult TrackPlacementClient::Process(int index, const BatchDecision&) {
  const SaveGpsResult r = WritePlacement(placements_[index], write_);
  if (!r.ok) return BatchResult::Failed(r.error);
  // A target that existed and was left as it was counts as skipped, not written.
  if (r.existed) return BatchResult::Skipped(SkipReason::kExisting);
  BatchResult result = BatchResult::Written();
  if (!r.lost_fields.isEmpty()) {
    // Fields the write dropped are reported as a warning that names the target.
    result.warning = QStringLiteral("%1: written without %2").arg(r.target, r.lost_fields);
  }
  return result;
}

}  // namespace velmora
