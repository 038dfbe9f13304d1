#include "explorer/photo_list.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/language_texts.h"
#include "test_util.h"

namespace velmora {
namespace {

QStringList Names(const QStringList& paths, const QString& root) {
  QStringList out;
  for (const QString& p : paths) out << QDir(root).relativeFilePath(p);
  return out;
}

TEST(PhotoListTest, OnlyReadableExtensionsCount) {
  struct Case {
    const char* name;
    bool readable;
  } cases[] = {{"a.jpg", true},  {"a.JPEG", true}, {"a.Tif", true},  {"a.cr2", true},
               {"a.heic", true}, {"a.png", true},  {"a.avi", false}, {"a.mpg", false},
               {"a.pdf", false}, {"a.eps", false}, {"a.txt", false}, {"jpg", false},
               {"a.", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsReadableExtension(c.name), c.readable);
  }
}

TEST(PhotoListTest, SubfoldersLoadSortedByPathAndDottedFoldersOnlySearched) {
  QTemporaryDir dir;
  const QString root = dir.path();
  for (const char* f : {"top.jpg", "b/b.jpg", "A/a.jpg", "A/c/c.jpg", "2009.08 Holiday/x.jpg",
                        "2009.08 Holiday/Holiday/h.jpg", ".hidden/z.jpg", "A/notes.txt"}) {
    test::WriteFile(dir.filePath(f), "x");
  }
  EXPECT_EQ(Names(ScanSubfolders(root), root),
            (QStringList{"2009.08 Holiday/Holiday", "A", "A/c", "b"}));
  EXPECT_EQ(
      Names(ListPhotos(root, true), root),
      (QStringList{"top.jpg", "2009.08 Holiday/Holiday/h.jpg", "A/a.jpg", "A/c/c.jpg", "b/b.jpg"}));
  EXPECT_EQ(Names(ListPhotos(root, false), root), QStringList{"top.jpg"});
  int asked = 0;
  EXPECT_EQ(ListPhotos(root, true, [&] { return ++asked < 2; }).size(), 2);  // stopped
}

TEST(PhotoListTest, ALinkLoopDoesNotHangTheScan) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("a/b");
  QFile::link(dir.path(), dir.filePath("a/b/back"));
  EXPECT_EQ(Names(ScanSubfolders(dir.path()), dir.path()), (QStringList{"a", "a/b"}));
}

TEST(PhotoListTest, SummaryOverShootingDays) {
  const DayNumber now = ToDayNumber(QDateTime(QDate(2026, 12, 12), QTime(14, 0)));
  ShootingSummary s = ComputeSummary(
      {"2009:08:01 10:00:00", "2009:08:03 09:00:00", "2009:08:01 23:59:59", "0000:00:00 00:00:00"},
      now);
  EXPECT_EQ(s.first_shoot, ToDayNumber(QDate(2009, 8, 1)));
  EXPECT_EQ(s.last_shoot, ToDayNumber(QDate(2009, 8, 3)));
  EXPECT_EQ(s.day_span, 3);
  EXPECT_EQ(s.dates[3], now);  // unreadable: now, first and last untouched
  LanguageTexts t = LanguageTexts::FromContent(
      "[Headers]\n104=Nr. of photos\n105=First shoot\n106=Last shoot\n107=Days span\n");
  EXPECT_EQ(SummaryLines(t, 4, s, QLocale(QLocale::English)),
            (QStringList{" Nr. of photos: 4", " First shoot: 1 Aug 2009", " Last shoot: 3 Aug 2009",
                         " Days span: 3"}));
  EXPECT_EQ(ComputeSummary({"2009:08:01 10:00:00"}, now).day_span, 1);
  ShootingSummary none = ComputeSummary({"garbage"}, now);
  EXPECT_EQ(none.day_span, 10001);
}

TEST(PhotoListTest, SortsAreStableAndUnreadableDatesComeFirst) {
  std::vector<PhotoFacts> photos(4);
  photos[0] = {.path = "/p/b.jpg",
               .shooting_date = "2009:08:03 10:00:00",
               .size = 2'000'000,
               .pixels = {10, 10}};
  photos[1] = {.path = "/p/A.jpg",
               .shooting_date = "2009:08:01 10:00:00",
               .size = 200'000,
               .pixels = {4000, 3000}};
  photos[2] = {.path = "/p/c.jpg", .shooting_date = "bad", .size = 200'000, .pixels = {1, 1}};
  photos[3] = {.path = "/p/d.jpg", .shooting_date = "2009:08:01 10:00:00", .size = 5, .pixels = {}};
  EXPECT_EQ(SortOrder(photos, PhotoSortKey::kDate), (std::vector<int>{2, 1, 3, 0}));
  EXPECT_EQ(SortOrder(photos, PhotoSortKey::kName), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(SortOrder(photos, PhotoSortKey::kSize), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(SortOrder(photos, PhotoSortKey::kPixelSize), (std::vector<int>{3, 2, 0, 1}));
  EXPECT_TRUE(SortOrder({}, PhotoSortKey::kDate).empty());
}

TEST(PhotoListTest, AddRemoveAndReorderKeepDatesWithTheirPhotos) {
  PhotoList list;
  EXPECT_EQ(list.LastPhotoIndex(), -1);
  list.Load({"0", "1", "2", "3", "4"}, false);
  list.SetDates({10, 11, 12, 13, 14});
  list.Load({"5", "6", "7"}, true);  // add folder: appended
  EXPECT_EQ(list.LastPhotoIndex(), 7);
  EXPECT_EQ(list.items()[5], "5");
  list.Load({"a", "b", "c", "d", "e"}, false);
  list.SetDates({10, 11, 12, 13, 14});
  ASSERT_TRUE(list.Remove(2));
  EXPECT_EQ(list.LastPhotoIndex(), 3);
  EXPECT_EQ(list.dates()[2], 13);
  EXPECT_FALSE(list.Remove(4));
  list.Reorder({3, 2, 1, 0});
  EXPECT_EQ(list.items(), (QStringList{"e", "d", "b", "a"}));
  EXPECT_EQ(list.dates(), (std::vector<DayNumber>{14, 13, 11, 10}));
}

}  // namespace
}  // namespace velmora
