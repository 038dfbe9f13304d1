/*
 * Reads one entry per photo from its file, then filters or sorts a list of such entries for the
 * Tools tab's view. ReadToolsViewEntry depends only on its path and date rule, so it can be run
 * for many paths at once. FilterByOrientation returns a new vector of the kept entries, while
 * SortToolsView reorders the given vector in place with a stable sort, so entries with equal keys
 * keep the order they had.
 */
#include "tools/tools_view.h"

#include <algorithm>

#include "batch/output_names.h"
#include "core/dates.h"
#include "explorer/photo_info.h"
#include "imaging/codec.h"

namespace velmora {

ToolsViewEntry ReadToolsViewEntry(const QString& path, DateSources sources) {
  ToolsViewEntry entry;
  entry.path = path;
  // A shooting date text that ParseExifDateTime rejects leaves shooting_date invalid, and the date
  // sort puts such photos first.
  if (auto day = ParseExifDateTime(ShootingDateText(path, sources)))
    entry.shooting_date = FromDayNumber(*day);
  entry.file_size = FileSizeOf(path);
  entry.pixel_size = ReadImageSize(path).value_or(QSize());
  return entry;
}

std::vector<ToolsViewEntry> FilterByOrientation(const std::vector<ToolsViewEntry>& entries,
                                                OrientationFilter filter) {
  std::vector<ToolsViewEntry> kept;
  for (const ToolsViewEntry& e : entries) {
    const int w = e.pixel_size.width();
    const int h = e.pixel_size.height();
    if (filter == OrientationFilter::kLandscapeOnly && w < h) continue;
    if (filter == OrientationFilter::kPortraitOnly && h < w) continue;
    kept.push_back(e);
  }
  return kept;
}

void SortToolsView(std::vector<ToolsViewEntry>& entries, ToolsSortKey key) {
  // The sides of an unreadable size (-1 x -1) count as zero, so such a photo sorts as 0 pixels.
  // The product is taken in 64 bits, so 50000 x 50000 = 2,500,000,000 does not overflow int.
  auto pixels = [](const ToolsViewEntry& e) {
    return static_cast<qint64>(std::max(0, e.pixel_size.width())) *
           std::max(0, e.pixel_size.height());
  };
  std::stable_sort(
      entries.begin(), entries.end(), [&](const ToolsViewEntry& a, const ToolsViewEntry& b) {
        switch (key) {
          case ToolsSortKey::kDate:
            // Undated photos compare equal among themselves and come before the dated ones.
            if (a.shooting_date.isValid() != b.shooting_date.isValid()) {
              return !a.shooting_date.isValid();
            }
            return a.shooting_date.isValid() && a.shooting_date < b.shooting_date;
          case ToolsSortKey::kName:
            return QString::compare(FileNameOf(a.path), FileNameOf(b.path), Qt::CaseInsensitive) <
                   0;
          case ToolsSortKey::kPixelSize:
            return pixels(a) < pixels(b);
          case ToolsSortKey::kFileSize:
            return a.file_size < b.file_size;
        }
        return false;
      });
}

}  // namespace velmora
