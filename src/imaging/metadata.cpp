// Every Exiv2 call of the program lives in this file and lossless.cpp, so that a move to Exiv2
// 0.28's renamed API stays local.

#include "imaging/metadata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "imaging/codec.h"
#include "imaging/exiv2_log.h"
#include "imaging/failure.h"
#include "imaging/formats.h"
#include "imaging/imaging_init.h"
#include "imaging/inplace.h"
#include "imaging/resample.h"

namespace velmora {

namespace {

using internal::Exiv2ErrorCapture;

// Gives the name used in error texts: an empty path, as passed by the in-memory readers and
// editors, becomes "(picture in memory)", and any other path is returned unchanged.
QString Name(const QString& path) {
  return path.isEmpty() ? QStringLiteral("(picture in memory)") : path;
}

// Padded ASCII fields lose their trailing spaces and NULs here, so a stored "Canon   " reads and
// compares as "Canon"; leading spaces are kept.
QString Trimmed(const std::string& s) {
  QString text = QString::fromUtf8(s.c_str());  // stops at an embedded NUL
  while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar(0))) text.chop(1);
  return text;
}

// Every reader below compares the returned iterator with exif.end() to tell an absent tag from a
// present one.
Exiv2::ExifData::const_iterator Find(const Exiv2::ExifData& exif, const char* key) {
  return exif.findKey(Exiv2::ExifKey(key));
}

// An absent tag gives an empty QString, so callers cannot tell an absent tag from a tag holding
// only blanks.
QString Text(const Exiv2::ExifData& exif, const char* key) {
  auto it = Find(exif, key);
  return it == exif.end() ? QString() : Trimmed(it->toString());
}

// Serialises the value in little-endian order whatever the file's byte order, so two reads of the
// same value give equal bytes; a negative size is clamped to zero and gives an empty vector
// without calling copy.
std::vector<uint8_t> Bytes(const Exiv2::Exifdatum& d) {
  std::vector<uint8_t> bytes(size_t(std::max<long>(d.size(), 0)));
  if (!bytes.empty()) d.copy(bytes.data(), Exiv2::littleEndian);
  return bytes;
}

// The n-th component as a number: rationals exactly (28/10 stays 2.8), integers as they are.
double Number(const Exiv2::ExifData& exif, const char* key, long n = 0, double absent = -1) {
  // `absent` (by default -1) comes back when the tag is missing, has fewer than n+1 components, is
  // an ASCII string or is a rational with a zero denominator; -1 is the "not present" value the
  // PhotoMetadata number fields use.
  auto it = Find(exif, key);
  // Component n exists only when count() > n: a tag with 3 components allows n = 0, 1 and 2.
  if (it == exif.end() || it->count() <= n) return absent;
  const Exiv2::TypeId type = it->typeId();
  if (type == Exiv2::unsignedRational || type == Exiv2::signedRational) {
    const Exiv2::Rational r = it->toRational(n);
    // A denominator of 0 gives `absent` rather than an infinite or NaN value.
    return r.second == 0 ? absent : double(r.first) / double(r.second);
  }
  if (type == Exiv2::asciiString) return absent;
  return double(it->toLong(n));
}

// Returns the first component as int, or -1 when the tag is missing, empty or an ASCII string,
// matching Number's "absent" convention for the integer fields.
int Integer(const Exiv2::ExifData& exif, const char* key) {
  auto it = Find(exif, key);
  if (it == exif.end() || it->count() < 1 || it->typeId() == Exiv2::asciiString) return -1;
  return int(it->toLong(0));
}

// Reads up to three components with an absent value of 0, so a missing tag gives {0, 0, 0} and a
// two-component tag {48, 30.5} gives {48, 30.5, 0}; this is what the degree sums in
// LatitudeDegrees and LongitudeDegrees expect.
std::array<double, 3> Triple(const Exiv2::ExifData& exif, const char* key) {
  std::array<double, 3> v{};
  auto it = Find(exif, key);
  if (it == exif.end()) return v;
  for (long i = 0; i < 3 && i < it->count(); ++i) v[size_t(i)] = Number(exif, key, i, 0);
  return v;
}

// Windows XP tags: UCS-2 little-endian bytes ending in NULs.
QString XpText(const Exiv2::ExifData& exif, const char* key) {
  // Decodes pairs of bytes as little-endian 16-bit units until the first zero unit; for the bytes
  // 48 00 69 00 00 00 the text is "Hi".
  auto it = Find(exif, key);
  if (it == exif.end()) return QString();
  const std::vector<uint8_t> bytes = Bytes(*it);
  QString text;
  // The i + 1 < size test makes sure both bytes of a unit exist, so a trailing odd byte is
  // dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = char16_t(bytes[i] | (bytes[i + 1] << 8));
    if (c == 0) break;
    text.append(QChar(c));
  }
  return text;
}

