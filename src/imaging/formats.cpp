#include "imaging/formats.h"

#include <QFile>
#include <QStringList>
#include <array>

#include "imaging/file_write.h"

namespace velmora {

namespace {

bool At(const QByteArray& head, int offset, const char* signature, int length) {
  return head.size() >= offset + length &&
         std::equal(signature, signature + length, head.constData() + offset);
}

template <int N>
bool At(const QByteArray& head, int offset, const char (&signature)[N]) {
  return At(head, offset, signature, N - 1);
}

ContentFormat Photo(ContentKind kind, const char* name) {
  return {kind, QString::fromLatin1(name)};
}
ContentFormat NotPhoto(const char* name) {
  return {ContentKind::kNotPhoto, QString::fromLatin1(name)};
}

// ISO base media files (HEIF, AVIF, MP4, QuickTime, 3GP) share one box structure; the brands of
// the leading "ftyp" box tell a still picture from a video.
ContentFormat IsoMedia(const QByteArray& head) {
  quint32 box_size = (quint32(uchar(head[0])) << 24) | (quint32(uchar(head[1])) << 16) |
                     (quint32(uchar(head[2])) << 8) | quint32(uchar(head[3]));
  if (box_size < 16) box_size = 16;
  const int end = int(std::min<quint32>(box_size, quint32(head.size())));
  bool heif = false, avif = false;
  for (int offset = 8; offset + 4 <= end; offset += 4) {
    if (offset == 12) continue;  // the minor version, not a brand
    const QByteArray brand = head.mid(offset, 4);
    if (brand == "avif" || brand == "avis") avif = true;
    if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" ||
        brand == "mif1" || brand == "msf1" || brand == "hevc" || brand == "hevx") {
      heif = true;
    }
  }
  if (avif) return Photo(ContentKind::kAvif, "AVIF");
  if (heif) return Photo(ContentKind::kHeif, "HEIF");
  return NotPhoto("QuickTime/MP4 video");
}

struct FormatRow {
  const char* extensions;  // space-separated
  unsigned traits;
};

// Every extension the program knows. Readable formats the photo list admits, writable ones the
// encoder writes; most old formats come from the photo list of the first version and are read
// through ImageMagick where libvips has no loader of its own.
constexpr unsigned kRw = kReadable | kWritable;
const FormatRow kFormats[] = {
    {"jpg jpeg jpe jif", kRw | kCarriesExif | kJpegFamily},
    {"jfif", kWritable | kCarriesExif | kJpegFamily},
    {"png", kRw | kCarriesExif | kKeepsAlpha},
    {"tif tiff", kRw | kCarriesExif | kKeepsAlpha},
    {"webp", kRw | kCarriesExif | kKeepsAlpha},
    {"heic heif avif", kRw | kKeepsAlpha},
    {"gif", kRw | kKeepsAlpha},
    {"jp2 j2k jpc j2c", kRw | kKeepsAlpha},
    {"bmp dib", kRw | kMagickOnly},
    {"rle", kReadable | kMagickOnly},
    {"ico cur tga", kRw | kMagickOnly | kKeepsAlpha},
    {"psd", kRw | kMagickOnly | kKeepsAlpha},
    {"pcx", kRw | kMagickOnly},
    {"targa vda icb vst pix psb wbmp wmf pxm fax g3n g3f xif dcx", kReadable | kMagickOnly},
    {"ppm pgm pbm", kRw},
    {"pnm", kWritable},
    {"dcm dic dicom v2 emf iev lyr all wdp hdp jxr", kReadable},
    {"crw cr2 dng nef raw raf x3f orf srf mrw dcr bay pef sr2 arw kdc mef 3fr k25 erf cam cs1 "
     "dc2 dcs fff mdc mos nrw ptx pxn rdc rw2 rwl iiq srw",
     kReadable | kCameraRaw},
};

}  // namespace

QString LowerExtension(const QString& path_or_extension) {
  const int dot = path_or_extension.lastIndexOf('.');
  const int slash = path_or_extension.lastIndexOf('/');
  if (dot < 0) return slash < 0 ? path_or_extension.toLower() : QString();
  if (dot < slash) return QString();
  return path_or_extension.mid(dot + 1).toLower();
}

