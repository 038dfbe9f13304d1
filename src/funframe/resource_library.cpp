#include "funframe/resource_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  const QFileInfoList files =
      QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    if (ReadImageSize(f.filePath())) pictures << f.filePath();
  }
  return pictures;
}

bool AddResource(const QString& source, const QString& folder, QString* error) {
  const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
  QString why;
  if (QFileInfo::exists(target)) {
    why = QStringLiteral("%1 is already in the collection; it was left as it is").arg(target);
  } else if (!ReadImageSize(source)) {
    why = QStringLiteral("%1 is not a picture that can be read").arg(source);
  } else if (!QFile::copy(source, target)) {
    why = QStringLiteral("%1 cannot be copied to %2").arg(source, folder);
  }
  if (error) *error = why;
  return why.isEmpty();
}

bool RemoveResource(const QString& path, QString* error) {
  QFile file(path);
  if (path.isEmpty() || !file.remove()) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

}  // namespace velmora
