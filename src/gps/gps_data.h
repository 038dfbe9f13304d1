#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "imaging/defaults.h"
#include "imaging/metadata.h"

namespace velmora {

// Degrees, minutes and seconds of the absolute value of `v`, computed in single precision:
// 52.37718495 (held as 52.3771858215332) gives 52, 22, 37.869...
std::array<double, 3> DegreesToDms(float v);

// Signed decimal degrees from rationals and a reference; `negative_ref` ("S" or "W") as the
// reference's first character makes it negative.
float DmsToDegrees(const std::array<double, 3>& dms, const QString& ref, QChar negative_ref);

// A photo's position in decimal degrees, 0 and 0 without GPS tags.
struct GpsPosition {
  float latitude = 0;
  float longitude = 0;
};
GpsPosition PositionOf(const PhotoMetadata& metadata);

// The position the locator shows for a photo: only when both GPSLatitude and GPSLongitude are
// there, so that a photo on the equator or the prime meridian keeps its place on the map. A
// position of exactly 0, 0 is what cameras write without a satellite fix, and counts as none.
std::optional<GpsPosition> ShownPositionOf(const PhotoMetadata& metadata);

// The tag set the locator writes for a position: "N" only when latitude > 0, "E" only when
// longitude > 0, the rest of the fixed values as GpsTags holds them.
GpsTags GpsTagsFor(float latitude, float longitude);

// A decimal text as the locator's edits show a single-precision value: up to 15 significant
// digits, a point as separator (52.37718495 becomes 52.3771858215332).
QString DegreesText(float value);

// Parses a coordinate typed or received: an optional sign, digits, and optionally a point and
// more digits (no exponent, no blanks inside, no "inf" or "nan"; blanks around are allowed).
// Finite by construction.
bool ParseDegrees(const QString& text, float* value);
// The same, within -90..90 and -180..180.
bool ParseLatitude(const QString& text, float* value);
bool ParseLongitude(const QString& text, float* value);

// "Save GPS data": writes the position into a copy named FILE-without-extension + suffix + ".jpg"
// (re-encoded at `jpeg_quality`, the EXIF data carried over), or with `in_place` into the photo
// itself (EXIF rewritten without re-encoding, thumbnail rebuilt). `confirm` is asked before an
// existing copy is replaced and before the source is written (the window asks Yes/No); false
// stops with nothing written, as does a missing `confirm` for an existing copy. The copy lies in
// the photo's folder and is never the photo itself; it is never written through a link. Only
// ".jpg" and ".jpeg" photos are written.
struct SaveGpsRequest {
  QString photo;
  QString latitude_text;
  QString longitude_text;
  bool in_place = false;
  QString suffix = QStringLiteral("_GPS");
  int jpeg_quality = kDefaultJpegQuality;
};
enum class GpsQuestion { kOverwriteCopy, kWriteSource };
struct SaveGpsResult {
  bool ok = false;
  bool written = false;
  bool existed = false;  // the copy exists and was not to be replaced: nothing written
  QString lost_fields;   // camera data fields that did not arrive in the copy
  QString target;
  QString error;
};
SaveGpsResult SaveGPSData(const SaveGpsRequest& request,
                          const std::function<bool(GpsQuestion, const QString& target)>& confirm);

// The same write with the tags made by the caller (the request's texts are not read).
SaveGpsResult SaveGpsTags(const SaveGpsRequest& request, const GpsTags& tags,
                          const std::function<bool(GpsQuestion, const QString& target)>& confirm);

// Degrees, minutes and seconds of the absolute value of `v` in double precision, for positions
// that come from a track rather than from the edits.
std::array<double, 3> DegreesToDmsPrecise(double v);

// The copy's name for a photo: folder/name-without-extension + suffix + ".jpg".
QString GpsCopyName(const QString& photo, const QString& suffix);

}  // namespace velmora
