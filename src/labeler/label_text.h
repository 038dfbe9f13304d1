#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "core/dates.h"
#include "labeler/label_style.h"

namespace velmora {

inline constexpr int kLabelDateFormatCount = 12;

// The date pattern of date format `index` (0..11); format 1 for an index out of range.
QString DateFormatPattern(int index);

// What kind of month name a date format writes; it chooses the Dutch table.
enum class MonthKind { kNone, kShort, kLong };
MonthKind MonthKindOf(int date_format);

// The twelve entries of the date format list: each format applied to 1 August 2009 (the
// 11th for "dd-mm-yyyy", so that the zero shows in the month only) with the locale's names.
QStringList DateFormatEntries(const QLocale& locale);

// A date written with date format `date_format`.
QString FormatLabelDate(DayNumber date, int date_format, const QLocale& locale);

enum class LabelTextMode { kPreview, kRun };

// Pre-text + the formatted date (when shown) + post-text. In run mode with `force_dutch` the
// date takes its month names from the Dutch table by month number, whatever the locale calls
// the month, and the pre- and post-text go through ToDutchMonths; the preview never converts.
QString ComposeLabelText(const LabelStyle& style, DayNumber date, LabelTextMode mode,
                         bool force_dutch, const QLocale& locale);

// The Dutch month names of the labels: "jan" .. "dec" (with "mrt", "juni", "juli", "sept"),
// "januari" .. "december".
const MonthNames& DutchMonthNames();

// Replaces English month names (each followed by a blank) with Dutch ones, in the whole
// text, ignoring case, month by month in calendar order, stopping after the first month
// whose replacement changed the text. Numeric formats are returned unchanged.
QString ToDutchMonths(const QString& text, int date_format);

}  // namespace velmora
