#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "test_util.h"

namespace velmora {
namespace {

TEST(IniFileTest, SectionsAndKeysIgnoreCaseAndFirstDuplicateWins) {
  IniFile ini(QString(),
              "[Settings]\r\nJPEG Quality = 70 \r\nName=  spaced value  \n"
              "[settings]\njpeg quality=10\nOnlyInSecond=1\n;comment=1\n[Other]\nKey=x");
  EXPECT_EQ(ini.ReadInteger("SETTINGS", "jpeg quality", 85), 70);
  EXPECT_EQ(ini.ReadString("settings", "name", "d"), "spaced value");
  EXPECT_EQ(ini.ReadString("Settings", "OnlyInSecond", "d"), "d");
  EXPECT_EQ(ini.ReadString("Settings", ";comment", "d"), "d");
  EXPECT_EQ(ini.ReadString("other", "KEY", "d"), "x");  // no trailing newline
  EXPECT_EQ(ini.ReadString("Missing", "Key", "d"), "d");
  EXPECT_FALSE(ini.ValueExists("Other", "Nope"));
}

TEST(IniFileTest, NumbersAndFlagsFallBackToTheDefault) {
  IniFile ini(QString(), "[S]\na=12\nb=abc\nc=-3\nd=\ne=$1F\nf=99999999999\ng=0\nh=true\ni=2\n");
  struct Case {
    const char* key;
    int integer;
    bool flag_with_default_true;
  } cases[] = {{"a", 12, true}, {"b", 7, true},  {"c", -3, true}, {"d", 7, true}, {"e", 31, true},
               {"f", 7, true},  {"g", 0, false}, {"h", 7, true},  {"i", 2, true}, {"zz", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.integer);
    EXPECT_EQ(ini.ReadBool("S", c.key, true), c.flag_with_default_true);
  }
  EXPECT_FALSE(ini.ReadBool("S", "h", false));  // "true" is no number: the default
}

TEST(IniFileTest, WritesKeepForeignLinesAndReachTheFileAtOnce) {
  QTemporaryDir dir;
  QString path = test::WriteFile(dir.filePath("v.ini"),
                                 "; kept comment\r\n[Settings]\r\nForceer Nederlands=1\r\n"
                                 "Skin=3\r\n\r\n[Directories]\r\nPhoto path=/old\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger("settings", "SKIN", 5));
  ASSERT_TRUE(ini.WriteString("Directories", "Save path", "/out"));
  ASSERT_TRUE(ini.WriteBool("New", "Flag", true));
  EXPECT_EQ(test::ReadFile(path),
            "; kept comment\n[Settings]\nForceer Nederlands=1\nSKIN=5\n\n[Directories]\n"
            "Photo path=/old\nSave path=/out\n\n[New]\nFlag=1\n");
  IniFile again(path);
  EXPECT_EQ(again.ReadInteger("Settings", "Skin", 0), 5);
  EXPECT_TRUE(again.ReadBool("Settings", "Forceer Nederlands", false));
}

TEST(IniFileTest, AValueWithALineBreakCannotPlantKeys) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("v.ini"));
  ASSERT_TRUE(ini.WriteString("S", "Photo path", "/a\n[Settings]\nSkin=9"));
  IniFile again(dir.filePath("v.ini"));
  EXPECT_EQ(again.ReadSection("S"), QStringList{"Photo path"});
  EXPECT_FALSE(again.SectionExists("Settings"));
}

TEST(IniFileTest, AFailedWriteIsReported) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("missing-folder/v.ini"));
  EXPECT_FALSE(ini.WriteInteger("S", "a", 2));
  EXPECT_TRUE(ini.error().contains("missing-folder/v.ini")) << ini.error().toStdString();
}

TEST(IniFileTest, HostileInputNeverCrashes) {
  QByteArray garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xff);
  QByteArray huge = "[S]\nk=" + QByteArray(10 * 1024 * 1024, 'v') + "\n";
  const QByteArray inputs[] = {garbage,
                               huge,
                               "[",
                               "]",
                               "=",
                               "[]\n=\n[S\nx",
                               QByteArray("\0[S]\0=\0", 7),
                               "[S]\n[S]\n[S]\nk=1\nk=2\n",
                               "\r\r\n\n\r"};
  for (const QByteArray& in : inputs) {
    IniFile ini(QString(), in);
    ini.ReadString("S", "k", "d");
    ini.ReadInteger("S", "k", 0);
    ini.ReadSection("S");
  }
  IniFile big(QString(), huge);
  EXPECT_EQ(big.ReadString("S", "k", "").size(), 10 * 1024 * 1024);
}

}  // namespace
}  // namespace velmora
