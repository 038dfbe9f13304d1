#pragma once

// EXIF metadata: reading without pixel decode, and in-place changes that never re-encode the
// image data. Every writer works on the file's bytes in memory (Exiv2 memory I/O) and replaces
// the file atomically (old or new file after a crash, never a torn one), keeps its mode, and
// refuses a read-only file and a photo whose EXIF data Exiv2 reports as damaged (the file is
// then left untouched). All functions are safe to call from several threads at once.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/defaults.h"

namespace velmora {

// One photo's EXIF fields and the few XMP fields the shooting date may come from. Numeric fields
// the photo lacks are -1 (texts empty), as the viewer shows them.
struct PhotoMetadata {
  bool has_exif = false;       // the file carries an EXIF block
  bool has_thumbnail = false;  // the EXIF block holds a JPEG thumbnail

  // IFD0
  QString image_description;  // 270
  QString make;               // 271
  QString model;              // 272
  int orientation = -1;       // 274, 1-8
  double x_resolution = -1;   // 282
  double y_resolution = -1;   // 283
  int resolution_unit = -1;   // 296
  QString software;           // 305
  QString date_time;          // 306 "yyyy:mm:dd hh:mm:ss" as written by the camera
  QString artist;             // 315
  QString copyright;          // 33432

  // EXIF IFD
  double exposure_time = -1;        // 33434, seconds
  double f_number = -1;             // 33437
  int exposure_program = -1;        // 34850
  int iso = -1;                     // 34855 ISOSpeedRatings
  QString exif_version;             // 36864 as text, e.g. "0230"
  QString date_time_original;       // 36867
  QString offset_time_original;     // 36881, "+02:00": the camera clock's offset from UTC
  QString date_time_digitized;      // 36868
  double shutter_speed_value = -1;  // 37377 APEX
  double aperture_value = -1;       // 37378 APEX
  double exposure_bias = -1;        // 37380 (-1 also when absent)
  double subject_distance = -1;     // 37382 metres
  int metering_mode = -1;           // 37383
  int flash = -1;                   // 37385
  double focal_length = -1;         // 37386 mm
  int color_space = -1;             // 40961
  int pixel_x_dimension = -1;       // 40962
  int pixel_y_dimension = -1;       // 40963
  int white_balance = -1;           // 41987
  int focal_length_35mm = -1;       // 41989
  QString lens_model;               // 42036

  // Windows XP tags (UCS-2 in the file), IFD0
  QString xp_title;     // 40091
  QString xp_comment;   // 40092
  QString xp_author;    // 40093
  QString xp_keywords;  // 40094
  QString xp_subject;   // 40095

  // GPS IFD. The rationals are kept as read (degrees, minutes, seconds), 0 when absent.
  bool has_gps_ifd = false;                // any GPS tag present
  bool has_gps_position = false;           // both GPSLatitude and GPSLongitude present
  QString gps_version;                     // 0, "2.2.0.0"
  QString gps_latitude_ref;                // 1, "N"/"S"
  std::array<double, 3> gps_latitude{};    // 2
  QString gps_longitude_ref;               // 3, "E"/"W"
  std::array<double, 3> gps_longitude{};   // 4
  int gps_altitude_ref = -1;               // 5, 0 above / 1 below sea level
  double gps_altitude = -1;                // 6 metres
  std::array<double, 3> gps_time_stamp{};  // 7
  QString gps_map_datum;                   // 18
  QString gps_date_stamp;                  // 29

  // XMP dates as written (ISO 8601, "2021-03-15T14:30:12+01:00" or shorter); empty when absent.
  // Exports and editors often keep the date here after dropping the EXIF block.
  QString xmp_date_time_original;  // exif:DateTimeOriginal
  QString xmp_create_date;         // xmp:CreateDate
  QString xmp_date_created;        // photoshop:DateCreated

  // The picture's stored size from the file header where the metadata reader sees it (JPEG,
  // TIFF, PNG, ...); invalid otherwise. Not oriented.
  QSize image_size;

