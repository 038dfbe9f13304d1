/*
 * Converts between Qt dates and day numbers and renders day numbers as text. ToDayNumber and
 * FromDayNumber are the two directions of one conversion counted from DayZero. ParseExifDateTime
 * builds a QDateTime from EXIF text and passes it through ToDayNumber. ExifDateTimeText and both
 * FormatDayNumber overloads go through Format, which first turns the day number back into a
 * QDateTime with FromDayNumber and returns an empty string when that fails. The only shared state
 * is the compiled EXIF pattern, which is built once on first use.
 */
#include "core/dates.h"

#include <QRegularExpression>
#include <cmath>

namespace velmora {
namespace {

// Milliseconds in one day: the unit that links the fraction of a day number to a QTime.
constexpr qint64 kMsecsPerDay = 86400000;

QDate DayZero() { return QDate(1899, 12, 30); }

// Zero-padded decimal of at least `digits` digits.
QString Number(int value, int digits) {
  // A positive field width right-aligns with zeros, so Number(7, 2) gives "07", while Number(123,
  // 2) gives "123" unchanged.
  return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// The pattern formatter; month names from `months` when given, else from `locale`.
QString Format(const QString& pattern, DayNumber day_number, const QLocale& locale,
               const MonthNames* months);

}  // namespace

DayNumber ToDayNumber(const QDateTime& date_time) {
  const double days = static_cast<double>(DayZero().daysTo(date_time.date()));
  const double fraction =
      static_cast<double>(date_time.time().msecsSinceStartOfDay()) / kMsecsPerDay;
  // Before day zero the fraction is subtracted, so its size still counts forward from midnight:
  // 06:00 on the day before gives days -1 and fraction 0.25, so the result is -1.25. Day zero
  // itself takes the positive branch.
  return days >= 0 ? days + fraction : days - fraction;
}

DayNumber ToDayNumber(const QDate& date) { return static_cast<double>(DayZero().daysTo(date)); }

QDateTime FromDayNumber(DayNumber day_number) {
  // 0001-01-01 .. 9999-12-31, the range a day number can name.
  if (!std::isfinite(day_number) || day_number <= -693594.0 || day_number >= 2958466.0) {
    return QDateTime();
  }
  // Truncation goes toward zero, so negative values keep their day: -1.25 gives day -1 and 0.25 of
  // a day, which is 21600000 ms, or 06:00.
  qint64 day = static_cast<qint64>(std::trunc(day_number));
  qint64 msecs = std::llround(std::fabs(day_number - static_cast<double>(day)) * kMsecsPerDay);
  QDate date = DayZero().addDays(day);
  if (msecs >= kMsecsPerDay) {  // rounding reached the next midnight
    date = date.addDays(1);
    msecs -= kMsecsPerDay;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

std::optional<DayNumber> ParseExifDateTime(const QString& text) {
  static const QRegularExpression kPattern(QStringLiteral(
      R"(^\s*(\d{4}):(\d{1,2}):(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  QString cleaned = text;
  while (cleaned.endsWith(QChar(0))) cleaned.chop(1);  // EXIF ASCII values end in NUL
  const QRegularExpressionMatch m = kPattern.match(cleaned);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // QDate refuses month 0, day 0 and days past the month's end, so a zeroed camera date or 31
  // February gives no result.
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (m.hasCaptured(4)) {
    const int seconds = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), seconds);
    // An hour above 23, or minutes or seconds above 59, make the QTime invalid.
    if (!time.isValid()) return std::nullopt;
  }
  return ToDayNumber(QDateTime(date, time));
}

QString ExifDateTimeText(DayNumber day_number) {
  return FormatDayNumber(QStringLiteral("yyyy:mm:dd hh:nn:ss"), day_number, QLocale::c());
}

QString FormatDayNumber(const QString& pattern, DayNumber day_number, const QLocale& locale) {
  return Format(pattern, day_number, locale, nullptr);
}

QString FormatDayNumber(const QString& pattern, DayNumber day_number, const QLocale& locale,
                        const MonthNames& months) {
  return Format(pattern, day_number, locale, &months);
}

namespace {

QString Format(const QString& pattern, DayNumber day_number, const QLocale& locale,
               const MonthNames* months) {
  const QDateTime date_time = FromDayNumber(day_number);
  if (!date_time.isValid()) return QString();
  const QDate date = date_time.date();
  const QTime time = date_time.time();

  QString out;
  // Holds the previous letter token. Non-letters and quoted text leave it unchanged, so in "hh:mm"
  // the colon does not break the link between hour and minutes.
  QChar last_token = QLatin1Char(' ');
  const int n = pattern.size();
  int i = 0;
  while (i < n) {
    const QChar starter = pattern[i];
    if (starter == QLatin1Char('"') || starter == QLatin1Char('\'')) {
      // A quote with no closing partner copies the rest of the pattern.
      const int close = pattern.indexOf(starter, i + 1);
      const int end = close < 0 ? n : close;
      out += pattern.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    QChar token = starter.toUpper();
    if (!(token >= QLatin1Char('A') && token <= QLatin1Char('Z'))) {
      out += starter;
      ++i;
      continue;
    }
    int count = 1;
    while (i + count < n && pattern[i + count].toUpper() == token) ++count;
    // "hh:mm" means minutes: an M right after an hour token is read as N.
    if (token == QLatin1Char('M') && last_token == QLatin1Char('H')) token = QLatin1Char('N');
    // Once an M has become N, last_token is N, so in "hh:mm mm" the second run is read as the
    // month again.
    last_token = token;
    switch (token.unicode()) {
      case 'Y':
        // Two letters or fewer give the year modulo 100. Three or more give at least four digits.
        out += count <= 2 ? Number(date.year() % 100, 2) : Number(date.year(), 4);
        break;
      case 'M':
        // "m" gives the month without padding and "mm" with two digits. "mmm" picks short names
        // and four or more letters pick long names.
        if (count <= 2) {
          out += Number(date.month(), count);
        } else if (months) {
          const auto& names = count == 3 ? months->short_names : months->long_names;
          out += QString::fromUtf8(names[date.month() - 1]);
        } else {
          out += locale.monthName(date.month(),
                                  count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        }
        break;
      case 'D':
        if (count <= 2) {
          out += Number(date.day(), count);
        } else if (count <= 4) {
          out += locale.dayName(date.dayOfWeek(),
                                count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else {
          out += locale.toString(date, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
        }
        break;
      case 'H':
        out += Number(time.hour(), count == 1 ? 1 : 2);
        break;
      case 'N':
        out += Number(time.minute(), count == 1 ? 1 : 2);
        break;
      case 'S':
        out += Number(time.second(), count == 1 ? 1 : 2);
        break;
      case 'Z':
        out += Number(time.msec(), count == 1 ? 1 : 3);
        break;
      default:
        // Letters outside the token set are copied as their whole run.
        out += pattern.mid(i, count);
        break;
    }
    i += count;
  }
  return out;
}

}  // namespace

}  // namespace velmora
