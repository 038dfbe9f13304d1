#pragma once

// What the Tools tab does with its thumbnail view: the orientation filter and the sorts, on the
// photos as a list of entries.

#include <QDateTime>
#include <QSize>
#include <QString>
#include <vector>

#include "explorer/shooting_date.h"

namespace velmora {

// One photo of the tools view.
struct ToolsViewEntry {
  QString path;
  QDateTime
      shooting_date;     // the shooting date text read as date and time; invalid if it is not one
  qint64 file_size = 0;  // bytes
  QSize pixel_size;      // the photo's own upright size; empty when it cannot be read
};

// Reads an entry from the file: its shooting date, size in bytes and upright pixel size (header
// only, no pixel decode).
ToolsViewEntry ReadToolsViewEntry(const QString& path, DateSources sources);

enum class OrientationFilter { kAll, kLandscapeOnly, kPortraitOnly };

// The entries the filter keeps, in their order: "Landscape only" drops photos narrower than
// high, "Portrait only" photos wider than high; squares (and unreadable sizes) stay in both.
std::vector<ToolsViewEntry> FilterByOrientation(const std::vector<ToolsViewEntry>& entries,
                                                OrientationFilter filter);

enum class ToolsSortKey { kDate, kName, kPixelSize, kFileSize };

// Sorts ascending by the key, keeping the order of equal entries: "Date" by shooting date (a
// photo without a readable date first, as in the explorer's sort), "Name" by the file name
// without folder ignoring case, "Pixel size" by width x height of the photo itself (not of its
// thumbnail), "Size" by bytes.
void SortToolsView(std::vector<ToolsViewEntry>& entries, ToolsSortKey key);

}  // namespace velmora
