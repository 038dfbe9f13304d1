#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "explorer/ui/thumbnail_cache.h"
#include "explorer/ui/thumbnail_loader.h"
#include "explorer/ui/thumbnail_model.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/metadata.h"
#include "test_util.h"

namespace velmora {
namespace {

// Moves a file's modification time by `seconds`.
void Touch(const QString& path, int seconds) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified().addSecs(seconds),
                            QFileDevice::FileModificationTime));
}

TEST(ThumbnailCacheTest, FollowsTheFreedesktopLayoutInTheUsersCache) {
  QTemporaryDir dir;
  const QString photo = test::MakePhoto(dir.filePath("a b.jpg"), {300, 200});
  ThumbnailCache cache;
  // The tests' cache home, never the real one.
  EXPECT_EQ(cache.base_dir(), qEnvironmentVariable("XDG_CACHE_HOME") + "/thumbnails");
  EXPECT_EQ(ThumbnailCache::UriOf(photo),
            "file://" + QFileInfo(photo).absolutePath() + "/a%20b.jpg");
  ASSERT_TRUE(cache.Store(photo, QImage(300, 200, QImage::Format_RGB32)));

  const QString entry = cache.NormalPath(photo);
  EXPECT_TRUE(entry.startsWith(cache.base_dir() + "/normal/"));
  QImage stored(entry);
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored.size(), QSize(128, 85));  // at most 128 on the longest side
  EXPECT_EQ(stored.text("Thumb::URI"), ThumbnailCache::UriOf(photo));
  EXPECT_EQ(stored.text("Thumb::MTime").toLongLong(),
            QFileInfo(photo).lastModified().toSecsSinceEpoch());
  EXPECT_EQ(QFileInfo(entry).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  EXPECT_FALSE(cache.Lookup(photo).isNull());

  Touch(photo, 5);  // the photo changed: the entry no longer holds
  EXPECT_TRUE(cache.Lookup(photo).isNull());
}

TEST(ThumbnailCacheTest, EmbeddedThumbnailFirstThenDecodedThenCached) {
  QTemporaryDir dir;
  ThumbnailCache cache(dir.filePath("thumbnails"));
  const QString with_thumb = test::MakePhoto(dir.filePath("exif.jpg"), {640, 480});
  QString error;
  ASSERT_TRUE(RebuildExifThumbnail(with_thumb, QImage(), {}, &error)) << error.toStdString();
  const QString without = test::MakePhoto(dir.filePath("plain.jpg"), {640, 480});
  // A 4:3 thumbnail in a 16:9 photo would show black bars: the photo is decoded instead.
  const QString wide = test::MakePhoto(dir.filePath("wide.jpg"), {640, 360});
  QImage four_three(160, 120, QImage::Format_RGB32);
  four_three.fill(Qt::black);
  ASSERT_TRUE(RebuildExifThumbnail(wide, four_three, {}, &error)) << error.toStdString();

  const struct {
    QString path;
    ThumbnailSource first;
    QSize size;
  } cases[] = {{with_thumb, ThumbnailSource::kExif, {128, 96}},
               {without, ThumbnailSource::kDecoded, {128, 96}},
               {wide, ThumbnailSource::kDecoded, {128, 72}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    Thumbnail first = MakeThumbnail(c.path, cache);
    EXPECT_EQ(first.source, c.first);
    EXPECT_EQ(first.image.size(), c.size);
    // The dark block of the fixture is in the top-left corner: the thumbnail is upright.
    if (c.path != wide) {
      EXPECT_LT(qGray(first.image.pixel(4, 4)), 60);
    }
    Thumbnail again = MakeThumbnail(c.path, cache);
    EXPECT_EQ(again.source, ThumbnailSource::kCache);
    EXPECT_EQ(again.image.size(), c.size);
  }
}

TEST(ThumbnailCacheTest, UnreadableFilesAreRememberedAsFailures) {
  QTemporaryDir dir;
  ThumbnailCache cache(dir.filePath("thumbnails"));
  const QString broken = test::WriteFile(dir.filePath("broken.jpg"), "not a picture");
  Thumbnail t = MakeThumbnail(broken, cache);
  EXPECT_EQ(t.source, ThumbnailSource::kFailed);
  EXPECT_TRUE(t.image.isNull());
  EXPECT_TRUE(cache.HasFailure(broken));
  // Repaired (rewritten): tried again.
  test::MakePhoto(broken, {64, 48});
  Touch(broken, 5);
  EXPECT_FALSE(cache.HasFailure(broken));
  EXPECT_EQ(MakeThumbnail(broken, cache).source, ThumbnailSource::kDecoded);
}

TEST(ThumbnailLoaderTest, ModelFillsInAsThumbnailsArrive) {
  QTemporaryDir dir;
  QStringList paths;
  for (int i = 0; i < 12; ++i) {
    paths << test::MakePhoto(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), {96 + i, 64});
  }
  paths << test::WriteFile(dir.filePath("bad.jpg"), "garbage");
  ThumbnailLoader loader(ThumbnailCache(dir.filePath("thumbnails")));
  ThumbnailModel model(&loader, 100);
  model.SetPaths(paths);
  QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
  // Asking for the picture of a row starts its thumbnail; asking again does not repeat it.
  for (int round = 0; round < 3; ++round) {
    for (int r = 0; r < model.rowCount(); ++r) model.data(model.index(r), Qt::DecorationRole);
  }
  QSignalSpy done(&loader, &ThumbnailLoader::allDone);
  ASSERT_TRUE(done.wait(20000));
  EXPECT_EQ(ready.count(), paths.size());
  for (int r = 0; r < model.rowCount(); ++r) {
    EXPECT_FALSE(model.data(model.index(r), ThumbnailModel::kPendingRole).toBool()) << r;
  }
  const QPixmap first = model.data(model.index(0), Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(first.width(), 96);  // shown at its own size, below the limit

  // A reload forgets the thumbnail and makes it again.
  model.Reload(0);
  EXPECT_TRUE(model.data(model.index(0), ThumbnailModel::kPendingRole).toBool());
  EXPECT_FALSE(QFileInfo::exists(loader.cache().NormalPath(paths[0])));
  model.data(model.index(0), Qt::DecorationRole);
  EXPECT_TRUE(done.wait(20000));
  EXPECT_FALSE(model.data(model.index(0), ThumbnailModel::kPendingRole).toBool());
}

}  // namespace
}  // namespace velmora
