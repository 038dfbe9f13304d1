// Feeds arbitrary bytes to the GPX reader under small limits, then places moments on whatever
// track it read: every point it keeps is a finite position in range, in time order once merged.
#include <QBuffer>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gps/gpx_track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  velmora::GpxLimits limits;
  limits.max_bytes = 1 << 20;
  limits.max_points = 10000;
  velmora::GpxFile file = velmora::ReadGpxFrom(&buffer, QStringLiteral("fuzz.gpx"), limits);
  if (!file.ok() && !file.points.empty()) std::abort();
  for (const velmora::TrackPoint& p : file.points) {
    if (!(std::fabs(p.latitude) <= 90) || !(std::fabs(p.longitude) <= 180)) std::abort();
  }
  const velmora::Track track = velmora::Track::FromPoints(std::move(file.points));
  for (size_t i = 1; i < track.points().size(); ++i) {
    if (track.points()[i - 1].time_ms >= track.points()[i].time_ms) std::abort();
  }
  if (!track.empty()) {
    const int64_t first = track.points().front().time_ms, last = track.points().back().time_ms;
    for (int64_t t : {first, last, first + (last - first) / 3, first - 1, last + 1}) {
      const velmora::TrackFix fix = track.At(t, 300000);
      if (fix.outcome == velmora::TrackFix::Outcome::kPlaced &&
          (!(std::fabs(fix.latitude) <= 90) || !(std::fabs(fix.longitude) <= 180))) {
        std::abort();
      }
    }
  }
  return 0;
}
