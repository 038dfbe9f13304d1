#pragma once

#include <QImage>
#include <QString>

namespace velmora {

// The freedesktop thumbnail cache ($XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails), so
// that thumbnails made here serve the file manager and the other way round. "normal" PNGs of
// at most 128 pixels, named by the MD5 of the file's URI, valid while their Thumb::MTime (and
// Thumb::Size, when written) match the file. Files that cannot be read get an entry under
// fail/velmora, so that they are not decoded again on every visit. Safe to use from several
// threads at once; every write goes to a temporary file renamed into place.
class ThumbnailCache {
 public:
  static constexpr int kNormalSize = 128;

  // `base_dir` is the "thumbnails" folder; empty means the user's cache.
  explicit ThumbnailCache(QString base_dir = {});

  static QString DefaultBaseDir();
  const QString& base_dir() const { return base_dir_; }

  // file:// URI of an absolute path, as the cache names it.
  static QString UriOf(const QString& path);
  QString NormalPath(const QString& path) const;
  QString FailPath(const QString& path) const;

  // The cached thumbnail, or null when there is none or the file has changed since.
  QImage Lookup(const QString& path) const;
  // Stores a thumbnail (scaled down to 128 when bigger); false when it could not be written.
  bool Store(const QString& path, const QImage& thumbnail) const;
  // Notes that `path` could not be read as it is now.
  void StoreFailure(const QString& path) const;
  bool HasFailure(const QString& path) const;
  // Drops both entries of a file that was changed in place.
  void Forget(const QString& path) const;

 private:
  bool Write(const QString& target, const QString& path, const QImage& image) const;
  QString base_dir_;
};

}  // namespace velmora
