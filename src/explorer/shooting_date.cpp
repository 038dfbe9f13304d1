/*
 * Works out a photo's shooting date as EXIF-style text "yyyy:MM:dd HH:mm:ss", together with the
 * source it came from. ChooseShootingDate tries the EXIF fields, then the XMP dates through
 * ExifTextFromXmpDate, then the file name through DateFromFileName, and finally the file date it
 * is given. The name patterns are compiled once per thread, in table order. Each match must pass
 * MatchedDate, which checks the calendar date, the year range and any time before a match counts.
 */
#include "explorer/shooting_date.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <array>
#include <vector>

#include "core/dates.h"
#include "imaging/metadata.h"

namespace velmora {
namespace {

// Digits are written [0-9]: \d would also take the digits of other scripts.
constexpr NameDatePattern kNamePatterns[] = {
    {"Android and iPhone camera apps, Samsung, screenshots (IMG_, VID_, PANO_ or no prefix)",
     "IMG_20210315_143012",
     R"((?<![0-9])([0-9]{4})([0-9]{2})([0-9]{2})[_-]([0-9]{2})([0-9]{2})([0-9]{2})(?![0-9]))"},
    {"Google Pixel (milliseconds after the time)", "PXL_20210315_143012345",
     R"((?<![0-9])([0-9]{4})([0-9]{2})([0-9]{2})_([0-9]{2})([0-9]{2})([0-9]{2})[0-9]{3}(?![0-9]))"},
    {"WhatsApp (the day only)", "IMG-20210315-WA0001",
     R"((?<![0-9])([0-9]{4})([0-9]{2})([0-9]{2})-WA[0-9]+)"},
    {"Dropbox camera uploads", "2021-03-15 14.30.12",
     R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2})\.([0-9]{2})\.([0-9]{2})(?![0-9]))"},
    {"Android screenshots", "Screenshot_2021-03-15-14-30-12",
     R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2})-([0-9]{2})-([0-9]{2})-([0-9]{2})(?![0-9]))"},
    {"Signal", "signal-2021-03-15-143012",
     R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2})-([0-9]{2})([0-9]{2})([0-9]{2})(?![0-9]))"},
    {"Telegram", "photo_2021-03-15_14-30-12",
     R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2})_([0-9]{2})-([0-9]{2})-([0-9]{2})(?![0-9]))"},
    {"Camera apps saving the day only", "IMG_20210315",
     R"((?:IMG|VID|PXL|PANO)[_-]([0-9]{4})([0-9]{2})([0-9]{2})(?![0-9]))"},
    {"Names given by hand (the day only)", "Holiday 2021-03-15",
     R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2})(?![0-9]))"},
};

// Lower bound on years read from names. A digit run such as "19891231_120000" is not taken as a
// date.
constexpr int kEarliestNameYear = 1990;

// Entry i of the returned vector is kNamePatterns[i]. The case-insensitive option lets "img_" and
// "pxl-" match the prefixed day-only pattern.
const std::vector<QRegularExpression>& CompiledNamePatterns() {
  // One copy per thread: the facts of a folder are read on several threads at once.
  thread_local const std::vector<QRegularExpression> compiled = [] {
    std::vector<QRegularExpression> list;
    for (const NameDatePattern& p : kNamePatterns) {
      list.emplace_back(QString::fromLatin1(p.regex), QRegularExpression::CaseInsensitiveOption);
    }
    return list;
  }();
  return compiled;
}

// Every capture holds only ASCII digits, so toInt succeeds. A group the pattern lacks yields an
// empty string and so 0.
int Group(const QRegularExpressionMatch& m, int n) { return m.captured(n).toInt(); }

// The match as an EXIF text when it is a real date (and time, when the pattern has one).
QString MatchedDate(const QRegularExpressionMatch& m, int earliest_year, int latest_year) {
  // A digit run that is not a calendar date, such as month 13 in "20211345", fails here. The
  // caller then moves on to the next match.
  const QDate date(Group(m, 1), Group(m, 2), Group(m, 3));
  if (!date.isValid() || date.year() < earliest_year || date.year() > latest_year) return {};
  QTime time(12, 0, 0);
  // Only the patterns with six groups carry a time. For the WhatsApp pattern this is 3, so its day
  // keeps 12:00:00. A time such as 25:61:00 makes the whole match count for nothing.
  if (m.lastCapturedIndex() >= 6) {
    time = QTime(Group(m, 4), Group(m, 5), Group(m, 6));
    if (!time.isValid()) return {};
  }
  return date.toString(QStringLiteral("yyyy:MM:dd")) + QLatin1Char(' ') +
         time.toString(QStringLiteral("HH:mm:ss"));
}