// The inverse of XpText: each UTF-16 unit is written low byte first, then one zero unit ends the
// text, so "Hi" becomes the six bytes 48 00 69 00 00 00.
std::vector<uint8_t> XpBytes(const QString& text) {
  std::vector<uint8_t> bytes;
  for (QChar c : text) {
    bytes.push_back(uint8_t(c.unicode() & 0xFF));
    bytes.push_back(uint8_t(c.unicode() >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Stores the bytes as an unsignedByte array; exif[key] adds the tag when it is missing and
// otherwise replaces its value.
void SetBytes(Exiv2::ExifData& exif, const char* key, const std::vector<uint8_t>& bytes) {
  Exiv2::DataValue value(Exiv2::unsignedByte);
  value.read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
  exif[key].setValue(&value);
}

// Each of the three values becomes one unsigned rational through ToRational with its default
// tolerance; a negative input becomes 0/1 there, so signs must be carried by the matching Ref
// tags.
void SetRationals(Exiv2::ExifData& exif, const char* key, const std::array<double, 3>& v) {
  Exiv2::URationalValue value;
  for (double x : v) {
    const auto [num, den] = ToRational(x);
    value.value_.push_back({num, den});
  }
  exif[key].setValue(&value);
}

// An empty ExifData returns a default PhotoMetadata with has_exif false, so every other field
// keeps its default value.
PhotoMetadata ExtractExif(const Exiv2::ExifData& exif) {
  PhotoMetadata m;
  m.has_exif = !exif.empty();
  if (!m.has_exif) return m;
  // Thumbnail presence is decided by copying the thumbnail bytes out and checking that there is at
  // least one.
  m.has_thumbnail = Exiv2::ExifThumbC(exif).copy().size_ > 0;

  m.image_description = Text(exif, "Exif.Image.ImageDescription");
  m.make = Text(exif, "Exif.Image.Make");
  m.model = Text(exif, "Exif.Image.Model");
  m.orientation = Integer(exif, "Exif.Image.Orientation");
  m.x_resolution = Number(exif, "Exif.Image.XResolution");
  m.y_resolution = Number(exif, "Exif.Image.YResolution");
  m.resolution_unit = Integer(exif, "Exif.Image.ResolutionUnit");
  m.software = Text(exif, "Exif.Image.Software");
  m.date_time = Text(exif, "Exif.Image.DateTime");
  m.artist = Text(exif, "Exif.Image.Artist");
  m.copyright = Text(exif, "Exif.Image.Copyright");

  m.exposure_time = Number(exif, "Exif.Photo.ExposureTime");
  m.f_number = Number(exif, "Exif.Photo.FNumber");
  m.exposure_program = Integer(exif, "Exif.Photo.ExposureProgram");
  m.iso = Integer(exif, "Exif.Photo.ISOSpeedRatings");
  // ExifVersion is read as raw bytes, and only printable ASCII (0x20 to 0x7E) is kept, so padding
  // or control bytes never reach the text.
  if (auto it = Find(exif, "Exif.Photo.ExifVersion"); it != exif.end()) {
    const std::vector<uint8_t> bytes = Bytes(*it);
    for (uint8_t b : bytes) {
      if (b >= 0x20 && b < 0x7F) m.exif_version.append(QChar(b));
    }
  }
  m.date_time_original = Text(exif, "Exif.Photo.DateTimeOriginal");
  m.date_time_digitized = Text(exif, "Exif.Photo.DateTimeDigitized");
  m.offset_time_original = Text(exif, "Exif.Photo.OffsetTimeOriginal");
  m.shutter_speed_value = Number(exif, "Exif.Photo.ShutterSpeedValue");
  m.aperture_value = Number(exif, "Exif.Photo.ApertureValue");
  m.exposure_bias = Number(exif, "Exif.Photo.ExposureBiasValue");
  m.subject_distance = Number(exif, "Exif.Photo.SubjectDistance");
  m.metering_mode = Integer(exif, "Exif.Photo.MeteringMode");
  m.flash = Integer(exif, "Exif.Photo.Flash");
  m.focal_length = Number(exif, "Exif.Photo.FocalLength");
  m.color_space = Integer(exif, "Exif.Photo.ColorSpace");
  m.pixel_x_dimension = Integer(exif, "Exif.Photo.PixelXDimension");
  m.pixel_y_dimension = Integer(exif, "Exif.Photo.PixelYDimension");
  m.white_balance = Integer(exif, "Exif.Photo.WhiteBalance");
  m.focal_length_35mm = Integer(exif, "Exif.Photo.FocalLengthIn35mmFilm");
  m.lens_model = Text(exif, "Exif.Photo.LensModel");

  m.xp_title = XpText(exif, "Exif.Image.XPTitle");
  m.xp_comment = XpText(exif, "Exif.Image.XPComment");
  m.xp_author = XpText(exif, "Exif.Image.XPAuthor");
  m.xp_keywords = XpText(exif, "Exif.Image.XPKeywords");
  m.xp_subject = XpText(exif, "Exif.Image.XPSubject");

  // has_gps_ifd turns true when any datum belongs to the GPSInfo group, even when that group holds
  // no position.
  for (const auto& d : exif) {
    if (d.groupName() == "GPSInfo") {
      m.has_gps_ifd = true;
      break;
    }
  }
  if (m.has_gps_ifd) {
    if (auto it = Find(exif, "Exif.GPSInfo.GPSVersionID"); it != exif.end()) {
      QStringList parts;
      for (long i = 0; i < it->count(); ++i) parts << QString::number(it->toLong(i));
      m.gps_version = parts.join('.');
    }
    m.gps_latitude_ref = Text(exif, "Exif.GPSInfo.GPSLatitudeRef");
    m.gps_latitude = Triple(exif, "Exif.GPSInfo.GPSLatitude");
    m.gps_longitude_ref = Text(exif, "Exif.GPSInfo.GPSLongitudeRef");
    m.gps_longitude = Triple(exif, "Exif.GPSInfo.GPSLongitude");
    // A position needs both coordinate tags to be present; their values may still all be zero.
    m.has_gps_position = Find(exif, "Exif.GPSInfo.GPSLatitude") != exif.end() &&
                         Find(exif, "Exif.GPSInfo.GPSLongitude") != exif.end();
    m.gps_altitude_ref = Integer(exif, "Exif.GPSInfo.GPSAltitudeRef");
    m.gps_altitude = Number(exif, "Exif.GPSInfo.GPSAltitude");
    m.gps_time_stamp = Triple(exif, "Exif.GPSInfo.GPSTimeStamp");
    m.gps_map_datum = Text(exif, "Exif.GPSInfo.GPSMapDatum");
    m.gps_date_stamp = Text(exif, "Exif.GPSInfo.GPSDateStamp");
  }
  return m;
}

// The XMP counterpart of Text: empty when the key is absent, trimmed otherwise.
QString XmpText(const Exiv2::XmpData& xmp, const char* key) {
  auto it = xmp.findKey(Exiv2::XmpKey(key));
  return it == xmp.end() ? QString() : Trimmed(it->toString());
}

// Each of the three XMP dates stays empty when its property is absent; the EXIF fields already in
// `m` are left as they are.
void ExtractXmpDates(const Exiv2::XmpData& xmp, PhotoMetadata* m) {
  m->xmp_date_time_original = XmpText(xmp, "Xmp.exif.DateTimeOriginal");
  m->xmp_create_date = XmpText(xmp, "Xmp.xmp.CreateDate");
  m->xmp_date_created = XmpText(xmp, "Xmp.photoshop.DateCreated");
}

// Expects readMetadata to have run already, as ReadFrom does; the parser's pixel size is used only
// when both dimensions are positive, so otherwise image_size keeps its default.
PhotoMetadata Extract(Exiv2::Image& image) {
  PhotoMetadata m = ExtractExif(image.exifData());
  ExtractXmpDates(image.xmpData(), &m);
  if (image.pixelWidth() > 0 && image.pixelHeight() > 0) {
    m.image_size = QSize(image.pixelWidth(), image.pixelHeight());
  }
  return m;
}

// The metadata parser for one format, never the library's own guess: it picks parsers by content
// and carries some (video containers) with known memory faults.
Exiv2::Image::AutoPtr OpenTyped(Exiv2::BasicIo::AutoPtr io, ContentKind kind) {
  // Kinds without a case return an empty pointer, which callers read as "no parser" rather than as
  // an error. Each constructor takes ownership of the io, and the false argument opens the
  // existing content rather than creating a blank image.
  switch (kind) {
    case ContentKind::kJpeg:
      return Exiv2::newJpegInstance(std::move(io), false);
    case ContentKind::kTiff:
      return Exiv2::newTiffInstance(std::move(io), false);
    case ContentKind::kCr2:
      return Exiv2::newCr2Instance(std::move(io), false);
    case ContentKind::kOrf:
      return Exiv2::newOrfInstance(std::move(io), false);
    case ContentKind::kRw2:
      return Exiv2::newRw2Instance(std::move(io), false);
    case ContentKind::kRaf:
      return Exiv2::newRafInstance(std::move(io), false);
    case ContentKind::kCrw:
      return Exiv2::newCrwInstance(std::move(io), false);
    case ContentKind::kMrw:
      return Exiv2::newMrwInstance(std::move(io), false);
    case ContentKind::kPng:
      return Exiv2::newPngInstance(std::move(io), false);
    case ContentKind::kWebp:
      return Exiv2::newWebPInstance(std::move(io), false);
    default:
      return Exiv2::Image::AutoPtr();
  }
}

// The parser reads `bytes` through an in-memory io; after writeMetadata, EditBytes takes the
// rewritten file from image->io() with IoBytes, not from `bytes`.
Exiv2::Image::AutoPtr OpenBytes(const QByteArray& bytes, ContentKind kind) {
  return OpenTyped(
      Exiv2::BasicIo::AutoPtr(new Exiv2::MemIo(
          reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()))),
      kind);
}

// QFile::encodeName turns the path into the file-system encoding before the library opens it.
Exiv2::Image::AutoPtr OpenFile(const QString& path, ContentKind kind) {
  return OpenTyped(
      Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(QFile::encodeName(path).toStdString())), kind);
}

// A HEIF/AVIF container's EXIF block, as the decoder hands it out, decoded on its own: the
// container itself never reaches the metadata library. False when the block is damaged.
bool DecodeContainerExif(const QByteArray& block, Exiv2::ExifData* exif) {
  // The block starts with the TIFF header, possibly after an "Exif" marker or an offset word.
  int start = -1;
  // Looks for the little-endian ("II*\0") or big-endian ("MM\0*") TIFF header in the first 64
  // bytes. If the header begins at byte 10, start is 10 and the parser gets the block's size minus
  // 10 bytes.
  for (int i = 0; i + 4 <= block.size() && i < 64; ++i) {
    if (block.mid(i, 4) == QByteArray("II*\0", 4) || block.mid(i, 4) == QByteArray("MM\0*", 4)) {
      start = i;
      break;
    }
  }
  // With no header, an empty block counts as success (there is no EXIF at all) and a non-empty one
  // counts as damaged.
  if (start < 0) return block.isEmpty();
  // Errors the library reports without throwing are collected by the capture, so either an
  // exception or a captured error makes the result false.
  Exiv2ErrorCapture capture;
  try {
    Exiv2::ExifParser::decode(*exif,
                              reinterpret_cast<const Exiv2::byte*>(block.constData()) + start,
                              uint32_t(block.size() - start));
  } catch (const std::exception&) {
    return false;
  }
  return !capture.HasError();
}

// Opens the io, rewinds it to the start, reads its whole current size and closes it again; an io
// of size 0 gives an empty array, which EditBytes treats as a failed write.
QByteArray IoBytes(Exiv2::BasicIo& io) {
  io.open();
  io.seek(0, Exiv2::BasicIo::beg);
  const long size = io.size();
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  if (size > 0) io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), size);
  io.close();
  return bytes;
}