QStringList ExtensionsWith(unsigned traits) {
  QStringList list;
  for (const FormatRow& row : kFormats) {
    if ((row.traits & traits) != traits) continue;
    list += QString::fromLatin1(row.extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return list;
}

bool ExtensionHas(const QString& path_or_extension, unsigned traits) {
  const QString ext = LowerExtension(path_or_extension);
  if (ext.isEmpty()) return false;
  for (const FormatRow& row : kFormats) {
    if ((row.traits & traits) != traits) continue;
    for (const QString& e :
         QString::fromLatin1(row.extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (e == ext) return true;
    }
  }
  return false;
}

bool ContentFormat::HasExivParser() const {
  switch (kind) {
    case ContentKind::kJpeg:
    case ContentKind::kTiff:
    case ContentKind::kCr2:
    case ContentKind::kOrf:
    case ContentKind::kRw2:
    case ContentKind::kRaf:
    case ContentKind::kCrw:
    case ContentKind::kMrw:
    case ContentKind::kPng:
    case ContentKind::kWebp:
      return true;
    default:
      return false;
  }
}

ContentFormat IdentifyContent(const QByteArray& head, const QString& path) {
  if (head.isEmpty()) return {ContentKind::kUnknown, QStringLiteral("an empty file")};
  if (At(head, 0, "\xFF\xD8\xFF")) return Photo(ContentKind::kJpeg, "JPEG");
  if (At(head, 0, "\x89PNG\r\n\x1A\n")) return Photo(ContentKind::kPng, "PNG");
  if (At(head, 0, "II*\0") || At(head, 0, "MM\0*") || At(head, 0, "II+\0") ||
      At(head, 0, "MM\0+")) {
    if (At(head, 8, "CR")) return Photo(ContentKind::kCr2, "Canon CR2");
    return Photo(ContentKind::kTiff, "TIFF");
  }
  if (At(head, 0, "IIRO") || At(head, 0, "IIRS") || At(head, 0, "MMOR")) {
    return Photo(ContentKind::kOrf, "Olympus ORF");
  }
  if (At(head, 0, "IIU\0")) return Photo(ContentKind::kRw2, "Panasonic RW2");
  if (At(head, 0, "FUJIFILMCCD-RAW")) return Photo(ContentKind::kRaf, "Fujifilm RAF");
  if (At(head, 0, "II\x1A\0\0\0HEAPCCDR")) return Photo(ContentKind::kCrw, "Canon CRW");
  if (At(head, 0, "\0MRM")) return Photo(ContentKind::kMrw, "Minolta MRW");
  if (At(head, 0, "FOVb")) return Photo(ContentKind::kX3f, "Sigma X3F");
  if (At(head, 0, "GIF87a") || At(head, 0, "GIF89a")) return Photo(ContentKind::kGif, "GIF");
  if (At(head, 0, "RIFF") && head.size() >= 12) {
    if (At(head, 8, "WEBP")) return Photo(ContentKind::kWebp, "WebP");
    if (At(head, 8, "AVI ")) return NotPhoto("AVI video");
    if (At(head, 8, "WAVE")) return NotPhoto("WAV audio");
    return NotPhoto("RIFF file");
  }
  if (head.size() >= 12 && At(head, 4, "ftyp")) return IsoMedia(head);
  if (head.size() >= 8) {
    // QuickTime files of old start with their movie boxes, without "ftyp".
    for (const char* box : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
      if (At(head, 4, box, 4)) return NotPhoto("QuickTime/MP4 video");
    }
  }
  if (At(head, 0, "\x1A\x45\xDF\xA3")) return NotPhoto("Matroska/WebM video");
  if (At(head, 0, "\0\0\0\x0CjP  \r\n\x87\n") || At(head, 0, "\xFF\x4F\xFF\x51")) {
    return Photo(ContentKind::kJpeg2000, "JPEG 2000");
  }
  if (At(head, 0, "8BPS")) return Photo(ContentKind::kPsd, "Photoshop");
  if (At(head, 0, "II\xBC")) return Photo(ContentKind::kJpegXr, "JPEG XR");
  if (At(head, 128, "DICM")) return Photo(ContentKind::kDicom, "DICOM");
  if (At(head, 0, "\xD7\xCD\xC6\x9A")) return Photo(ContentKind::kWmf, "Windows metafile");
  if (At(head, 0, "\x01\0\0\0") && At(head, 40, " EMF")) {
    return Photo(ContentKind::kEmf, "Windows enhanced metafile");
  }
  if (At(head, 0, "%PDF")) return NotPhoto("PDF document");
  if (At(head, 0, "ID3") || At(head, 0, "\xFF\xFB")) return NotPhoto("MP3 audio");
  if (At(head, 0, "\0\0\x01\xBA") || At(head, 0, "\0\0\x01\xB3")) return NotPhoto("MPEG video");
  if (At(head, 0, "0&\xB2u\x8E\x66\xCF\x11")) return NotPhoto("Windows Media video");
  if (At(head, 0, "PK\x03\x04")) return NotPhoto("ZIP archive");

  // Weak signatures, trusted only together with their extension.
  const QString ext = LowerExtension(path);
  if (At(head, 0, "BM") && (ext == "bmp" || ext == "dib" || ext == "rle")) {
    return Photo(ContentKind::kBmp, "BMP");
  }
  if ((At(head, 0, "\0\0\x01\0") || At(head, 0, "\0\0\x02\0")) && (ext == "ico" || ext == "cur")) {
    return Photo(ContentKind::kIcon, "icon");
  }
  if ((ext == "pcx" && head.size() >= 2 && uchar(head[0]) == 0x0A && uchar(head[1]) <= 5) ||
      (ext == "dcx" && At(head, 0, "\xB1\x68\xDE\x3A"))) {
    return Photo(ContentKind::kPcx, "PCX");
  }
  if ((ext == "wmf") && (At(head, 0, "\x01\0\x09\0") || At(head, 0, "\x02\0\x09\0"))) {
    return Photo(ContentKind::kWmf, "Windows metafile");
  }
  if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' &&
      QChar(head[2]).isSpace() &&
      (ext == "ppm" || ext == "pgm" || ext == "pbm" || ext == "pnm" || ext == "pam")) {
    return Photo(ContentKind::kPnm, "PNM");
  }
  if (At(head, 0, "BM")) return Photo(ContentKind::kBmp, "BMP");
  // Formats that have no signature at all.
  static const std::array<const char*, 8> kUnsigned = {"tga", "targa", "vda", "icb",
                                                       "vst", "fax",   "g3n", "g3f"};
  for (const char* e : kUnsigned) {
    if (ext == QLatin1String(e)) return {ContentKind::kByExtension, ext.toUpper()};
  }
  return {ContentKind::kUnknown, QStringLiteral("unknown content")};
}

ContentFormat IdentifyFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) {
      *error =
          FailureText(path, QStringLiteral("cannot read the file (%1)").arg(file.errorString()));
    }
    return {ContentKind::kUnknown, QStringLiteral("unreadable")};
  }
  return IdentifyContent(file.read(kContentSniffBytes), path);
}

QString NotAPhotoError(const QString& path, const ContentFormat& format) {
  return FailureText(path, QStringLiteral("not a photo (%1)").arg(format.name));
}

}  // namespace velmora