  // GPSLongitude's degrees component is non-zero (the photo list's "has GPS data" rule).
  bool HasGpsPosition() const { return gps_longitude[0] != 0; }
  // Signed decimal degrees from the rationals and refs ("S"/"W" negative); 0 when absent.
  double LatitudeDegrees() const;
  double LongitudeDegrees() const;
};

struct MetadataResult {
  PhotoMetadata metadata;
  // Exiv2 reported an error while reading (the block is damaged); what was readable is there.
  bool damaged = false;
  QString error;  // the file could not be read at all; names the file and the reason
  bool ok() const { return error.isEmpty(); }
};

// Reads a photo's metadata without decoding pixels. A format without EXIF support, or a file
// without EXIF, is ok with has_exif false.
MetadataResult ReadMetadata(const QString& path);
MetadataResult ReadMetadataData(const QByteArray& bytes);

// The embedded EXIF thumbnail decoded; null when there is none. Turned by the photo's
// Orientation when `apply_orientation`.
QImage ReadExifThumbnail(const QString& path, bool apply_orientation = true);

// Options of every in-place change.
struct InPlaceOptions {
  bool keep_mtime = false;  // restore the file's modification (and access) time afterwards
  // Also rebuild the EXIF thumbnail from the picture, in the same single write.
  bool rebuild_thumbnail = false;
};

// Sets DateTimeOriginal and DateTimeDigitized to `exif_text` ("yyyy:mm:dd hh:mm:ss"); DateTime
// and all other fields stay. JPEG only (by content).
bool WriteShootingDate(const QString& path, const QString& exif_text, const InPlaceOptions& options,
                       QString* error);

// The GPS tags as written by the locator. Defaults are the locator's fixed values.
struct GpsTags {
  QString latitude_ref;              // "N" or "S"
  std::array<double, 3> latitude{};  // degrees, minutes, seconds (non-negative)
  QString longitude_ref;             // "E" or "W"
  std::array<double, 3> longitude{};
  QString version = QStringLiteral("2.2.0.0");
  std::array<double, 3> time_stamp{12, 0, 0};
  QString map_datum = QStringLiteral("WGS 1984");
  // GPSDateStamp "yyyy:mm:dd" (29); empty leaves the photo's own tag alone.
  QString date_stamp;
  // GPSAltitude (6) and GPSAltitudeRef (5) in metres, negative below sea level. Without a value
  // the photo's own altitude stays, unless `remove_altitude` (a new position without one).
  std::optional<double> altitude;
  bool remove_altitude = false;
  // Windows XP tags in IFD0; an empty text leaves the photo's own tag alone.
  QString xp_comment = QStringLiteral("GPS data added");
  QString xp_author = QStringLiteral("Tarrow");
  QString xp_keywords = QStringLiteral("GPS");
};

// The nearest fraction to a non-negative `value` within `tolerance` (continued fractions, both
// parts fit 32 bits), as EXIF RATIONAL numerator and denominator.
std::pair<uint32_t, uint32_t> ToRational(double value, double tolerance = 5e-9);

// Writes the GPS tags into the JPEG file in place (other fields kept).
bool WriteGps(const QString& path, const GpsTags& tags, const InPlaceOptions& options,
              QString* error);
// The same on JPEG bytes in memory (for a copy about to be written).
bool ApplyGps(QByteArray* jpeg, const GpsTags& tags, QString* error);

// Replaces the EXIF thumbnail: `picture` (or, when null, the photo itself decoded as stored, not
// turned by its Orientation) scaled to 160 pixels wide, height in proportion, triangle filter,
// with a 72 dpi resolution. Creates an EXIF block when the photo has none. JPEG only.
bool RebuildExifThumbnail(const QString& path, const QImage& picture, const InPlaceOptions& options,
                          QString* error);
// The same on JPEG bytes in memory (decodes them when `picture` is null).
bool ApplyExifThumbnail(QByteArray* jpeg, const QImage& picture, QString* error);
// Sets EXIF text fields by their Exiv2 keys ("Exif.Image.Make" ...) in JPEG bytes in memory,
// creating the EXIF block when there is none.
bool ApplyExifTexts(QByteArray* jpeg, const std::vector<std::pair<QString, QString>>& fields,
                    QString* error);
// The 160-pixel-wide thumbnail picture of `picture` (triangle filter).
QImage MakeExifThumbnailPicture(const QImage& picture);

// Rewrites the JPEG file without its EXIF block (XMP, IPTC and comments stay). A photo stored
// sideways with an Orientation tag is first turned upright losslessly, since without the tag
// every viewer would show it sideways; `*trimmed` (optional) tells whether partial edge blocks
// had to be cut for that, and `*trimmed_pixels` (optional) how many columns at the left edge
// (width) and rows at the top edge (height) of the upright picture went.
bool RemoveExif(const QString& path, const InPlaceOptions& options, QString* error,
                bool* trimmed = nullptr, QSize* trimmed_pixels = nullptr);

// How a source photo's metadata is carried into a newly written picture.
struct CopyMetadataOptions {
  // The new picture's size (PixelXDimension/PixelYDimension); not changed when invalid.
  QSize new_size;
  // The new picture: the thumbnail is rebuilt from it (160 wide). When null and
  // `keep_thumbnail` is false, the source's now stale thumbnail is dropped.
  QImage thumbnail_from;
  bool keep_thumbnail = false;
  // When set: told which camera data fields the metadata library could not write into the new
  // file (the copy is made all the same; the source is untouched). Empty when all arrived.
  QString* lost_fields = nullptr;
};

// Puts the EXIF (and XMP, IPTC) of `source` into the JPEG/PNG/WebP/TIFF `bytes` of a new
// picture. Orientation becomes 1, since outputs are written upright; the raw-file structure tags
// of a camera raw source are left out. A source without metadata (or in a format without it)
// leaves `bytes` as they are and succeeds; of a damaged block, what could be read is copied.
bool CopyMetadata(const QString& source, QByteArray* bytes, const CopyMetadataOptions& options,
                  QString* error);

// Encodes and writes a picture atomically with, optionally, a source photo's metadata.
struct SaveOptions {
  int jpeg_quality = kDefaultJpegQuality;
  QString metadata_source;        // photo whose EXIF is carried over; empty for none
  bool rebuild_thumbnail = true;  // from the saved picture (only with metadata_source)
  // Refuse to write when camera data of metadata_source would not arrive whole (for a file that
  // replaces its own source); otherwise such a loss is told through `lost_fields`.
  bool refuse_metadata_loss = false;
  QString* lost_fields = nullptr;
  // A run's new output (see WriteOutputFile): never written through a link at the path; without
  // `replace_existing` created exclusively, and `*existed` (optional) tells that something took
  // the name first. Otherwise the file at the path is replaced in place (links followed).
  bool as_output = false;
  bool replace_existing = false;
  bool* existed = nullptr;
};
bool SaveImage(const QImage& image, const QString& path, const SaveOptions& options,
               QString* error);

}  // namespace velmora
