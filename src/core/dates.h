#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

namespace velmora {

// A date as the program computes with it: whole days since 1899-12-30, the time of day as
// fraction. Before that day the fraction still counts forward from midnight, so -1.25 is
// 1899-12-29 06:00 (the whole part holds the day, the fraction's size the time).
using DayNumber = double;

// The day number of a local date and time (milliseconds kept).
DayNumber ToDayNumber(const QDateTime& date_time);
DayNumber ToDayNumber(const QDate& date);

// The local date and time of a day number, rounded to the millisecond. An invalid QDateTime
// for a value out of range (not finite, or beyond year 9999).
QDateTime FromDayNumber(DayNumber day_number);

// Reads an EXIF date text, "yyyy:mm:dd" optionally followed by a blank and "hh:mm:ss" (or
// "hh:mm"); blanks around the text are allowed, nothing else. Month and day take one or two
// digits, the year four. No date for anything else, an impossible date (a camera's
// "0000:00:00", 31 February) or an impossible time: callers decide what stands in (the
// explorer's date table takes the current time, as for any date it cannot read).
std::optional<DayNumber> ParseExifDateTime(const QString& text);

// The EXIF text of a date and time: "yyyy:mm:dd hh:mm:ss", 24-hour clock.
QString ExifDateTimeText(DayNumber day_number);

// Formats a day number with a date pattern of this program: d dd ddd dddd, m mm mmm mmmm,
// yy yyyy, h hh, n nn, s ss, z zzz, letters in either case. An "m" or "mm" right after an
// hour token means minutes. Month and day names come from `locale`. Text in single or double
// quotes is copied without the quotes; every other character is copied as it stands.
QString FormatDayNumber(const QString& pattern, DayNumber day_number, const QLocale& locale);

// Month names of a language of our own, by month number (January first), for "mmm" and "mmmm".
struct MonthNames {
  std::array<const char*, 12> short_names;
  std::array<const char*, 12> long_names;
};

// As above, with the month names taken from `months` instead of `locale`: the month is looked
// up by its number, so the names do not depend on what the locale calls it.
QString FormatDayNumber(const QString& pattern, DayNumber day_number, const QLocale& locale,
                        const MonthNames& months);

}  // namespace velmora
