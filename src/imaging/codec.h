#pragma once

// Decoding and encoding of photo files. Every function here may be called from several worker
// threads at once. Pixels travel as QImage: Format_RGB32 for opaque pictures, Format_ARGB32 when
// the file has transparency.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "imaging/file_write.h"

namespace velmora {

// The largest picture the program makes or opens: a side of 65535 pixels is the most a JPEG can
// hold, and 200 megapixels keep a decode within a few hundred megabytes whatever a header claims.
constexpr int kMaxPictureSide = 65535;
constexpr qint64 kMaxPicturePixels = 200'000'000;

// Why a picture of `width` x `height` is not made or opened; empty when it is within the limits.
QString PictureSizeProblem(qint64 width, qint64 height);

struct DecodeOptions {
  // When valid: shrink while decoding (JPEG DCT scaling, pyramid levels) so that the result is at
  // least `target` in both dimensions (oriented). The caller resamples to the exact size.
  QSize target;
  // When valid, with `target`: only this part of the full-size picture (oriented) is needed,
  // as a crop after the resampling will keep. A JPEG decode may then leave out rows and columns
  // outside it (with room for the resampling kernel) and paint them black, and damage to the
  // file there may go unnoticed.
  QRect needed;
  // A truncated or corrupt file is an error instead of a picture with a grey remainder.
  bool fail_on_truncated = true;
  // Turn the picture upright by its EXIF Orientation; the result then carries no orientation.
  bool apply_orientation = true;
  // Refuse pictures larger than this (checked from the header before decoding).
  qint64 max_pixels = kMaxPicturePixels;
};

struct DecodeResult {
  QImage image;         // the decoded picture, sRGB, 8 bits per channel
  QSize original_size;  // the full-size picture's size, oriented when apply_orientation
  bool has_alpha = false;
  QString error;  // names the file and the reason; empty on success
  bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Decodes a photo file: the decoder is chosen by the extension (camera raw through LibRaw), then
// by content when that fails. Never throws; a corrupt, truncated, empty or mislabelled file
// gives an error result.
DecodeResult DecodeImage(const QString& path, const DecodeOptions& options = {});

// Decodes a picture held in memory (any format libvips reads by content).
DecodeResult DecodeImageData(const QByteArray& data, const DecodeOptions& options = {});

// The picture's pixel size from its header alone (no pixel decode); oriented by the EXIF
// Orientation when `oriented`. Empty with `error` set when the file cannot be read.
std::optional<QSize> ReadImageSize(const QString& path, QString* error = nullptr,
                                   bool oriented = true);

// Writes `image` in the format of the path's extension (see WritableExtensions), atomically:
// a crash or a full disk leaves the old file or the new one. JPEG quality 1-100. Alpha is dropped
// without blending for formats that cannot hold it. No metadata is written (see SaveImage in
// metadata.h for that).
bool EncodeImage(const QImage& image, const QString& path, int jpeg_quality, QString* error);

// The picture encoded in a format named by an extension ("jpg", "png", "tif", ...); empty with
// `error` set on failure.
QByteArray EncodeImageData(const QImage& image, const QString& extension, int jpeg_quality,
                           QString* error);

// Baseline JPEG with 4:2:0 chroma (grey pictures stay grey), quality 1-100, via TurboJPEG.
// Alpha is ignored. Empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality);

// Lower-case extensions without the dot that count as photos (the readable formats). Some of
// them have no decoder on this system (see IsDecodable).
const QStringList& PhotoExtensions();
bool IsPhotoExtension(const QString& path_or_extension);
// Lower-case extensions EncodeImage can write.
const QStringList& WritableExtensions();
bool IsJpegExtension(const QString& path_or_extension);  // jpg jpeg jpe jif jfif
bool IsRawExtension(const QString& path_or_extension);   // camera raw, decoded by LibRaw

}  // namespace velmora
