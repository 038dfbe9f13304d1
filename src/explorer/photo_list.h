#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/dates.h"
#include "explorer/photo_info.h"

namespace velmora {

class LanguageTexts;

// True when the file's extension (case ignored) belongs to a format the photo list reads.
// Video files and PostScript/PDF do not count.
bool IsReadableExtension(const QString& file_name);

// The photos of one folder, without its subfolders, in name order.
QStringList PhotosInFolder(const QString& folder);

// Photo files of `folder` whose names are not valid UTF-8: such a name cannot be handed on as
// text, so these files cannot be opened and are missing from PhotosInFolder. Each is given with
// the invalid bytes shown as U+FFFD, for telling the user to rename it.
QStringList PhotosWithUndecodableNames(const QString& folder);

// Every folder below `folder` whose photos a subfolder load lists: searched breadth-first at
// every depth (folders starting with "." are not entered), folders with a dot in their name
// searched but not listed, the result sorted by full path without regard to case.
QStringList ScanSubfolders(const QString& folder);

// The photos a load lists: the folder's own, then (with subfolders) each subfolder's in
// ScanSubfolders order. `keep_going` is asked before each subfolder; false stops the load.
QStringList ListPhotos(const QString& folder, bool subfolders,
                       const std::function<bool()>& keep_going = {});

// Shooting days of a list and the summary over them.
struct ShootingSummary {
  std::vector<DayNumber> dates;  // per photo: its shooting day, "now" when its date is unreadable
  DayNumber first_shoot = 0;
  DayNumber last_shoot = 0;
  int day_span = 0;
};

// Dates for each shooting date text (only its first 10 characters count): a readable date
// moves first and last shoot; an unreadable one stands as `now`; an empty text keeps the
// entry of `previous` (0 when there is none). First and last start at now and now - 10000.
ShootingSummary ComputeSummary(const QStringList& shooting_date_texts, DayNumber now,
                               const std::vector<DayNumber>& previous = {});

// The four summary lines: photos, first shoot, last shoot ("d mmm yyyy"), days span.
QStringList SummaryLines(const LanguageTexts& texts, int count, const ShootingSummary& summary,
                         const QLocale& locale);

enum class PhotoSortKey { kDate, kName, kSize, kPixelSize };

// The order that sorts `photos` ascending by `key`: indexes into `photos`. Stable, so equal keys
// keep their order; a shooting date that does not read sorts as the earliest. Pixel size is the
// photos' own width × height.
std::vector<int> SortOrder(const std::vector<PhotoFacts>& photos, PhotoSortKey key);

// The photo list the program works on: paths in thumbnail order and their shooting days.
class PhotoList {
 public:
  const QStringList& items() const { return items_; }
  const std::vector<DayNumber>& dates() const { return dates_; }
  int LastPhotoIndex() const { return static_cast<int>(items_.size()) - 1; }

  // Replaces the list, or appends to it (add mode).
  void Load(const QStringList& paths, bool add_mode);
  // Sets the shooting days, one per photo.
  void SetDates(std::vector<DayNumber> dates);
  // Reorders the list by `order` (as SortOrder gives it); the dates follow their photos.
  void Reorder(const std::vector<int>& order);
  // Removes photo `index` and its date; false when there is no such photo. Files stay on disk.
  bool Remove(int index);

 private:
  QStringList items_;
  std::vector<DayNumber> dates_;
};

}  // namespace velmora