// Kinds of picture whose metadata an edit may rewrite.
enum class Targets { kJpegOnly, kAnyWithExif };

// JPEG is accepted for both target sets; kAnyWithExif adds PNG, WebP and TIFF, and every other
// kind, including the camera raw kinds, is refused.
bool KindAllowed(ContentKind kind, Targets targets) {
  if (kind == ContentKind::kJpeg) return true;
  if (targets == Targets::kJpegOnly) return false;
  return kind == ContentKind::kPng || kind == ContentKind::kWebp || kind == ContentKind::kTiff;
}

// What a guard compares: every EXIF field with its type and value, in a fixed byte order.
struct FieldValue {
  // `type` holds the library's TypeId as an int and `bytes` holds the value from Bytes; the
  // defaulted == requires both to match, so the same number stored under another type counts as a
  // change.
  int type = 0;
  std::vector<uint8_t> bytes;
  bool operator==(const FieldValue&) const = default;
};
using FieldSet = std::multimap<std::string, FieldValue>;

// Fields whose value is where something lies in the file; writing moves them legitimately.
bool IsLocationField(const std::string& key) {
  // Keys are matched exactly against these ten entries in a linear scan.
  static const char* const kKeys[] = {"Exif.Image.ExifTag",
                                      "Exif.Image.GPSTag",
                                      "Exif.Photo.InteroperabilityTag",
                                      "Exif.Thumbnail.JPEGInterchangeFormat",
                                      "Exif.Image.JPEGInterchangeFormat",
                                      "Exif.MakerNote.Offset",
                                      "Exif.MakerNote.ByteOrder",
                                      "Exif.Photo.MakerNote",
                                      "Exif.Thumbnail.StripOffsets",
                                      "Exif.Image.StripOffsets"};
  for (const char* k : kKeys) {
    if (key == k) return true;
  }
  return false;
}

// Builds one entry per datum, skipping location fields; a multimap keeps repeated tags under the
// same key in the order they are met.
FieldSet FieldsOf(const Exiv2::ExifData& exif) {
  FieldSet fields;
  for (const Exiv2::Exifdatum& d : exif) {
    const std::string key = d.key();
    if (IsLocationField(key)) continue;
    fields.emplace(key, FieldValue{int(d.typeId()), Bytes(d)});
  }
  return fields;
}

// The fields of `intended` that `written` lost or changed, by key.
QStringList LostFields(const FieldSet& intended, const FieldSet& written) {
  // Visits each distinct key once, by jumping `it` to the end of its range, and compares the
  // ordered lists of values under that key. A different count, order, type or value lists the key;
  // keys found only in `written` are never reported. For example, a Make present in `intended` but
  // missing after writing gives "Exif.Image.Make".
  QStringList lost;
  for (auto it = intended.begin(); it != intended.end();) {
    const auto [a_begin, a_end] = intended.equal_range(it->first);
    const auto [b_begin, b_end] = written.equal_range(it->first);
    std::vector<FieldValue> want, have;
    for (auto a = a_begin; a != a_end; ++a) want.push_back(a->second);
    for (auto b = b_begin; b != b_end; ++b) have.push_back(b->second);
    if (want != have) lost << QString::fromStdString(it->first);
    it = a_end;
  }
  return lost;
}

// Shows at most five keys and counts the rest: with seven lost fields the text starts "7 camera
// data field(s)" and lists five names followed by " and 2 more".
QString LostFieldsText(const QStringList& lost) {
  QStringList shown = lost.mid(0, 5);
  QString text = shown.join(QStringLiteral(", "));
  if (lost.size() > shown.size())
    text += QStringLiteral(" and %1 more").arg(lost.size() - shown.size());
  return QStringLiteral("%1 camera data field(s) would be lost or changed (%2)")
      .arg(lost.size())
      .arg(text);
}

// JPEG files may carry a second EXIF segment that other programs read; an edit that changes only
// the first would leave two different stories in the file.
int ExifSegmentCount(const QByteArray& jpeg) {
  // Starts at offset 2, just past the SOI marker, walks the marker segments and counts the APP1
  // segments whose payload begins with "Exif\0\0".
  int count = 0;
  int pos = 2;
  const int n = int(jpeg.size());
  while (pos + 4 <= n) {
    // Anything that is not a marker byte ends the walk, so damaged data gives the count found so
    // far.
    if (uchar(jpeg[pos]) != 0xFF) break;
    const uchar marker = uchar(jpeg[pos + 1]);
    // Fill bytes of 0xFF before a marker are skipped one at a time.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // image data follows
    // The big-endian length includes its own two bytes, so the next marker sits at pos + 2 +
    // length: a length of 16 at pos 2 moves to pos 20.
    const int length = (uchar(jpeg[pos + 2]) << 8) | uchar(jpeg[pos + 3]);
    // A length under 2 would not move past the length field, so the walk stops.
    if (length < 2) break;
    // The loop condition only promises four bytes, so pos + 10 <= n is checked to make sure the
    // six identifier bytes exist before comparing them.
    if (marker == 0xE1 && pos + 10 <= n && jpeg.mid(pos + 4, 6) == QByteArray("Exif\0\0", 6)) {
      ++count;
    }
    pos += 2 + length;
  }
  return count;
}

