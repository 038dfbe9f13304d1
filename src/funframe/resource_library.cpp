/*
 * Maps each collection kind to its folder, and lists, adds and removes the picture files of a
 * collection. A file counts as a picture when ReadImageSize succeeds on it. AddDialogExtensions
 * probes the decoders on its first call and keeps the result for later calls. Failures are
 * reported as text through an optional error pointer.
 */
#include "funframe/resource_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "imaging/codec.h"

namespace velmora {

QString ResourceFolder(const Folders& folders, ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kMask:
      return folders.mask_folder;
    case ResourceKind::kFrame:
      return folders.frame_folder;
    case ResourceKind::kArtwork:
      return folders.artwork_folder;
    case ResourceKind::kCallout:
      return folders.callout_folder;
    case ResourceKind::kNone:
      break;
  }
  return {};
}

QStringList ListResources(const QString& folder) {
  QStringList pictures;
  // Sorted by name without regard to case; a missing folder yields no entries.
  const QFileInfoList files =
      QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    if (ReadImageSize(f.filePath())) pictures << f.filePath();
  }
  return pictures;
}

bool AddResource(const QString& source, const QString& folder, QString* error) {
  // Only the file name of the source is kept, so the copy lands directly in the folder.
  const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
  QString why;
  // This is checked first, so an existing name is reported even when the source could not be read.
  if (QFileInfo::exists(target)) {
    why = QStringLiteral("%1 is already in the collection; it was left as it is").arg(target);
  } else if (!ReadImageSize(source)) {
    why = QStringLiteral("%1 is not a picture that can be read").arg(source);
  } else if (!QFile::copy(source, target)) {
    why = QStringLiteral("%1 cannot be copied to %2").arg(source, folder);
  }
  // On success the error is set to the empty string.
  if (error) *error = why;
  return why.isEmpty();
}

namespace {
// The smallest placeable Windows metafile (a 16 x 16 frame and the end record): whether it
// decodes says whether a WMF picture can be read at all.
QByteArray TinyWmf() {
  QByteArray wmf;
  // Each 16-bit word is appended low byte first.
  auto word = [&wmf](quint16 v) {
    wmf.append(char(v & 0xff));
    wmf.append(char(v >> 8));
  };
  const quint16 header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 16, 16, 1440, 0, 0};
  quint16 checksum = 0;
  for (quint16 v : header) {
    word(v);
    // The word written after the header is the XOR of its ten words.
    checksum ^= v;
  }
  word(checksum);
  for (quint16 v : {1, 9, 0x0300, 12, 0, 0, 3, 0, 0}) word(quint16(v));
  for (quint16 v : {3, 0, 0}) word(quint16(v));
  return wmf;
}
}  // namespace

QStringList AddDialogExtensions() {
  // Computed on the first call only; the static holds the list for every later call.
  static const QStringList extensions = [] {
    QStringList e{QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("png")};
    const QList<QByteArray> qt = QImageReader::supportedImageFormats();
    // No EMF reader is known to the decoders here; Qt's own plugins would name one.
    if (qt.contains("emf")) e << QStringLiteral("emf");
    // WMF is offered when either Qt's readers or the imaging decoder can read the tiny metafile.
    if (qt.contains("wmf") || DecodeImageData(TinyWmf()).ok()) e << QStringLiteral("wmf");
    return e;
  }();
  return extensions;
}

bool RemoveResource(const QString& path, QString* error) {
  QFile file(path);
  // An empty path is refused before any removal is tried.
  if (path.isEmpty() || !file.remove()) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

}  // namespace velmora
