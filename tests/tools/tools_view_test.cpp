#include "tools/tools_view.h"

#include <gtest/gtest.h>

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
      {"/p/b.jpg", date(3), 2'000'000, {4000, 3000}},   // landscape
      {"/p/A.jpg", date(1), 200'000, {3000, 4000}},     // portrait
      {"/p/c.jpg", QDateTime(), 500'000, {1000, 1000}},  // square, no date
      {"/p/d.jpg", date(2), 900'000, {}},               // size unreadable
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

}  // namespace
}  // namespace velmora