// Decides what EditBytes does when the read-back shows lost fields; kRefuse also makes EditBytes
// refuse a JPEG with more than one EXIF segment before any parsing.
enum class Guard {
  kRefuse,  // an in-place edit: losing anything refuses the edit
  kReport,  // a new file made from a photo: the loss is reported, the file written
};

using Edit = std::function<bool(Exiv2::Image&, QString* reason)>;

// Opens `bytes` in memory, refuses damaged metadata, applies `edit`, writes the metadata back
// into memory and replaces `bytes` with the result. The result is read back and compared with
// what the edit meant to write: the metadata library cannot re-write every camera's maker note,
// and a loss it does not report must not go unnoticed. Errors name `name`.
bool EditBytes(QByteArray* bytes, const QString& name, Targets targets, const Edit& edit,
               QString* error, Guard guard = Guard::kRefuse, QString* report = nullptr) {
  // The imaging libraries must be initialised before the first Exiv2 call below.
  InitImagingLazily();
  // The kind is taken from the first kContentSniffBytes bytes of content, not from any file name.
  const ContentFormat format = IdentifyContent(bytes->left(kContentSniffBytes));
  // The error text tells three cases apart: content that is not a photo, a photo that is not JPEG
  // for a JPEG-only edit, and a kind that cannot hold EXIF.
  if (!KindAllowed(format.kind, targets)) {
    *error =
        FailureText(name, !format.IsPhoto() ? QStringLiteral("not a photo (%1)").arg(format.name)
                          : targets == Targets::kJpegOnly
                              ? QStringLiteral("not a JPEG file; its EXIF data cannot be changed")
                              : QStringLiteral("this kind of picture cannot hold EXIF data"));
    return false;
  }
  // Only in-place edits (kRefuse) check the segment count; a new file made with kReport skips it.
  if (format.kind == ContentKind::kJpeg && guard == Guard::kRefuse &&
      ExifSegmentCount(*bytes) > 1) {
    *error =
        FailureText(name, QStringLiteral("the photo holds more than one EXIF block, and changing "
                                         "one would leave the others saying something else; the "
                                         "file was left as it is"));
    return false;
  }
  try {
    // One capture spans opening, reading, writing and reading back, and it is checked after each
    // stage that can fail quietly.
    Exiv2ErrorCapture capture;
    Exiv2::Image::AutoPtr image = OpenBytes(*bytes, format.kind);
    if (!image.get()) {
      *error = FailureText(name, QStringLiteral("not a readable %1 file").arg(format.name));
      return false;
    }
    // Damaged metadata stops the edit before `edit` runs, so nothing is written on top of what
    // could not be read.
    image->readMetadata();
    if (capture.HasError()) {
      *error = FailureText(
          name, QStringLiteral("its EXIF data is damaged (%1); the file was left as it is")
                    .arg(QString::fromStdString(capture.Errors()).trimmed()));
      return false;
    }
    QString reason;
    // The edit changes the parsed metadata in memory; its `reason` becomes the error text when it
    // declines.
    if (!edit(*image, &reason)) {
      *error = FailureText(name, reason);
      return false;
    }
    // The snapshot is taken after the edit and before writing, so the read-back is compared with
    // what the edit meant to write, not with the file as it was.
    const FieldSet intended = FieldsOf(image->exifData());
    image->writeMetadata();
    if (capture.HasError()) {
      *error = FailureText(name, QStringLiteral("writing the EXIF data failed (%1)")
                                     .arg(QString::fromStdString(capture.Errors()).trimmed()));
      return false;
    }
    // The whole rewritten file is taken from the image's io.
    QByteArray result = IoBytes(image->io());
    if (result.isEmpty()) {
      *error = FailureText(name, "writing the EXIF data gave an empty file");
      return false;
    }
    // The result is opened with the same parser that read the input; if it cannot be opened, the
    // whole EXIF block counts as lost.
    Exiv2::Image::AutoPtr check = OpenBytes(result, format.kind);
    QStringList lost;
    if (!check.get()) {
      lost << QStringLiteral("the whole EXIF block");
    } else {
      check->readMetadata();
      lost = LostFields(intended, FieldsOf(check->exifData()));
      if (capture.HasError()) lost << QStringLiteral("the EXIF block cannot be read back");
    }
    // Under kRefuse, any loss fails the edit and `bytes` keeps its old content; under kReport, the
    // loss text goes to `report` when one is given and the result still replaces `bytes`.
    if (!lost.isEmpty()) {
      if (guard == Guard::kRefuse) {
        *error = FailureText(
            name, QStringLiteral("%1; the file was left as it is").arg(LostFieldsText(lost)));
        return false;
      }
      if (report) *report = LostFieldsText(lost);
    }
    *bytes = result;
    return true;
  } catch (const Exiv2::AnyError& e) {
    *error =
        FailureText(name, QStringLiteral("EXIF error (%1)").arg(QString::fromStdString(e.what())));
  } catch (const std::exception& e) {
    *error = FailureText(name, QStringLiteral("EXIF error (%1)").arg(QString::fromUtf8(e.what())));
  }
  // Reached only through the two catch blocks.
  return false;
}

// Declared ahead so that EditFile can use them before their definitions below.
bool SetThumbnail(Exiv2::ExifData& exif, const QImage& picture, QString* reason);
QImage StoredPicture(const QByteArray& jpeg);

// Read, edit in memory, write back atomically.
bool EditFile(const QString& path, const InPlaceOptions& options, const Edit& edit,
              QString* error) {
  // `error` may be null, so a local string takes the message and every step can still write
  // through `err`.
  QString local_error;
  QString* err = error ? error : &local_error;
  // Begin loads the file's bytes, and all edits work on a copy in memory; Commit is reached only
  // after every step has succeeded.
  internal::FileChange change;
  if (!change.Begin(path, err)) return false;
  QByteArray bytes = change.bytes();
  if (!EditBytes(&bytes, path, Targets::kJpegOnly, edit, err)) return false;
  // The thumbnail is rebuilt in a second EditBytes pass from the already edited bytes, decoded
  // unturned so that it matches the stored pixels.
  if (options.rebuild_thumbnail) {
    const QImage picture = StoredPicture(bytes);
    if (picture.isNull()) {
      *err = FailureText(path, "the picture cannot be decoded for its thumbnail");
      return false;
    }
    if (!EditBytes(
            &bytes, path, Targets::kJpegOnly,
            [&](Exiv2::Image& image, QString* reason) {
              return SetThumbnail(image.exifData(), picture, reason);
            },
            err)) {
      return false;
    }
  }
  return change.Commit(bytes, options.keep_mtime, err);
}

// Tries the qualities 80, 60, 40 and 20 in turn and keeps the first encoding of at most 40000
// bytes; it returns an empty array when none fits or when the picture cannot be scaled.
QByteArray ThumbnailJpeg(const QImage& picture) {
  const QImage small = MakeExifThumbnailPicture(picture);
  if (small.isNull()) return {};
  // EXIF must fit one 64 KB segment with everything else; a tall strip needs a lower quality.
  for (int quality : {80, 60, 40, 20}) {
    QByteArray jpeg = EncodeJpeg(small, quality);
    if (jpeg.size() <= 40000) return jpeg;
  }
  return {};
}

