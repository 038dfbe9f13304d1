#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <deque>
#include <mutex>

#include "explorer/ui/thumbnail_cache.h"

namespace velmora {

enum class ThumbnailSource { kCache, kExif, kDecoded, kFailed };

struct Thumbnail {
  QImage image;  // at most 128 pixels on the longest side; null when the file is unreadable
  ThumbnailSource source = ThumbnailSource::kFailed;
};

// The thumbnail of one photo, upright: the cached one while the file is unchanged; else the
// thumbnail embedded in its EXIF block when that shows the whole picture; else the photo
// decoded with shrink-on-load. New thumbnails go into the cache. Runs on any thread.
Thumbnail MakeThumbnail(const QString& path, const ThumbnailCache& cache);

// Makes thumbnails on worker threads. The newest request is served first, so that the photos
// on screen come before those scrolled past; a request already waiting or being made is not
// made twice.
class ThumbnailLoader : public QObject {
  Q_OBJECT

 public:
  explicit ThumbnailLoader(ThumbnailCache cache = ThumbnailCache(), QObject* parent = nullptr);
  ~ThumbnailLoader() override;

  const ThumbnailCache& cache() const { return cache_; }

  void Request(const QString& path);
  // Drops the requests not yet started (a new folder is coming).
  void CancelPending();
  // The photo was changed in place: its cached thumbnail is no longer true.
  void Invalidate(const QString& path);
  bool idle() const;

 Q_SIGNALS:
  // On the thread the loader lives in.
  void thumbnailReady(const QString& path, const QImage& image, bool failed);
  // Nothing is waiting or being made any more.
  void allDone();

 private:
  void Work();
  void Deliver(const QString& path, const Thumbnail& thumbnail);

  // Requests beyond this are forgotten (oldest first); a view asks again when it shows them.
  static constexpr size_t kMaxWaiting = 600;

  ThumbnailCache cache_;
  QThreadPool pool_;
  mutable std::mutex mutex_;
  std::deque<QString> waiting_;  // front: newest
  QSet<QString> in_work_;
  QSet<QString> redo_;  // changed while their thumbnail was being made
  int workers_ = 0;
  bool stopping_ = false;
};

}  // namespace velmora
