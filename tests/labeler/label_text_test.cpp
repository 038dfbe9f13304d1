#include "labeler/label_text.h"

#include <gtest/gtest.h>

#include "labeler/label_layer.h"
#include "labeler/label_style.h"
#include "test_util.h"

namespace velmora {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const DayNumber kAugust1 = ToDayNumber(QDate(2009, 8, 1));

TEST(LabelTextTest, TwelveDateFormats) {
  const char* expected[kLabelDateFormatCount] = {
      "1 Aug 2009", "1 August 2009", "1-8-2009",   "01-08-2009",    "August 2009",    "Aug 2009",
      "2009-08-01", "2009-8-1",      "2009 Aug 1", "2009 August 1", "August 1, 2009", "Aug 1, 2009",
  };
  for (int i = 0; i < kLabelDateFormatCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FormatLabelDate(kAugust1, i, kEnglish), expected[i]);
  }
  // The list shows a sample per format; the month names follow the locale.
  const QStringList entries = DateFormatEntries(kEnglish);
  ASSERT_EQ(entries.size(), kLabelDateFormatCount);
  EXPECT_EQ(entries[1], "1 August 2009");
  EXPECT_EQ(entries[3], "11-08-2009");
  EXPECT_EQ(DateFormatEntries(QLocale(QLocale::German, QLocale::Germany))[4], "August 2009");
  EXPECT_EQ(DateFormatEntries(QLocale(QLocale::French, QLocale::France))[1], "1 août 2009");
  // A stored format out of range falls back to the default one.
  EXPECT_EQ(FormatLabelDate(kAugust1, 12, kEnglish), "1 August 2009");
}

TEST(LabelTextTest, ComposeInPreviewAndRun) {
  LabelStyle style;  // "Pre-text " + date + " Post-text", format 1
  EXPECT_EQ(ComposeLabelText(style, kAugust1, LabelTextMode::kPreview, true, kEnglish),
            "Pre-text 1 August 2009 Post-text");
  EXPECT_EQ(ComposeLabelText(style, kAugust1, LabelTextMode::kRun, false, kEnglish),
            "Pre-text 1 August 2009 Post-text");
  EXPECT_EQ(ComposeLabelText(style, kAugust1, LabelTextMode::kRun, true, kEnglish),
            "Pre-text 1 augustus 2009 Post-text");
  style.date_format = 0;
  const DayNumber march1 = ToDayNumber(QDate(2009, 3, 1));
  EXPECT_EQ(ComposeLabelText(style, march1, LabelTextMode::kPreview, true, kEnglish),
            "Pre-text 1 Mar 2009 Post-text");
  EXPECT_EQ(ComposeLabelText(style, march1, LabelTextMode::kRun, true, kEnglish),
            "Pre-text 1 mrt 2009 Post-text");
  style.show_date = false;
  EXPECT_EQ(ComposeLabelText(style, march1, LabelTextMode::kRun, true, kEnglish),
            "Pre-text  Post-text");
}