// Erases any old thumbnail first and then stores the new JPEG with 72/1 resolution in both
// directions and unit 2, which is inches.
bool SetThumbnail(Exiv2::ExifData& exif, const QImage& picture, QString* reason) {
  const QByteArray jpeg = ThumbnailJpeg(picture);
  if (jpeg.isEmpty()) {
    *reason = QStringLiteral("the EXIF thumbnail could not be made");
    return false;
  }
  Exiv2::ExifThumb thumb(exif);
  thumb.erase();
  thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()),
                         Exiv2::URational(72, 1), Exiv2::URational(72, 1), 2 /* inch */);
  return true;
}

// The picture stored in JPEG bytes, as stored (not turned), big enough for a thumbnail.
QImage StoredPicture(const QByteArray& jpeg) {
  // apply_orientation is off, so the pixels come out as stored, and the target asks for a width of
  // 160, the same width MakeExifThumbnailPicture scales to.
  DecodeOptions options;
  options.apply_orientation = false;
  options.target = QSize(160, 1);
  return DecodeImageData(jpeg, options).image;
}

// Each orientation value is reset to 1 only where it already exists, so a file without one does
// not gain a new tag.
void SetOrientationUpright(Exiv2::Image& image) {
  Exiv2::ExifData& exif = image.exifData();
  if (auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")); it != exif.end()) {
    // A uint16_t is assigned so the value is stored as the SHORT type the Orientation tag uses.
    exif["Exif.Image.Orientation"] = uint16_t(1);
  }
  Exiv2::XmpData& xmp = image.xmpData();
  if (xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end()) {
    xmp["Xmp.tiff.Orientation"] = "1";
  }
}

// IFD0 tags that describe a TIFF or camera raw file's own pixel layout; wrong in any new file.
bool IsStructureTag(const Exiv2::Exifdatum& d) {
  // The names are compared only for datums in the "Image" group, so the same tag name in any other
  // group is kept.
  static const char* const kTags[] = {"NewSubfileType",
                                      "SubfileType",
                                      "ImageWidth",
                                      "ImageLength",
                                      "BitsPerSample",
                                      "Compression",
                                      "PhotometricInterpretation",
                                      "StripOffsets",
                                      "SamplesPerPixel",
                                      "RowsPerStrip",
                                      "StripByteCounts",
                                      "PlanarConfiguration",
                                      "TileWidth",
                                      "TileLength",
                                      "TileOffsets",
                                      "TileByteCounts",
                                      "SubIFDs",
                                      "JPEGInterchangeFormat",
                                      "JPEGInterchangeFormatLength",
                                      "Predictor",
                                      "ExtraSamples",
                                      "SampleFormat",
                                      "DNGVersion",
                                      "DNGBackwardVersion",
                                      "CFARepeatPatternDim",
                                      "CFAPattern",
                                      "InterColorProfile"};
  if (d.groupName() != "Image") return false;
  const std::string tag = d.tagName();
  for (const char* name : kTags) {
    if (tag == name) return true;
  }
  return false;
}

// Prefix tests through rfind at position 0 match every group whose name starts with "SubImage" or
// "SubThumb"; "Image2", "Image3" and "Thumbnail" are matched exactly. CopyMetadata drops these
// groups whole.
bool IsForeignIfd(const std::string& group) {
  return group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 || group == "Image2" ||
         group == "Image3" || group == "Thumbnail";
}

}  // namespace

// Degrees plus minutes/60 plus seconds/3600, negated when the reference starts with S in either
// case: 48°30'36" N gives 48.51.
double PhotoMetadata::LatitudeDegrees() const {
  const double v = gps_latitude[0] + gps_latitude[1] / 60.0 + gps_latitude[2] / 3600.0;
  return gps_latitude_ref.startsWith('S', Qt::CaseInsensitive) ? -v : v;
}

// The same sum for longitude, negated for a reference starting with W: 2°15'0" W gives -2.25.
double PhotoMetadata::LongitudeDegrees() const {
  const double v = gps_longitude[0] + gps_longitude[1] / 60.0 + gps_longitude[2] / 3600.0;
  return gps_longitude_ref.startsWith('W', Qt::CaseInsensitive) ? -v : v;
}

namespace {

// Once the parser of the file's format is open, any failure to read means the metadata is
// damaged.
MetadataResult ReadFrom(const std::function<Exiv2::Image::AutoPtr()>& open, const QString& name) {
  // The result starts empty: no metadata, no error and not damaged.
  MetadataResult result;
  Exiv2::Image::AutoPtr image;
  try {
    // Opening may throw; a data source that cannot be opened is reported as a read error, and any
    // other exception marks the metadata damaged with nothing extracted.
    image = open();
  } catch (const Exiv2::AnyError& e) {
    if (e.code() == Exiv2::kerDataSourceOpenFailed) {
      result.error = FailureText(name, "cannot read the file");
    } else {
      result.damaged = true;
    }
    return result;
  }
  // An empty pointer means there is no parser for this kind, so the result stays empty and counts
  // as neither failed nor damaged.
  if (!image.get()) return result;
  Exiv2ErrorCapture capture;
  try {
    image->readMetadata();
    result.metadata = Extract(*image);
    // Whatever could be read is kept, even when the capture flags damage.
    result.damaged = capture.HasError();
  } catch (const std::exception&) {
    result.damaged = true;
  }
  return result;
}

// Builds the result from the decoder's EXIF block, picture size and optional XMP packet; a damaged
// block still contributes whatever the library decoded before it failed.
MetadataResult ReadContainer(const QByteArray& block, QSize size, const QByteArray& xmp_packet) {
  MetadataResult result;
  Exiv2::ExifData exif;
  result.damaged = !DecodeContainerExif(block, &exif);
  result.metadata = ExtractExif(exif);
  result.metadata.image_size = size;
  if (!xmp_packet.isEmpty()) {
    // A packet that does not parse only costs its dates; the EXIF read stands.
    Exiv2::XmpData xmp;
    try {
      // A return value of 0 means the packet parsed; any other value leaves the XMP dates empty.
      if (Exiv2::XmpParser::decode(xmp, xmp_packet.toStdString()) == 0) {
        ExtractXmpDates(xmp, &result.metadata);
      }
    } catch (const std::exception&) {
    }
  }
  return result;
}

}  // namespace

// Checks run in this order: the file exists, it is not empty, it can be identified, it is a photo;
// then the HEIF family is read through its decoder's EXIF block and the other formats through
// their Exiv2 parser, and a format without a parser gives an empty result.
MetadataResult ReadMetadata(const QString& path) {
  InitImagingLazily();
  MetadataResult result;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    result.error = FailureText(path, "the file does not exist");
    return result;
  }
  // An empty file is not an error: the result comes back with no metadata and no error.
  if (info.size() == 0) return {};  // no metadata to speak of
  const ContentFormat format = IdentifyFile(path, &result.error);
  if (!result.error.isEmpty()) return result;
  if (!format.IsPhoto()) {
    result.error = NotAPhotoError(path, format);
    return result;
  }
  if (format.IsHeifFamily()) {
    QSize size;
    QByteArray xmp;
    // The path is given and the byte argument is left empty, so the decoder reads the file itself.
    const QByteArray block = internal::ContainerExif(path, {}, &size, &xmp);
    return ReadContainer(block, size, xmp);
  }
  if (!format.HasExivParser()) return result;
  // The lambda captures path and format by reference, which holds because ReadFrom calls it before
  // returning.
  return ReadFrom([&] { return OpenFile(path, format.kind); }, path);
}

