#include "labeler/label_text.h"

#include <array>

namespace velmora {
namespace {

constexpr std::array<const char*, kLabelDateFormatCount> kDateFormats = {
    "d mmm yyyy", "d mmmm yyyy", "d-m-yyyy",   "dd-mm-yyyy",  "mmmm yyyy",    "mmm yyyy",
    "yyyy-mm-dd", "yyyy-m-d",    "yyyy mmm d", "yyyy mmmm d", "mmmm d, yyyy", "mmm d, yyyy",
};

struct MonthReplacement {
  const char* english;
  const char* dutch;
};

constexpr std::array<MonthReplacement, 12> kLongMonths = {{
    {"January ", "januari "},
    {"February ", "februari "},
    {"March ", "maart "},
    {"April ", "april "},
    {"May ", "mei "},
    {"June ", "juni "},
    {"July ", "juli "},
    {"August ", "augustus "},
    {"September ", "september "},
    {"October ", "oktober "},
    {"November ", "november "},
    {"December ", "december "},
}};

constexpr std::array<MonthReplacement, 12> kShortMonths = {{
    {"Jan ", "jan "},
    {"Feb ", "feb "},
    {"Mar ", "mrt "},
    {"Apr ", "apr "},
    {"May ", "mei "},
    {"Jun ", "juni "},
    {"Jul ", "juli "},
    {"Aug ", "aug "},
    {"Sep ", "sept "},
    {"Oct ", "okt "},
    {"Nov ", "nov "},
    {"Dec ", "dec "},
}};

constexpr MonthNames kDutchMonths = {
    {"jan", "feb", "mrt", "apr", "mei", "juni", "juli", "aug", "sept", "okt", "nov", "dec"},
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
     "oktober", "november", "december"},
};

int ValidFormat(int index) { return index >= 0 && index < kLabelDateFormatCount ? index : 1; }

}  // namespace

QString DateFormatPattern(int index) {
  return QString::fromLatin1(kDateFormats[ValidFormat(index)]);
}

MonthKind MonthKindOf(int date_format) {
  switch (date_format) {
    case 0:
    case 5:
    case 8:
    case 11:
      return MonthKind::kShort;
    case 1:
    case 4:
    case 9:
    case 10:
      return MonthKind::kLong;
    default:
      return MonthKind::kNone;
  }
}

QStringList DateFormatEntries(const QLocale& locale) {
  const DayNumber first = ToDayNumber(QDate(2009, 8, 1));
  const DayNumber eleventh = ToDayNumber(QDate(2009, 8, 11));
  QStringList entries;
  for (int i = 0; i < kLabelDateFormatCount; ++i) {
    entries << FormatDayNumber(DateFormatPattern(i), i == 3 ? eleventh : first, locale);
  }
  return entries;
}

QString FormatLabelDate(DayNumber date, int date_format, const QLocale& locale) {
  return FormatDayNumber(DateFormatPattern(date_format), date, locale);
}

const MonthNames& DutchMonthNames() { return kDutchMonths; }

QString ComposeLabelText(const LabelStyle& style, DayNumber date, LabelTextMode mode,
                         bool force_dutch, const QLocale& locale) {
  if (mode == LabelTextMode::kRun && force_dutch) {
    // The month by its number: a locale's own short name ("Sept", "sept.") is no English name
    // a text replacement would know.
    const QString date_text =
        style.show_date
            ? FormatDayNumber(DateFormatPattern(style.date_format), date, locale, kDutchMonths)
            : QString();
    return ToDutchMonths(style.pre_text, style.date_format) + date_text +
           ToDutchMonths(style.post_text, style.date_format);
  }
  const QString date_text =
      style.show_date ? FormatLabelDate(date, style.date_format, locale) : QString();
  return style.pre_text + date_text + style.post_text;
}

QString ToDutchMonths(const QString& text, int date_format) {
  const MonthKind kind = MonthKindOf(date_format);
  if (kind == MonthKind::kNone) return text;
  const auto& table = kind == MonthKind::kShort ? kShortMonths : kLongMonths;
  for (const MonthReplacement& month : table) {
    QString replaced = text;
    replaced.replace(QLatin1String(month.english), QLatin1String(month.dutch), Qt::CaseInsensitive);
    // Compared with case: "dec " already in lower case matches but changes nothing.
    if (replaced != text) return replaced;
  }
  return text;
}

}  // namespace velmora
