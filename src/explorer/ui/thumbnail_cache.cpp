#include "explorer/ui/thumbnail_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace velmora {
namespace {

const QString kSoftware = QStringLiteral("Velmora");

QString Md5Name(const QString& uri) {
  return QString::fromLatin1(
             QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}

// The entry belongs to the file as it is now.
bool Matches(const QImage& entry, const QFileInfo& file) {
  if (entry.isNull()) return false;
  bool ok = false;
  const qint64 mtime = entry.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
  if (!ok || mtime != file.lastModified().toSecsSinceEpoch()) return false;
  const QString size = entry.text(QStringLiteral("Thumb::Size"));
  return size.isEmpty() || size.toLongLong() == file.size();
}

QImage ReadEntry(const QString& entry_path) {
  QImageReader reader(entry_path, "png");
  return reader.read();
}

}  // namespace

ThumbnailCache::ThumbnailCache(QString base_dir)
    : base_dir_(base_dir.isEmpty() ? DefaultBaseDir() : std::move(base_dir)) {}

QString ThumbnailCache::DefaultBaseDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/thumbnails");
}

QString ThumbnailCache::UriOf(const QString& path) {
  return QString::fromLatin1(
      QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded(QUrl::FullyEncoded));
}

QString ThumbnailCache::NormalPath(const QString& path) const {
  return base_dir_ + QStringLiteral("/normal/") + Md5Name(UriOf(path));
}

QString ThumbnailCache::FailPath(const QString& path) const {
  return base_dir_ + QStringLiteral("/fail/velmora/") + Md5Name(UriOf(path));
}

QImage ThumbnailCache::Lookup(const QString& path) const {
  const QFileInfo file(path);
  if (!file.isFile()) return {};
  QImage entry = ReadEntry(NormalPath(path));
  return Matches(entry, file) ? entry : QImage();
}

bool ThumbnailCache::HasFailure(const QString& path) const {
  const QFileInfo file(path);
  return file.isFile() && Matches(ReadEntry(FailPath(path)), file);
}

bool ThumbnailCache::Store(const QString& path, const QImage& thumbnail) const {
  if (thumbnail.isNull()) return false;
  // Thumbnails of the cache's own files would only feed on themselves.
  if (QFileInfo(path).absoluteFilePath().startsWith(base_dir_ + QLatin1Char('/'))) return false;
  QImage image = thumbnail;
  if (image.width() > kNormalSize || image.height() > kNormalSize) {
    image = image.scaled(kNormalSize, kNormalSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return Write(NormalPath(path), path, image);
}

void ThumbnailCache::StoreFailure(const QString& path) const {
  QImage marker(1, 1, QImage::Format_ARGB32);
  marker.fill(Qt::transparent);
  Write(FailPath(path), path, marker);
}

void ThumbnailCache::Forget(const QString& path) const {
  QFile::remove(NormalPath(path));
  QFile::remove(FailPath(path));
}

bool ThumbnailCache::Write(const QString& target, const QString& path, const QImage& image) const {
  const QFileInfo file(path);
  if (!file.isFile()) return false;
  const QString dir = QFileInfo(target).absolutePath();
  // The cache folders are private to the user.
  if (!QDir().mkpath(dir)) return false;
  QFile::setPermissions(base_dir_,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(dir,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  QImage tagged = image;
  tagged.setText(QStringLiteral("Thumb::URI"), UriOf(path));
  tagged.setText(QStringLiteral("Thumb::MTime"),
                 QString::number(file.lastModified().toSecsSinceEpoch()));
  tagged.setText(QStringLiteral("Thumb::Size"), QString::number(file.size()));
  tagged.setText(QStringLiteral("Software"), kSoftware);

  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&out, "png");
  if (!writer.write(tagged)) {
    out.cancelWriting();
    return false;
  }
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return out.commit();
}

}  // namespace velmora