// Follows the same steps as ReadMetadata for bytes in memory; empty bytes give an empty result
// without an error, and messages name "(picture in memory)".
MetadataResult ReadMetadataData(const QByteArray& bytes) {
  InitImagingLazily();
  MetadataResult result;
  if (bytes.isEmpty()) return result;
  const ContentFormat format = IdentifyContent(bytes.left(kContentSniffBytes));
  if (!format.IsPhoto()) {
    result.error = NotAPhotoError(Name({}), format);
    return result;
  }
  if (format.IsHeifFamily()) {
    QSize size;
    QByteArray xmp;
    const QByteArray block = internal::ContainerExif({}, bytes, &size, &xmp);
    return ReadContainer(block, size, xmp);
  }
  if (!format.HasExivParser()) return result;
  return ReadFrom([&] { return OpenBytes(bytes, format.kind); }, Name({}));
}

// Every failure gives a null QImage: a kind without a parser, no thumbnail, undecodable thumbnail
// bytes or any exception.
QImage ReadExifThumbnail(const QString& path, bool apply_orientation) {
  InitImagingLazily();
  try {
    Exiv2ErrorCapture capture;
    const ContentFormat format = IdentifyFile(path);
    if (!format.HasExivParser()) return QImage();
    Exiv2::Image::AutoPtr image = OpenFile(path, format.kind);
    if (!image.get()) return QImage();
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(exif).copy();
    if (buf.size_ <= 0) return QImage();
    const QByteArray jpeg(reinterpret_cast<const char*>(buf.pData_), buf.size_);
    DecodeOptions options;
    options.apply_orientation = false;
    QImage thumb = DecodeImageData(jpeg, options).image;
    // Turns the thumbnail by the main picture's Orientation tag; when the tag is absent, Integer
    // gives -1 and that is passed to Upright as it is.
    if (apply_orientation && !thumb.isNull()) {
      thumb = Upright(thumb, Integer(exif, "Exif.Image.Orientation"));
    }
    return thumb;
  } catch (const std::exception&) {
    return QImage();
  }
}

// Both DateTimeOriginal and DateTimeDigitized receive the same text, written as given as ASCII;
// its format is not checked here.
bool WriteShootingDate(const QString& path, const QString& exif_text, const InPlaceOptions& options,
                       QString* error) {
  const std::string text = exif_text.toStdString();
  return EditFile(
      path, options,
      [&](Exiv2::Image& image, QString*) {
        Exiv2::ExifData& exif = image.exifData();
        exif["Exif.Photo.DateTimeOriginal"] = text;
        exif["Exif.Photo.DateTimeDigitized"] = text;
        return true;
      },
      error);
}

std::pair<uint32_t, uint32_t> ToRational(double value, double tolerance) {
  constexpr double kMax = double(std::numeric_limits<uint32_t>::max());
  // The comparison !(value >= 0) is false for NaN as well, so NaN takes this branch.
  if (!(value >= 0) || !std::isfinite(value)) return {0, 1};
  if (value >= kMax) return {std::numeric_limits<uint32_t>::max(), 1};
  // Continued fraction convergents until one is close enough or the next would not fit.
  long double x = value;
  long double a = std::floor(x);
  uint64_t h_prev = 1, h = uint64_t(a);
  uint64_t k_prev = 0, k = 1;
  long double frac = x - a;
  // The loop stops when the current fraction is close enough or when the remaining fractional part
  // has all but vanished.
  while (std::fabs(double(h) / double(k) - value) > tolerance && frac > 1e-15L) {
    x = 1.0L / frac;
    a = std::floor(x);
    frac = x - a;
    // A next convergent whose terms would not fit 32 bits is dropped, and the last fitting one is
    // returned.
    if (a > kMax) break;
    const uint64_t h_next = uint64_t(a) * h + h_prev;
    const uint64_t k_next = uint64_t(a) * k + k_prev;
    if (h_next > uint64_t(kMax) || k_next > uint64_t(kMax)) break;
    h_prev = h;
    h = h_next;
    k_prev = k;
    k = k_next;
  }
  return {uint32_t(h), uint32_t(k)};
}

namespace {

bool ApplyGpsTo(Exiv2::Image& image, const GpsTags& tags, QString* reason) {
  Exiv2::ExifData& exif = image.exifData();
  if (!tags.version.isEmpty()) {
    std::vector<uint8_t> version;
    for (const QString& part : tags.version.split('.')) version.push_back(uint8_t(part.toInt()));
    SetBytes(exif, "Exif.GPSInfo.GPSVersionID", version);
  }
  exif["Exif.GPSInfo.GPSLatitudeRef"] = tags.latitude_ref.toStdString();
  SetRationals(exif, "Exif.GPSInfo.GPSLatitude", tags.latitude);
  exif["Exif.GPSInfo.GPSLongitudeRef"] = tags.longitude_ref.toStdString();
  SetRationals(exif, "Exif.GPSInfo.GPSLongitude", tags.longitude);
  SetRationals(exif, "Exif.GPSInfo.GPSTimeStamp", tags.time_stamp);
  if (!tags.map_datum.isEmpty()) exif["Exif.GPSInfo.GPSMapDatum"] = tags.map_datum.toStdString();
  if (!tags.date_stamp.isEmpty()) exif["Exif.GPSInfo.GPSDateStamp"] = tags.date_stamp.toStdString();
  if (tags.altitude) {
    // The sign goes into AltitudeRef (1 below sea level, 0 otherwise) and the magnitude into a
    // rational with tolerance 5e-4: -12.5 gives ref 1 and 25/2.
    SetBytes(exif, "Exif.GPSInfo.GPSAltitudeRef", {uint8_t(*tags.altitude < 0 ? 1 : 0)});
    const auto [num, den] = ToRational(std::fabs(*tags.altitude), 5e-4);
    Exiv2::URationalValue value;
    value.value_.push_back({num, den});
    exif["Exif.GPSInfo.GPSAltitude"].setValue(&value);
  } else if (tags.remove_altitude) {
    for (const char* key : {"Exif.GPSInfo.GPSAltitudeRef", "Exif.GPSInfo.GPSAltitude"}) {
      if (auto it = exif.findKey(Exiv2::ExifKey(key)); it != exif.end()) exif.erase(it);
    }
  }
  // An empty XP text leaves any existing tag unchanged rather than clearing it.
  if (!tags.xp_comment.isEmpty()) SetBytes(exif, "Exif.Image.XPComment", XpBytes(tags.xp_comment));
  if (!tags.xp_author.isEmpty()) SetBytes(exif, "Exif.Image.XPAuthor", XpBytes(tags.xp_author));
  if (!tags.xp_keywords.isEmpty()) {
    SetBytes(exif, "Exif.Image.XPKeywords", XpBytes(tags.xp_keywords));
  }
  (void)reason;
  return true;
}

}  // namespace

// Runs as an in-place edit through EditFile: JPEG only, refused on any field loss, with an
// optional thumbnail rebuild.
bool WriteGps(const QString& path, const GpsTags& tags, const InPlaceOptions& options,
              QString* error) {
  return EditFile(
      path, options,
      [&](Exiv2::Image& image, QString* reason) { return ApplyGpsTo(image, tags, reason); }, error);
}

