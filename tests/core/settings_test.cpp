#include "core/settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "test_util.h"

namespace velmora {
namespace {

TEST(SettingsTest, AnEmptyFileGivesEveryDefault) {
  QTemporaryDir docs;
  Settings s = LoadSettings(IniFile(QString(), ""), docs.path());
  EXPECT_EQ(s.photo_path, docs.path());
  EXPECT_EQ(s.save_path, docs.path());
  EXPECT_TRUE(s.open_folder && s.show_warnings && s.auto_enlarge && s.confirm_delete &&
              s.autoselect && s.keep_exif && s.lossless && s.name_dates);
  EXPECT_FALSE(s.explorer_type || s.force_dutch || s.manual_size);
  EXPECT_EQ(s.jpeg_quality, 85);
  EXPECT_EQ(s.clipped_areas, 0);
  EXPECT_EQ(s.resample, ResampleChoice::kQuality);
  EXPECT_EQ(s.font_size, 18);
  EXPECT_EQ(s.date_format, 1);
  EXPECT_EQ(s.language, "English");
  EXPECT_EQ(s.skin, 3);
  EXPECT_EQ(RollUpStateText(s.rolled_up), "001111");
  EXPECT_EQ(s.font_name, "Verdana");
  EXPECT_EQ(s.make, 0);
  EXPECT_EQ(s.model, 0);
  EXPECT_EQ(s.manual_width, "800");
  EXPECT_EQ(s.manual_height, "600");
}

TEST(SettingsTest, ValuesAreClampedAndOutOfRangeChoicesFallBack) {
  struct Case {
    const char* line;
    int quality, clipped, date_format, skin, make, model;
  } cases[] = {
      {"JPEG quality=150", 100, 0, 1, 3, 0, 0},
      {"JPEG quality=-4", 0, 0, 1, 3, 0, 0},
      {"Clipped areas=300", 85, 255, 1, 3, 0, 0},
      {"Date format=12", 85, 0, 1, 3, 0, 0},
      {"Date format=11", 85, 0, 11, 3, 0, 0},
      {"Skin=40", 85, 0, 1, 3, 0, 0},
      {"Model=-1", 85, 0, 1, 3, 0, 1},
      {"Make=-3", 85, 0, 1, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Settings s = LoadSettings(IniFile(QString(), QByteArray("[Settings]\n") + c.line), "/");
    EXPECT_EQ(s.jpeg_quality, c.quality);
    EXPECT_EQ(s.clipped_areas, c.clipped);
    EXPECT_EQ(s.date_format, c.date_format);
    EXPECT_EQ(s.skin, c.skin);
    EXPECT_EQ(s.make, c.make);
    EXPECT_EQ(s.model, c.model);
  }
}

TEST(SettingsTest, TheLastTrueResampleChoiceWins) {
  struct Case {
    const char* lines;
    ResampleChoice expected;
  } cases[] = {
      {"Sharp=1\nQuality=0", ResampleChoice::kSharp},
      {"Sharp=1\nQuality=1", ResampleChoice::kQuality},
      {"Sharp=1\nDraft=1", ResampleChoice::kDraft},
      {"Quality=0\nSpeed=1", ResampleChoice::kSpeed},
      {"Quality=0", ResampleChoice::kQuality},  // none true: the design's choice stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Settings s = LoadSettings(IniFile(QString(), QByteArray("[Settings]\n") + c.lines), "/");
    EXPECT_EQ(s.resample, c.expected);
  }
}

TEST(SettingsTest, RollUpStateAndManualSize) {
  EXPECT_EQ(RollUpStateText(ParseRollUpState("111111")), "111111");
  EXPECT_EQ(RollUpStateText(ParseRollUpState("1x0")), "100111");  // short: defaults fill in
  Settings off = LoadSettings(
      IniFile(QString(), "[Settings]\nManualSize=0\nManualWidth=480\nManualHeight=800\n"), "/");
  EXPECT_EQ(off.manual_width, "800");  // only read when the manual size is on
  Settings on = LoadSettings(
      IniFile(QString(), "[Settings]\nManualSize=1\nManualWidth=480\nManualHeight=800\n"), "/");
  EXPECT_EQ(on.manual_width, "480");
  EXPECT_EQ(on.manual_height, "800");
}

TEST(SettingsTest, FoldersThatNoLongerExistFallBack) {
  QTemporaryDir docs, photos;
  QByteArray content =
      "[Directories]\nPhoto path=" + photos.path().toUtf8() + "\nSave path=/no/such/folder\n";
  Settings s = LoadSettings(IniFile(QString(), content), docs.path());
  EXPECT_EQ(s.photo_path, photos.path());
  EXPECT_EQ(s.save_path, docs.path());
}

TEST(SettingsTest, SaveWritesEveryKeyInOrderAndKeepsForeignKeys) {
  QTemporaryDir dir;
  QString path = test::WriteFile(dir.filePath("Velmora.ini"),
                                 "[Settings]\nForceer Nederlands=1\nJPEG quality=150\n");
  IniFile ini(path);
  Settings s = LoadSettings(ini, dir.path());
  EXPECT_EQ(s.jpeg_quality, 100);
  s.photo_path = "/photos";
  s.save_path = "/out";
  s.font_bold = true;
  ASSERT_TRUE(SaveSettings(ini, s, {2, -1}));
  EXPECT_EQ(test::ReadFile(path),
            "[Settings]\nForceer Nederlands=1\nJPEG quality=100\nMake=2\nModel=-1\n"
            "ManualSize=0\nManualWidth=800\nManualHeight=600\nFont bold style=1\n"
            "Font italic style=0\nFont shadow style=0\nOutline style=0\nClipped areas=0\n"
            "Font name=Verdana\nDate format=1\nFont size=18\nExplorer type=0\n"
            "RollUpState=001111\nLanguage=English\nSkin=3\nOpen folder=1\nShow warnings=1\n"
            "Auto enlarge=1\nConfirm delete=1\nAutoselect=1\nKeep EXIF=1\nLossless=1\n"
            "Sharp=0\nQuality=1\nSpeed=0\nDraft=0\nXMP and name dates=1\nCrop anchor=centre\n"
            "Automatic colours=0\n\n[Directories]\n"
            "Save path=/out\nPhoto path=/photos\n");
  // The next start selects model entry 1 for the -1 written when nothing was selected.
  EXPECT_EQ(LoadSettings(IniFile(path), dir.path()).model, 1);
  // Dates from XMP and names stay off once turned off.
  s.name_dates = false;
  s.crop_anchor = CropAnchor::kAttention;
  s.auto_colors = true;
  ASSERT_TRUE(SaveSettings(ini, s, {2, -1}));
  const Settings back = LoadSettings(IniFile(path), dir.path());
  EXPECT_FALSE(back.name_dates);
  EXPECT_EQ(back.crop_anchor, CropAnchor::kAttention);
  EXPECT_TRUE(back.auto_colors);
}

}  // namespace
}  // namespace velmora
