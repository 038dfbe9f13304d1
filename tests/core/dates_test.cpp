#include "core/dates.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace velmora {
namespace {

TEST(DatesTest, DayNumbersCountFromTheLastDaysOf1899) {
  struct Case {
    QDateTime date_time;
    double day_number;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
      {QDateTime(QDate(2009, 8, 1), QTime(0, 0)), 40026.0},
      {QDateTime(QDate(2009, 8, 1), QTime(18, 0)), 40026.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},  // fraction counts forward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_time.toString(Qt::ISODate).toStdString());
    EXPECT_DOUBLE_EQ(ToDayNumber(c.date_time), c.day_number);
    EXPECT_EQ(FromDayNumber(c.day_number), c.date_time);
  }
  EXPECT_DOUBLE_EQ(ToDayNumber(QDate(2009, 8, 1)), 40026.0);
}

TEST(DatesTest, RoundTripKeepsMillisecondsAndCarriesAtMidnight) {
  const QDateTime t(QDate(2023, 3, 14), QTime(23, 59, 59, 999));
  EXPECT_EQ(FromDayNumber(ToDayNumber(t)), t);
  // A hair below the next midnight rounds onto it instead of giving a 24:00 time.
  EXPECT_EQ(FromDayNumber(40026.0 - 1e-10), QDateTime(QDate(2009, 8, 1), QTime(0, 0)));
  EXPECT_FALSE(FromDayNumber(std::nan("")).isValid());
  EXPECT_FALSE(FromDayNumber(1e12).isValid());
}

TEST(DatesTest, ExifDateTexts) {
  struct Case {
    const char* text;
    bool ok;
    QDateTime expected;
  } cases[] = {
      {"2009:08:01 07:05:30", true, QDateTime(QDate(2009, 8, 1), QTime(7, 5, 30))},
      {"2009:08:01", true, QDateTime(QDate(2009, 8, 1), QTime(0, 0))},
      {"2009:8:1", true, QDateTime(QDate(2009, 8, 1), QTime(0, 0))},
      {" 2009:08:01 07:05 ", true, QDateTime(QDate(2009, 8, 1), QTime(7, 5))},
      {"0000:00:00 00:00:00", false, {}},  // what some cameras write for "no date"
      {"2009:02:30", false, {}},
      {"2009:08:01 24:00:00", false, {}},
      {"2009-08-01", false, {}},
      {"01:08:2009", false, {}},
      {"2009:08:01x", false, {}},
      {"", false, {}},
      {"    :  :     :  :  ", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<DayNumber> d = ParseExifDateTime(QString::fromLatin1(c.text));
    ASSERT_EQ(d.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(FromDayNumber(*d), c.expected);
    }
  }
  // The NUL that ends an EXIF ASCII value does not spoil it.
  EXPECT_TRUE(ParseExifDateTime(QString::fromLatin1("2009:08:01 07:05:30") + QChar(0)));
  EXPECT_EQ(ExifDateTimeText(ToDayNumber(QDateTime(QDate(2009, 8, 1), QTime(7, 5, 30)))),
            "2009:08:01 07:05:30");
}

TEST(DatesTest, PatternsFormatLikeTheirTokens) {
  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  const DayNumber d = ToDayNumber(QDateTime(QDate(2009, 8, 1), QTime(7, 5, 3)));
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"d mmm yyyy", "1 Aug 2009"},
      {"dd-mm-yy", "01-08-09"},
      {"mmmm d, yyyy", "August 1, 2009"},
      {"D-M-YYYY", "1-8-2009"},
      {"yyy", "2009"},
      {"hh:nn:ss", "07:05:03"},
      {"h:n:s", "7:5:3"},
      {"hh:mm", "07:05"},  // minutes after an hour
      {"hh mm", "07 05"},
      {"mm hh", "08 07"},  // month before an hour
      {"dddd", "Saturday"},
      {"'d' d \"mm\"", "d 1 mm"},
      {"x, q!", "x, q!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatDayNumber(QString::fromLatin1(c.pattern), d, english), c.expected);
  }
  const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  EXPECT_EQ(FormatDayNumber("d mmmm yyyy", d, dutch), "1 augustus 2009");
  EXPECT_EQ(FormatDayNumber("yyyy", ToDayNumber(QDate(812, 1, 1)), english), "0812");
}

}  // namespace
}  // namespace velmora
