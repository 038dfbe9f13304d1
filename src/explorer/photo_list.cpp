#include "explorer/photo_list.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "imaging/codec.h"

namespace velmora {
bool IsReadableExtension(const QString& file_name) {
  return IsPhotoExtension(QFileInfo(file_name).suffix());
}

QStringList PhotosInFolder(const QString& folder) {
  QStringList photos;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& e : entries) {
    if (IsReadableExtension(e.fileName())) photos << e.filePath();
  }
  return photos;
}

QStringList PhotosWithUndecodableNames(const QString& folder) {
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray raw(entry->d_name);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(raw);
    if (!utf8.hasError() || !IsReadableExtension(decoded)) continue;
    names << QDir(folder).filePath(decoded);
  }
  ::closedir(dir);
  names.sort();
  return names;
}

QStringList ScanSubfolders(const QString& folder) {
  QStringList listed;
  std::deque<QString> queue{folder};
  QSet<QString> seen{QFileInfo(folder).canonicalFilePath()};  // linked folders can loop
  while (!queue.empty()) {
    QString f = queue.front();
    queue.pop_front();
    const QStringList subs =
        QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : subs) {
      if (name.startsWith(QLatin1Char('.'))) continue;
      QString path = f + QLatin1Char('/') + name;
      QString canonical = QFileInfo(path).canonicalFilePath();
      if (seen.contains(canonical)) continue;
      seen.insert(canonical);
      queue.push_back(path);
      if (!name.contains(QLatin1Char('.'))) listed << path;
    }
  }
  std::stable_sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return listed;
}

QStringList ListPhotos(const QString& folder, bool subfolders,
                       const std::function<bool()>& keep_going) {
  QStringList photos = PhotosInFolder(folder);
  if (!subfolders) return photos;
  for (const QString& sub : ScanSubfolders(folder)) {
    if (keep_going && !keep_going()) break;
    photos << PhotosInFolder(sub);
  }
  return photos;
}

ShootingSummary ComputeSummary(const QStringList& texts, DayNumber now,
                               const std::vector<DayNumber>& previous) {
  ShootingSummary s;
  s.first_shoot = now;
  s.last_shoot = now - 10000;
  s.dates.resize(texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    QString day = texts[i].left(10);
    if (day.isEmpty()) {
      s.dates[i] = i < static_cast<int>(previous.size()) ? previous[i] : 0;
      continue;
    }
    std::optional<DayNumber> date = ParseExifDateTime(day);
    if (!date) {
      s.dates[i] = now;
      continue;
    }
    s.dates[i] = *date;
    s.first_shoot = std::min(s.first_shoot, *date);
    s.last_shoot = std::max(s.last_shoot, *date);
  }
  s.day_span = static_cast<int>(std::trunc(std::abs(s.last_shoot - s.first_shoot))) + 1;
  return s;
}

QStringList SummaryLines(const LanguageTexts& t, int count, const ShootingSummary& s,
                         const QLocale& locale) {
  const QString pattern = QStringLiteral("d mmm yyyy");
  const QString sep = QStringLiteral(": ");
  return {t.Text(text::kPhotoCount) + sep + QString::number(count),
          t.Text(text::kFirstShoot) + sep + FormatDayNumber(pattern, s.first_shoot, locale),
          t.Text(text::kLastShoot) + sep + FormatDayNumber(pattern, s.last_shoot, locale),
          t.Text(text::kDaysSpan) + sep + QString::number(s.day_span)};
}

std::vector<int> SortOrder(const std::vector<PhotoFacts>& photos, PhotoSortKey key) {
  std::vector<int> order(photos.size());
  std::iota(order.begin(), order.end(), 0);
  auto by = [&](auto key_of) {
    std::vector<decltype(key_of(photos[0]))> keys;
    keys.reserve(photos.size());
    for (const PhotoFacts& p : photos) keys.push_back(key_of(p));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  };
  if (photos.empty()) return order;
  switch (key) {
    case PhotoSortKey::kDate:
      by([](const PhotoFacts& p) {
        return ParseExifDateTime(p.shooting_date)
            .value_or(-std::numeric_limits<double>::infinity());
      });
      break;
    case PhotoSortKey::kName:
      by([](const PhotoFacts& p) { return QFileInfo(p.path).fileName().toLower(); });
      break;
    case PhotoSortKey::kSize:
      by([](const PhotoFacts& p) { return p.size; });
      break;
    case PhotoSortKey::kPixelSize:
      by([](const PhotoFacts& p) {
        return p.pixels.isValid() ? static_cast<qint64>(p.pixels.width()) * p.pixels.height() : 0;
      });
      break;
  }
  return order;
}

void PhotoList::Load(const QStringList& paths, bool add_mode) {
  if (!add_mode) {
    items_.clear();
    dates_.clear();
  }
  items_ << paths;
  dates_.resize(items_.size(), 0);
}

void PhotoList::SetDates(std::vector<DayNumber> dates) {
  dates_ = std::move(dates);
  dates_.resize(items_.size(), 0);
}

void PhotoList::Reorder(const std::vector<int>& order) {
  if (order.size() != static_cast<size_t>(items_.size())) return;
  QStringList items;
  std::vector<DayNumber> dates;
  for (int i : order) {
    items << items_[i];
    dates.push_back(dates_[i]);
  }
  items_ = std::move(items);
  dates_ = std::move(dates);
}

bool PhotoList::Remove(int index) {
  if (index < 0 || index >= items_.size()) return false;
  items_.removeAt(index);
  dates_.erase(dates_.begin() + index);
  return true;
}

}  // namespace velmora
