/*
 * Checks the resource folder helpers against a temporary directory. Listing returns only the
 * picture files in a folder. Adding copies a picture in, but refuses when the target folder
 * already holds a file of that name. Removing fails once the file is gone, and each resource kind
 * maps to its own folder field.
 */
#include "funframe/resource_library.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace velmora {
namespace {

// A missing folder lists as empty rather than failing, and the text file written beside b.png is
// left out of the listing.
TEST(ResourceLibrary, ListsPicturesOnlyAndNeverReplacesOnAdd) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Artwork");
  QDir().mkpath(folder);
  EXPECT_TRUE(ListResources(dir.filePath("missing")).isEmpty());
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder + "/b.png"));
  QFile notes(folder + "/a notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a picture");
  notes.close();
  EXPECT_EQ(ListResources(folder), QStringList{folder + "/b.png"});

  // Same name from elsewhere: the collection's picture stays.
  QImage blue(4, 4, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(dir.filePath("b.png")));
  QString error;
  // The 4x4 blue copy is refused and the error names the file. The size check below shows that the
  // 8x8 original was not touched.
  EXPECT_FALSE(AddResource(dir.filePath("b.png"), folder, &error));
  EXPECT_TRUE(error.contains("b.png"));
  EXPECT_EQ(QImage(folder + "/b.png").size(), QSize(8, 8));
  // A non-picture source is refused even though the target folder has no file of that name.
  EXPECT_FALSE(AddResource(folder + "/a notes.txt", dir.path(), &error));
  ASSERT_TRUE(blue.save(dir.filePath("c.png")));
  EXPECT_TRUE(AddResource(dir.filePath("c.png"), folder, &error)) << error.toStdString();
  EXPECT_EQ(ListResources(folder).size(), 2);
  EXPECT_TRUE(RemoveResource(folder + "/c.png", &error));
  // Removing a file that is already gone reports failure, and so does an empty path.
  EXPECT_FALSE(RemoveResource(folder + "/c.png", &error));
  EXPECT_FALSE(RemoveResource(QString(), &error));

  Folders folders;
  folders.mask_folder = "/m";
  folders.callout_folder = "/c";
  EXPECT_EQ(ResourceFolder(folders, ResourceKind::kMask), "/m");
  EXPECT_EQ(ResourceFolder(folders, ResourceKind::kCallout), "/c");
  // kNone has no folder, so the lookup yields an empty string.
  EXPECT_TRUE(ResourceFolder(folders, ResourceKind::kNone).isEmpty());
}

}  // namespace
}  // namespace velmora
