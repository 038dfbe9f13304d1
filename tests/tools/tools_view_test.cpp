#include "tools/tools_view.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fixtures/photo_fixtures.h"
#include "imaging/imaging_init.h"
#include "test_util.h"

namespace velmora {
namespace {

QStringList Names(const std::vector<ToolsViewEntry>& entries) {
  QStringList names;
  for (const auto& e : entries) names << e.path.section(QLatin1Char('/'), -1);
  return names;
}

std::vector<ToolsViewEntry> Sample() {
  auto date = [](int d) { return QDateTime(QDate(2009, 8, d), QTime(10, 0)); };
  return {
      {"/p/b.jpg", date(3), 2'000'000, {4000, 3000}},    // landscape
      {"/p/A.jpg", date(1), 200'000, {3000, 4000}},      // portrait
      {"/p/c.jpg", QDateTime(), 500'000, {1000, 1000}},  // square, no date
      {"/p/d.jpg", date(2), 900'000, {}},                // size unreadable
  };
}

TEST(ToolsView, OrientationFilterKeepsSquaresInBoth) {
  EXPECT_EQ(Names(FilterByOrientation(Sample(), OrientationFilter::kLandscapeOnly)),
            QStringList({"b.jpg", "c.jpg", "d.jpg"}));
  EXPECT_EQ(Names(FilterByOrientation(Sample(), OrientationFilter::kPortraitOnly)),
            QStringList({"A.jpg", "c.jpg", "d.jpg"}));
  EXPECT_EQ(Names(FilterByOrientation(Sample(), OrientationFilter::kAll)).size(), 4);
}

TEST(ToolsView, SortsAscendingByEachKey) {
  const std::pair<ToolsSortKey, QStringList> cases[] = {
      {ToolsSortKey::kName, {"A.jpg", "b.jpg", "c.jpg", "d.jpg"}},
      {ToolsSortKey::kDate, {"c.jpg", "A.jpg", "d.jpg", "b.jpg"}},  // undated first
      {ToolsSortKey::kFileSize, {"A.jpg", "c.jpg", "d.jpg", "b.jpg"}},
      {ToolsSortKey::kPixelSize, {"d.jpg", "c.jpg", "b.jpg", "A.jpg"}},  // ties keep order
  };
  for (const auto& [key, expected] : cases) {
    auto entries = Sample();
    SortToolsView(entries, key);
    EXPECT_EQ(Names(entries), expected) << static_cast<int>(key);
  }
}

TEST(ToolsView, EntryReadFromTheFileIsUpright) {
  ASSERT_TRUE(InitImaging());
  QTemporaryDir dir;
  const QString sideways = test::MakePhoto(dir.filePath(QStringLiteral("s.jpg")), {40, 30});
  ASSERT_TRUE(test::SetExif(sideways, {{"Exif.Image.Orientation", "6"},
                                       {"Exif.Photo.DateTimeOriginal", "2009:08:01 10:20:30"}}));
  const ToolsViewEntry entry = ReadToolsViewEntry(sideways, DateSources::kExifXmpName);
  EXPECT_EQ(entry.pixel_size, QSize(30, 40));
  EXPECT_EQ(entry.shooting_date, QDateTime(QDate(2009, 8, 1), QTime(10, 20, 30)));
  EXPECT_EQ(entry.file_size, QFileInfo(sideways).size());
  EXPECT_EQ(Names(FilterByOrientation({entry}, OrientationFilter::kLandscapeOnly)).size(), 0);

  const ToolsViewEntry junk = ReadToolsViewEntry(
      test::WriteFile(dir.filePath(QStringLiteral("j.jpg")), "junk"), DateSources::kExifXmpName);
  EXPECT_TRUE(junk.pixel_size.isEmpty());
}

}  // namespace
}  // namespace velmora