// The same GPS edit on JPEG bytes in memory, under the default kRefuse guard; `jpeg` is changed
// only on success.
bool ApplyGps(QByteArray* jpeg, const GpsTags& tags, QString* error) {
  QString local_error;
  return EditBytes(
      jpeg, Name({}), Targets::kJpegOnly,
      [&](Exiv2::Image& image, QString* reason) { return ApplyGpsTo(image, tags, reason); },
      error ? error : &local_error);
}

// Scales to a width of 160 while keeping the aspect ratio, with a height of at least 1: 4000×3000
// gives 160×120, and 4000×10 rounds 0.4 down to 0 and is raised to 1.
QImage MakeExifThumbnailPicture(const QImage& picture) {
  if (picture.isNull() || picture.width() <= 0) return QImage();
  const int height = std::max(1, int(std::lround(160.0 * picture.height() / picture.width())));
  return ResampleWindow(picture, QSize(160, height), QRect(0, 0, 160, height),
                        ResampleFilter::kTriangle);
}

// Only JPEG content is accepted; a null `picture` makes the thumbnail come from the file's own
// stored pixels.
bool RebuildExifThumbnail(const QString& path, const QImage& picture, const InPlaceOptions& options,
                          QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  internal::FileChange change;
  if (!change.Begin(path, err)) return false;
  QByteArray bytes = change.bytes();
  QImage source = picture;
  if (const ContentFormat format = IdentifyContent(bytes.left(kContentSniffBytes), path);
      format.kind != ContentKind::kJpeg) {
    *err = format.IsPhoto() ? FailureText(path, "not a JPEG file; its EXIF data cannot be changed")
                            : NotAPhotoError(path, format);
    return false;
  }
  if (source.isNull()) {
    source = StoredPicture(bytes);
    if (source.isNull()) {
      *err = FailureText(path, "the picture cannot be decoded for its thumbnail");
      return false;
    }
  }
  if (!EditBytes(
          &bytes, path, Targets::kJpegOnly,
          [&](Exiv2::Image& image, QString* reason) {
            return SetThumbnail(image.exifData(), source, reason);
          },
          err)) {
    return false;
  }
  return change.Commit(bytes, options.keep_mtime, err);
}

// Without a picture of its own, the thumbnail comes from the JPEG's own stored pixels.
bool ApplyExifThumbnail(QByteArray* jpeg, const QImage& picture, QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  QImage source = picture.isNull() ? StoredPicture(*jpeg) : picture;
  if (source.isNull()) {
    *err = FailureText(Name({}), "the picture cannot be decoded for its thumbnail");
    return false;
  }
  return EditBytes(
      jpeg, Name({}), Targets::kJpegOnly,
      [&](Exiv2::Image& image, QString* reason) {
        return SetThumbnail(image.exifData(), source, reason);
      },
      err);
}

namespace internal {

// Brings the metadata in line with pixels that are now `size` and stored upright: orientation is
// reset to 1, any existing pixel dimensions are set, and the thumbnail is rebuilt from the stored
// pixels. Damaged EXIF refuses the change.
bool UprightAfterTurn(QByteArray* jpeg, const QSize& size, const QString& name, QString* error) {
  const MetadataResult read = ReadMetadataData(*jpeg);
  if (read.damaged) {
    *error = FailureText(name, "its EXIF data is damaged; the file was left as it is");
    return false;
  }
  const PhotoMetadata& m = read.metadata;
  // The dimension fields read -1 when absent, so either tag being present is enough.
  const bool pixel_dimensions = m.pixel_x_dimension >= 0 || m.pixel_y_dimension >= 0;
  // With nothing in EXIF to update, only an XMP orientation needs an edit; without one, the JPEG
  // comes back untouched and the call succeeds.
  if (m.orientation < 0 && !pixel_dimensions && !m.has_thumbnail) {
    // XMP may still say how the picture was turned.
    bool xmp_orientation = false;
    try {
      Exiv2::Image::AutoPtr image = OpenBytes(*jpeg, ContentKind::kJpeg);
      if (image.get()) {
        image->readMetadata();
        xmp_orientation = image->xmpData().findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) !=
                          image->xmpData().end();
      }
    } catch (const std::exception&) {
    }
    if (!xmp_orientation) return true;
  }
  QImage thumbnail;
  // The thumbnail's source is decoded before the edit, from the pixels as they now stand.
  if (m.has_thumbnail) thumbnail = StoredPicture(*jpeg);
  return EditBytes(
      jpeg, name, Targets::kJpegOnly,
      [&](Exiv2::Image& image, QString* reason) {
        SetOrientationUpright(image);
        Exiv2::ExifData& exif = image.exifData();
        for (const char* key : {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"}) {
          if (exif.findKey(Exiv2::ExifKey(key)) != exif.end()) {
            // The tag name decides the value: PixelXDimension gets the width and PixelYDimension
            // the height.
            const bool x = QByteArray(key).endsWith("XDimension");
            exif[key] = uint32_t(x ? size.width() : size.height());
          }
        }
        if (m.has_thumbnail) {
          // The old thumbnail is always erased; when the pixels could not be decoded, no new one
          // replaces it.
          Exiv2::ExifThumb(exif).erase();
          // A picture the thumbnail cannot be made of loses its stale thumbnail.
          if (!thumbnail.isNull()) return SetThumbnail(exif, thumbnail, reason);
        }
        return true;
      },
      error);
}

}  // namespace internal

// Each key gets its value as ASCII text; an exception thrown while setting a key is caught by
// EditBytes and reported as an EXIF error.
bool ApplyExifTexts(QByteArray* jpeg, const std::vector<std::pair<QString, QString>>& fields,
                    QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  return EditBytes(
      jpeg, Name({}), Targets::kJpegOnly,
      [&](Exiv2::Image& image, QString*) {
        for (const auto& [key, value] : fields) {
          image.exifData()[key.toStdString()] = value.toStdString();
        }
        return true;
      },
      err);
}

// For orientations 2 to 8 the pixels are first turned losslessly so the picture looks the same
// once the tag is gone; `trimmed` and `trimmed_pixels` report whether and how much the turn cut.
// Then all EXIF is cleared and committed.
bool RemoveExif(const QString& path, const InPlaceOptions& options, QString* error, bool* trimmed,
                QSize* trimmed_pixels) {
  QString local_error;
  QString* err = error ? error : &local_error;
  if (trimmed) *trimmed = false;
  if (trimmed_pixels) *trimmed_pixels = QSize(0, 0);
  internal::FileChange change;
  if (!change.Begin(path, err)) return false;
  QByteArray bytes = change.bytes();
  const MetadataResult read = ReadMetadataData(bytes);
  if (read.damaged) {
    *err = FailureText(path, "its EXIF data is damaged; the file was left as it is");
    return false;
  }
  const int orientation = read.metadata.orientation;
  // 1 is already upright, and -1 (absent) or any value outside 1 to 8 skips the turn.
  if (orientation >= 2 && orientation <= 8) {
    QByteArray upright;
    QString reason;
    bool cut = false;
    if (!internal::TransformJpeg(bytes, internal::OpForOrientation(orientation), &upright, &cut,
                                 nullptr, &reason, trimmed_pixels)) {
      *err = FailureText(path, reason);
      return false;
    }
    bytes = upright;
    if (trimmed) *trimmed = cut;
  }
  if (!EditBytes(
          &bytes, path, Targets::kJpegOnly,
          [](Exiv2::Image& image, QString*) {
            // After the clear, SetOrientationUpright finds no EXIF Orientation, so only an XMP
            // orientation is reset.
            image.clearExifData();
            SetOrientationUpright(image);
            return true;
          },
          err)) {
    return false;
  }
  return change.Commit(bytes, options.keep_mtime, err);
}