TEST(LabelTextTest, ForcedDutchMonthsGoByNumberWhateverTheLocaleCallsThem) {
  // The short names differ between locales ("Sep", "Sept", "sept.", "Sep."); the run's Dutch
  // name must not depend on them.
  const QLocale locales[] = {kEnglish,
                             QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale(QLocale::English, QLocale::Australia),
                             QLocale(QLocale::French, QLocale::France),
                             QLocale(QLocale::German, QLocale::Germany),
                             QLocale::c()};
  const char* short_names[] = {"jan",  "feb", "mrt",  "apr", "mei", "juni",
                               "juli", "aug", "sept", "okt", "nov", "dec"};
  const char* long_names[] = {"januari",   "februari", "maart",    "april",
                              "mei",       "juni",     "juli",     "augustus",
                              "september", "oktober",  "november", "december"};
  LabelStyle style;
  style.pre_text.clear();
  style.post_text.clear();
  for (const QLocale& locale : locales) {
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(locale.name().toStdString() + " month " + std::to_string(month));
      const DayNumber day = ToDayNumber(QDate(2009, month, 1));
      style.date_format = 0;  // d mmm yyyy
      EXPECT_EQ(ComposeLabelText(style, day, LabelTextMode::kRun, true, locale),
                QStringLiteral("1 %1 2009").arg(short_names[month - 1]));
      style.date_format = 10;  // mmmm d, yyyy
      EXPECT_EQ(ComposeLabelText(style, day, LabelTextMode::kRun, true, locale),
                QStringLiteral("%1 1, 2009").arg(long_names[month - 1]));
      style.date_format = 3;  // numbers stay numbers
      EXPECT_EQ(ComposeLabelText(style, day, LabelTextMode::kRun, true, locale),
                QStringLiteral("01-%1-2009").arg(month, 2, 10, QLatin1Char('0')));
    }
  }
  // The user's own texts still have their English month names turned; the date is turned once.
  style.pre_text = "May ";
  style.post_text = " (May trip)";
  style.date_format = 11;  // mmm d, yyyy
  EXPECT_EQ(ComposeLabelText(style, ToDayNumber(QDate(2009, 5, 3)), LabelTextMode::kRun, true,
                             QLocale(QLocale::English, QLocale::UnitedKingdom)),
            "mei mei 3, 2009 (mei trip)");
}

