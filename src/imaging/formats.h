#pragma once

// What a file is, decided by its content before any decoder or metadata parser sees it. A file
// name proves nothing: a video renamed ".jpg" is still a video, and the metadata library picks
// its parser by content, so every path that opens a file asks here first and hands the parsers
// only the formats they are meant to read.

#include <QByteArray>
#include <QString>

namespace velmora {

enum class ContentKind {
  kUnknown,   // nothing we recognise: not a photo
  kNotPhoto,  // recognised, and not a picture (a video, audio, a document)
  kJpeg,
  kTiff,  // TIFF and the TIFF-based camera raws (DNG, NEF, ARW, PEF, ...)
  kCr2,   // Canon CR2 (TIFF with its own marker)
  kOrf,   // Olympus ORF
  kRw2,   // Panasonic RW2/RAW
  kRaf,   // Fujifilm RAF
  kCrw,   // Canon CRW (CIFF)
  kMrw,   // Minolta MRW
  kX3f,   // Sigma X3F
  kPng,
  kGif,
  kBmp,
  kWebp,
  kHeif,  // HEIF/HEIC
  kAvif,
  kJpeg2000,
  kPsd,
  kJpegXr,
  kDicom,
  kWmf,
  kEmf,
  kPcx,
  kIcon,  // ICO/CUR
  kPnm,
  kByExtension,  // a format without a signature (TGA, fax), admitted by its extension alone
};

struct ContentFormat {
  ContentKind kind = ContentKind::kUnknown;
  QString name;  // what it is, for messages: "JPEG", "QuickTime/MP4 video"

  bool IsPhoto() const { return kind != ContentKind::kUnknown && kind != ContentKind::kNotPhoto; }
  // The formats whose EXIF the metadata library reads from the file itself.
  bool HasExivParser() const;
  // HEIF and AVIF: their EXIF block is taken out by the image decoder instead.
  bool IsHeifFamily() const { return kind == ContentKind::kHeif || kind == ContentKind::kAvif; }
};

// How many leading bytes IdentifyContent looks at.
constexpr int kContentSniffBytes = 512;

// What `head` (the file's first bytes, at least kContentSniffBytes of them when the file is that
// long) holds. `path` lends its extension to the formats without a signature only.
ContentFormat IdentifyContent(const QByteArray& head, const QString& path = {});

// Reads the file's first bytes and identifies them. `error` (optional) is set, naming the file,
// when it cannot be read; the kind is then kUnknown.
ContentFormat IdentifyFile(const QString& path, QString* error = nullptr);

// What the program does with files of an extension; one table in formats.cpp holds them all,
// and every extension list of the program is drawn from it.
enum FormatTrait : unsigned {
  kReadable = 1u << 0,     // the photo list admits it
  kWritable = 1u << 1,     // EncodeImage writes it
  kCarriesExif = 1u << 2,  // a written file carries the camera data of its source
  kCameraRaw = 1u << 3,    // decoded by LibRaw, never written back
  kMagickOnly = 1u << 4,   // read only through ImageMagick, by extension
  kKeepsAlpha = 1u << 5,   // written with its transparency
  kJpegFamily = 1u << 6,   // a JPEG by name
};

// The lower-case extensions (without the dot) that have every trait of `traits`.
QStringList ExtensionsWith(unsigned traits);
// Whether the extension of `path_or_extension` ("a/b.JPG", ".jpg" or "jpg") has every trait.
bool ExtensionHas(const QString& path_or_extension, unsigned traits);
// The lower-case extension of a path or an extension as given, without the dot.
QString LowerExtension(const QString& path_or_extension);

// "path: not a photo (QuickTime/MP4 video)".
QString NotAPhotoError(const QString& path, const ContentFormat& format);

}  // namespace velmora
