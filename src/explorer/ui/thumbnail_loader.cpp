#include "explorer/ui/thumbnail_loader.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "imaging/codec.h"
#include "imaging/metadata.h"

namespace velmora {
namespace {

QImage FitInto(const QImage& image, int size) {
  if (image.width() <= size && image.height() <= size) return image;
  return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Cameras often store a 4:3 thumbnail with black bars for other aspect ratios; such a
// thumbnail does not show the picture as it is.
bool SameShape(QSize a, QSize b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const double ra = static_cast<double>(a.width()) / a.height();
  const double rb = static_cast<double>(b.width()) / b.height();
  return std::abs(ra - rb) <= 0.03 * rb;
}

}  // namespace

Thumbnail MakeThumbnail(const QString& path, const ThumbnailCache& cache) {
  constexpr int kSize = ThumbnailCache::kNormalSize;
  if (QImage cached = cache.Lookup(path); !cached.isNull()) {
    return {cached, ThumbnailSource::kCache};
  }
  if (cache.HasFailure(path)) return {};

  const std::optional<QSize> size = ReadImageSize(path);
  if (QImage embedded = ReadExifThumbnail(path);
      !embedded.isNull() && size && SameShape(embedded.size(), *size)) {
    QImage small = FitInto(embedded, kSize);
    cache.Store(path, small);
    return {small, ThumbnailSource::kExif};
  }

  DecodeOptions options;
  options.target = QSize(kSize, kSize);
  options.fail_on_truncated = false;  // a damaged photo still shows what it has
  DecodeResult decoded = DecodeImage(path, options);
  if (!decoded.ok()) {
    cache.StoreFailure(path);
    return {};
  }
  QImage small = FitInto(decoded.image, kSize);
  cache.Store(path, small);
  return {small, ThumbnailSource::kDecoded};
}

ThumbnailLoader::ThumbnailLoader(ThumbnailCache cache, QObject* parent)
    : QObject(parent), cache_(std::move(cache)) {
  pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  pool_.setThreadPriority(QThread::LowPriority);
}

ThumbnailLoader::~ThumbnailLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  pool_.waitForDone();
}

void ThumbnailLoader::Request(const QString& path) {
  std::lock_guard lock(mutex_);
  if (stopping_ || in_work_.contains(path)) return;
  auto it = std::find(waiting_.begin(), waiting_.end(), path);
  if (it != waiting_.end()) {
    if (it == waiting_.begin()) return;
    waiting_.erase(it);
  }
  waiting_.push_front(path);
  if (waiting_.size() > kMaxWaiting) waiting_.pop_back();
  if (workers_ < pool_.maxThreadCount()) {
    ++workers_;
    pool_.start([this] { Work(); });
  }
}

void ThumbnailLoader::CancelPending() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
}

void ThumbnailLoader::Invalidate(const QString& path) {
  std::lock_guard lock(mutex_);
  cache_.Forget(path);
  // A thumbnail being made now may show the file as it was.
  if (in_work_.contains(path)) redo_.insert(path);
}

bool ThumbnailLoader::idle() const {
  std::lock_guard lock(mutex_);
  return workers_ == 0;
}

void ThumbnailLoader::Work() {
  for (;;) {
    QString path;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.empty() || stopping_) {
        --workers_;
        if (workers_ == 0 && !stopping_) {
          QMetaObject::invokeMethod(
              this,
              [this] {
                if (idle()) Q_EMIT allDone();
              },
              Qt::QueuedConnection);
        }
        return;
      }
      path = waiting_.front();
      waiting_.pop_front();
      in_work_.insert(path);
    }
    const Thumbnail thumbnail = MakeThumbnail(path, cache_);
    {
      std::lock_guard lock(mutex_);
      in_work_.remove(path);
      if (redo_.remove(path)) {
        cache_.Forget(path);
        waiting_.push_front(path);
        continue;
      }
    }
    Deliver(path, thumbnail);
  }
}

void ThumbnailLoader::Deliver(const QString& path, const Thumbnail& thumbnail) {
  QMetaObject::invokeMethod(
      this,
      [this, path, image = thumbnail.image] { Q_EMIT thumbnailReady(path, image, image.isNull()); },
      Qt::QueuedConnection);
}

}  // namespace velmora