TEST(LabelTextTest, ToDutchMonths) {
  struct Case {
    const char* name;
    const char* text;
    int format;
    const char* expected;
  } cases[] = {
      {"short", "Aug 1, 2009", 11, "aug 1, 2009"},
      {"short exceptions", "1 Jun 2009", 0, "1 juni 2009"},
      {"September short", "2009 Sep 1", 8, "2009 sept 1"},
      {"long", "1 March 2009", 1, "1 maart 2009"},
      {"case ignored", "1 AUGUST 2009", 4, "1 augustus 2009"},
      {"pre-text month and date month both change", "May May 3, 2009", 11, "mei mei 3, 2009"},
      {"first changed month stops", "March trip: 1 August 2009", 1, "maart trip: 1 August 2009"},
      // "nov " is already Dutch: it matches but changes nothing, so the search goes on.
      {"unchanged match does not stop", "nov trip: Dec 1, 2009", 11, "nov trip: dec 1, 2009"},
      {"needs the blank", "Augustus 2009", 4, "Augustus 2009"},
      {"date at the end of the text", "Sunny August", 1, "Sunny August"},
      {"long table ignores short names", "1 Aug 2009", 1, "1 Aug 2009"},
      {"numeric 2 untouched", "May 1-5-2009", 2, "May 1-5-2009"},
      {"numeric 3 untouched", "May 01-05-2009", 3, "May 01-05-2009"},
      {"numeric 6 untouched", "March 2009-03-01", 6, "March 2009-03-01"},
      {"numeric 7 untouched", "March 2009-3-1", 7, "March 2009-3-1"},
      {"other languages untouched", "1 août 2009", 1, "1 août 2009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToDutchMonths(QString::fromUtf8(c.text), c.format), QString::fromUtf8(c.expected));
  }
}

TEST(LabelStyleTest, FontSizeAndSpreadBounds) {
  struct Case {
    int size;
    int bound;
  } cases[] = {{8, 2}, {12, 2}, {13, 3}, {18, 4}, {22, 4}, {23, 5}, {25, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(SpreadBound(c.size), c.bound);
  }

  LabelStyle style;
  style.font_size = 8;
  StepFontSize(style, -1);
  EXPECT_EQ(style.font_size, 8);
  StepFontSize(style, +1);
  EXPECT_EQ(style.font_size, 9);

  // A smaller font that lowers the bound below the spread lowers the spread.
  style.font_size = 23;
  style.spread = 5;
  StepFontSize(style, -1);
  EXPECT_EQ(style.spread, 4);
  EXPECT_FALSE(StepSpread(style, +1));
  EXPECT_TRUE(StepSpread(style, -1));
  EXPECT_EQ(style.spread, 3);
  style.spread = 0;
  EXPECT_FALSE(StepSpread(style, -1));
}

TEST(LabelStyleTest, EffectOffsetAndFontStyle) {
  LabelStyle style;
  style.spread = 4;
  style.outline = true;
  EXPECT_EQ(EffectOffset(style), 2);
  style.outline = false;
  EXPECT_EQ(EffectOffset(style), 4);

  EXPECT_EQ(FontStyleOf(false, false), LabelFontStyle::kRegular);
  EXPECT_EQ(FontStyleOf(true, false), LabelFontStyle::kBold);
  EXPECT_EQ(FontStyleOf(true, true), LabelFontStyle::kBoldItalic);
  EXPECT_EQ(FontStyleOf(false, true), LabelFontStyle::kItalic);
  style.bold = true;
  style.italic = true;
  const QFont font = LabelFont(style, 18);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_EQ(font.pixelSize(), 24);    // 18 points at 96 dpi
  EXPECT_EQ(PointsToPixels(23), 31);  // 30.67 rounds up
  EXPECT_EQ(PointsToPixels(8), 11);
}

TEST(LabelStyleTest, AMissingFamilyTakesTheSystemsSubstituteAndNoFoundryTag) {
  const QStringList installed = {"C059 [UKWN]", "C059 [URW]", "DejaVu Sans", "Liberation Sans",
                                 "Liberation Serif"};
  auto substitute = [](const QString& family) {
    return family == "Verdana" ? QString("DejaVu Sans [Foundry]") : QString("Nothing Here");
  };
  struct Case {
    const char* stored;
    const char* chosen;
  };
  const Case cases[] = {
      {"Liberation Sans", "Liberation Sans"},
      {"liberation serif", "Liberation Serif"},
      {"Verdana", "DejaVu Sans"},  // not installed: what the system draws instead
      {"Tahoma", "C059"},          // no installed substitute: the first family, untagged
      {"C059 [UKWN]", "C059"},     // a tag saved by an earlier version
      {"Liberation Sans [X]", "Liberation Sans"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLabelFontFamily(c.stored, installed, substitute), c.chosen) << c.stored;
  }
  EXPECT_EQ(ChooseLabelFontFamily("Verdana", {}, substitute), "Verdana");

  // On this machine, through fontconfig: Verdana is drawn in DejaVu Sans, and the font list
  // holds each family once, untagged.
  const QStringList families = InstalledFontFamilies();
  ASSERT_FALSE(families.isEmpty());
  EXPECT_EQ(ChooseLabelFontFamily("Verdana", families), "DejaVu Sans");
  for (const QString& family : families) {
    EXPECT_FALSE(family.contains('[')) << family.toStdString();
    EXPECT_EQ(families.count(family), 1) << family.toStdString();
  }
}

TEST(LabelLayerTest, RedrawRules) {
  EXPECT_TRUE(CanRedrawLabel(0, true, false));
  EXPECT_FALSE(CanRedrawLabel(-1, true, false));
  EXPECT_FALSE(CanRedrawLabel(0, false, false));
  EXPECT_FALSE(CanRedrawLabel(0, true, true));
  for (LabelRedrawSource moves :
       {LabelRedrawSource::kOther, LabelRedrawSource::kPreText, LabelRedrawSource::kPostText,
        LabelRedrawSource::kDateFormat, LabelRedrawSource::kFontFamily, LabelRedrawSource::kOutline,
        LabelRedrawSource::kDateSwitch}) {
    EXPECT_TRUE(RedrawMovesLabel(moves)) << static_cast<int>(moves);
  }
  for (LabelRedrawSource stays :
       {LabelRedrawSource::kSpread, LabelRedrawSource::kTextColor, LabelRedrawSource::kEffectColor,
        LabelRedrawSource::kFontIncrease, LabelRedrawSource::kFontDecrease,
        LabelRedrawSource::kBold, LabelRedrawSource::kItalic, LabelRedrawSource::kShadow}) {
    EXPECT_FALSE(RedrawMovesLabel(stays)) << static_cast<int>(stays);
  }
}

}  // namespace
}  // namespace velmora