// A camera's blank or zeroed field ("0000:00:00 00:00:00") is no date.
bool IsRealDate(const QString& exif_text) {
  // Only the first ten characters, the date part, are checked. The time part is not examined here.
  return !exif_text.isEmpty() && ParseExifDateTime(exif_text.left(10)).has_value();
}

}  // namespace

QString DateSourceKey(DateSource source) {
  // Any value that reaches no case, kFileDate included, falls through to "file date".
  switch (source) {
    case DateSource::kExif:
      return QStringLiteral("exif");
    case DateSource::kXmp:
      return QStringLiteral("xmp");
    case DateSource::kFileName:
      return QStringLiteral("file name");
    case DateSource::kFileDate:
      break;
  }
  return QStringLiteral("file date");
}

std::span<const NameDatePattern> NameDatePatterns() { return kNamePatterns; }

// The outer loop is the pattern table, so an earlier pattern beats a later one even when the later
// one matches further left. "PXL_20210315_143012345" fails the first pattern, because its
// lookahead sees a fourth time digit, and matches the second.
QString DateFromFileName(const QString& path, int latest_year) {
  // completeBaseName drops the folder and only the last suffix, so "a.b.jpg" is searched as "a.b".
  const QString name = QFileInfo(path).completeBaseName();
  for (const QRegularExpression& re : CompiledNamePatterns()) {
    QRegularExpressionMatchIterator it = re.globalMatch(name);
    while (it.hasNext()) {
      const QString text = MatchedDate(it.next(), kEarliestNameYear, latest_year);
      if (!text.isEmpty()) return text;
    }
  }
  return {};
}

QString DateFromFileName(const QString& path) {
  // The latest accepted year is the current year plus one.
  return DateFromFileName(path, QDate::currentDate().year() + 1);
}

// Groups 1-3 hold the date and groups 4-6 the time. Fractions and the zone are matched but not
// captured, so they are dropped. "2021-03-15T14:30:12.5+01:00" gives "2021:03:15 14:30:12", and
// "2021-03" fails because the day is required.
QString ExifTextFromXmpDate(const QString& xmp_date) {
  // Some writers put EXIF-style colons into the date part; they are taken too.
  thread_local const QRegularExpression kIso(QStringLiteral(
      R"(^\s*([0-9]{4})[-:]([0-9]{2})[-:]([0-9]{2})(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,][0-9]+)?)?)?\s*(?:Z|[+-][0-9]{2}(?::?[0-9]{2})?)?\s*$)"));
  const QRegularExpressionMatch m = kIso.match(xmp_date);
  if (!m.hasMatch()) return {};
  const QDate date(Group(m, 1), Group(m, 2), Group(m, 3));
  if (!date.isValid()) return {};
  QTime time(12, 0, 0);
  // Group 4 is empty when only a day is given. Missing seconds count as 0, so "2021-03-15T14:30"
  // gives 14:30:00.
  if (m.capturedLength(4) > 0) {
    time = QTime(Group(m, 4), Group(m, 5), m.capturedLength(6) > 0 ? Group(m, 6) : 0);
    if (!time.isValid()) return {};
  }
  return date.toString(QStringLiteral("yyyy:MM:dd")) + QLatin1Char(' ') +
         time.toString(QStringLiteral("HH:mm:ss"));
}

ShootingDate ChooseShootingDate(const PhotoMetadata& m, const QString& path,
                                const QString& file_date, DateSources sources) {
  // EXIF fields in order of preference: DateTimeOriginal, DateTimeDigitized, DateTime.
  const std::array<const QString*, 3> exif = {&m.date_time_original, &m.date_time_digitized,
                                              &m.date_time};
  // In this mode the first non-empty text wins unchecked, so a zeroed field is returned as is.
  if (sources == DateSources::kExifOnly) {
    for (const QString* text : exif) {
      if (!text->isEmpty()) return {*text, DateSource::kExif};
    }
    return {file_date, DateSource::kFileDate};
  }
  for (const QString* text : exif) {
    if (IsRealDate(*text)) return {*text, DateSource::kExif};
  }
  // XMP fields in order of preference. Any text that is not an ISO date comes back empty and is
  // skipped.
  for (const QString* xmp : {&m.xmp_date_time_original, &m.xmp_create_date, &m.xmp_date_created}) {
    const QString text = ExifTextFromXmpDate(*xmp);
    if (!text.isEmpty()) return {text, DateSource::kXmp};
  }
  const QString from_name = DateFromFileName(path);
  if (!from_name.isEmpty()) return {from_name, DateSource::kFileName};
  // The file date is passed through unchanged.
  return {file_date, DateSource::kFileDate};
}

}  // namespace velmora