// Reads EXIF, XMP and IPTC from `source` (for the HEIF family only the decoder's EXIF block),
// strips the structure tags and foreign IFDs, and writes the rest into `bytes` under kAnyWithExif
// and the kReport guard. A source with nothing readable counts as success and leaves `bytes`
// unchanged.
bool CopyMetadata(const QString& source, QByteArray* bytes, const CopyMetadataOptions& options,
                  QString* error) {
  InitImagingLazily();
  QString local_error;
  QString* err = error ? error : &local_error;
  Exiv2::ExifData exif;
  Exiv2::XmpData xmp;
  Exiv2::IptcData iptc;
  bool source_is_jpeg = false;
  QString identify_error;
  const ContentFormat format = IdentifyFile(source, &identify_error);
  if (!identify_error.isEmpty()) {
    *err = identify_error;
    return false;
  }
  if (!format.IsPhoto()) {
    *err = NotAPhotoError(source, format);
    return false;
  }
  try {
    Exiv2ErrorCapture capture;  // a damaged source still gives what could be read
    if (format.IsHeifFamily()) {
      // The decode result is not checked, so a damaged block still passes on whatever fields were
      // decoded.
      DecodeContainerExif(internal::ContainerExif(source, {}, nullptr), &exif);
    } else if (format.HasExivParser()) {
      Exiv2::Image::AutoPtr image = OpenFile(source, format.kind);
      // No parser object means nothing to carry, which counts as success.
      if (!image.get()) return true;
      image->readMetadata();
      exif = image->exifData();
      xmp = image->xmpData();
      iptc = image->iptcData();
      source_is_jpeg = format.kind == ContentKind::kJpeg;
    } else {
      return true;  // a format without metadata
    }
  } catch (const Exiv2::AnyError& e) {
    if (e.code() == Exiv2::kerDataSourceOpenFailed) {
      *err = FailureText(source, "cannot read the file");
      return false;
    }
    return true;  // a format without metadata, or none readable: nothing to carry
  }
  // With no metadata of any kind, `bytes` is left exactly as encoded.
  if (exif.empty() && xmp.empty() && iptc.empty()) return true;
  QByteArray source_thumbnail;
  // The thumbnail is copied out before the loop below, which removes the Thumbnail group, and only
  // from a JPEG source.
  if (source_is_jpeg) {
    const Exiv2::DataBuf buf = Exiv2::ExifThumbC(exif).copy();
    if (buf.size_ > 0)
      source_thumbnail = QByteArray(reinterpret_cast<const char*>(buf.pData_), buf.size_);
  }

  // erase returns the iterator after the removed datum, so the loop only advances on kept entries.
  for (auto it = exif.begin(); it != exif.end();) {
    if (IsStructureTag(*it) || IsForeignIfd(it->groupName())) {
      it = exif.erase(it);
    } else {
      ++it;
    }
  }
  return EditBytes(
      bytes, Name({}), Targets::kAnyWithExif,
      [&](Exiv2::Image& image, QString* reason) {
        // The target's EXIF is replaced whole, and any thumbnail tags the copied data still holds
        // are erased before a new thumbnail is decided on.
        image.setExifData(exif);
        Exiv2::ExifThumb(image.exifData()).erase();
        // XMP and IPTC replace the target's own only when the source had some; otherwise the
        // target's are kept.
        if (!xmp.empty()) image.setXmpData(xmp);
        if (!iptc.empty()) image.setIptcData(iptc);
        SetOrientationUpright(image);
        Exiv2::ExifData& out = image.exifData();
        // The new pixel size is written only when there is EXIF to hold it, so a source with only
        // XMP or IPTC does not gain EXIF here.
        if (options.new_size.isValid() && !out.empty()) {
          out["Exif.Photo.PixelXDimension"] = uint32_t(options.new_size.width());
          out["Exif.Photo.PixelYDimension"] = uint32_t(options.new_size.height());
        }
        // A thumbnail_from picture wins over keep_thumbnail; the source's thumbnail is reused only
        // when no new picture is given.
        if (!options.thumbnail_from.isNull())
          return SetThumbnail(out, options.thumbnail_from, reason);
        if (options.keep_thumbnail && !source_thumbnail.isEmpty()) {
          Exiv2::ExifThumb(out).setJpegThumbnail(
              reinterpret_cast<const Exiv2::byte*>(source_thumbnail.constData()),
              long(source_thumbnail.size()), Exiv2::URational(72, 1), Exiv2::URational(72, 1), 2);
        }
        return true;
      },
      err, Guard::kReport, options.lost_fields);
}

// Encodes by the lower-cased file suffix, carries metadata over when a source is given and the
// suffix can hold EXIF, then writes either atomically or as an output file.
bool SaveImage(const QImage& image, const QString& path, const SaveOptions& options,
               QString* error) {
  QString local_error;
  QString* err = error ? error : &local_error;
  const QString ext = QFileInfo(path).suffix().toLower();
  QString reason;
  QByteArray bytes = EncodeImageData(image, ext, options.jpeg_quality, &reason);
  if (bytes.isEmpty()) {
    *err = FailureText(path, reason);
    return false;
  }
  // An extension without EXIF support skips the copy entirely, and the file is written without
  // metadata.
  if (!options.metadata_source.isEmpty() && ExtensionHas(ext, kCarriesExif)) {
    CopyMetadataOptions copy;
    copy.new_size = image.size();
    // Only JPEG files carry an EXIF thumbnail.
    if (options.rebuild_thumbnail && IsJpegExtension(ext)) copy.thumbnail_from = image;
    QString copy_error, lost;
    copy.lost_fields = &lost;
    if (!CopyMetadata(options.metadata_source, &bytes, copy, &copy_error)) {
      *err = FailureText(
          path, QStringLiteral("the metadata could not be carried over: %1").arg(copy_error));
      return false;
    }
    // With refuse_metadata_loss, a reported loss becomes a failure and nothing is written.
    if (!lost.isEmpty() && options.refuse_metadata_loss) {
      *err = FailureText(path, QStringLiteral("%1; the file was left as it is").arg(lost));
      return false;
    }
    if (options.lost_fields) *options.lost_fields = lost;
  }
  // Without as_output, the file is written with WriteFileAtomically; in output mode,
  // replace_existing chooses between replacing and keeping a file that already exists.
  if (!options.as_output) return WriteFileAtomically(path, bytes, err);
  const OutputWrite write = WriteOutputFile(
      path, bytes, options.replace_existing ? ExistingOutput::kReplace : ExistingOutput::kKeep);
  if (options.existed) *options.existed = write.existed;
  // A file that already existed and was kept is reported as an error, and `existed` says so when
  // asked.
  if (write.existed)
    *err = FailureText(path, "a file of this name appeared meanwhile and was kept");
  // The writer's own error is used only when the failure was not caused by an existing file.
  if (!write.ok && !write.existed) *err = write.error;
  return write.ok;
}

}  // namespace velmora
