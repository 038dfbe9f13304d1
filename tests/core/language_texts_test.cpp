#include "core/language_texts.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "test_util.h"

namespace velmora {
namespace {

QString CaptionOf(const std::vector<ControlAssignment>& list, const QString& object) {
  for (const ControlAssignment& a : list) {
    if (a.object == object) return a.text;
  }
  return "<none>";
}

TEST(LanguageTextsTest, FixedBlanksAndComposedCaptions) {
  LanguageTexts t = LanguageTexts::FromContent(
      "[Headers]\n4=Automatically enlarge\n31=Text\n38=Photo color filters\n73=Effects\n"
      "17=Pre-text\n18=Post-text\n58=My picture frame\n59=Start folder\n277=As original\n"
      "278=Normal 4:3\n279=Widescreen\n101=Ready\n214=Stop\n238=Last\n");
  EXPECT_EQ(t.Text(4), " Automatically enlarge");
  EXPECT_EQ(t.Text(31), " Text ");
  EXPECT_EQ(t.Text(101), " Ready");
  EXPECT_EQ(t.Text(72), "  ");  // gets blanks though the file has nothing for it
  EXPECT_EQ(t.Text(2), "");
  EXPECT_EQ(t.Text(0), "");
  EXPECT_EQ(t.Text(351), "");
  QStringList dialog = t.DialogTexts();
  ASSERT_EQ(dialog.size(), 25);
  EXPECT_EQ(dialog[0], "Stop");
  EXPECT_EQ(dialog[24], "Last");

  auto main = ControlAssignments(t, "TForm1");
  EXPECT_EQ(CaptionOf(main, "AutoBox"), " Automatically enlarge");
  EXPECT_EQ(CaptionOf(main, "GroupBox3"), " Text ");
  EXPECT_EQ(CaptionOf(main, "GroupBox9"), " Photo color filters  &  Effects ");
  EXPECT_EQ(CaptionOf(main, "Edit3"), "Pre-text ");
  EXPECT_EQ(CaptionOf(main, "Edit4"), " Post-text");
  EXPECT_EQ(CaptionOf(main, "Label44"), "My picture frame:");
  EXPECT_EQ(CaptionOf(main, "Label45"), "Start folder:");
  EXPECT_EQ(CaptionOf(main, "ComboBox1"), "As original\nNormal 4:3\nWidescreen");
  EXPECT_EQ(CaptionOf(main, "SpeedButton1"), "<none>");  // the viewer's button
  auto viewer = ControlAssignments(t, "TForm2");
  EXPECT_EQ(viewer.size(), 3u);
}

TEST(LanguageTextsTest, EveryControlIsNamedOnce) {
  QSet<QString> seen;
  for (const ControlText& c : LanguageControlTable()) {
    QString id = QString::fromLatin1(c.form) + "." + QString::fromLatin1(c.object);
    EXPECT_FALSE(seen.contains(id)) << id.toStdString();
    seen.insert(id);
    EXPECT_GE(c.n, 1);
    EXPECT_LE(c.n, kLanguageTextCount);
  }
}

TEST(LanguageTextsTest, LanguageListAndMenuCaptions) {
  QTemporaryDir dir;
  test::WriteFile(dir.filePath("Nederlands.lan"), "[Headers]\n265=Taal gewijzigd\n");
  test::WriteFile(dir.filePath("English.lan"), "[headers]\n265=Language changed\n");
  test::WriteFile(dir.filePath("notes.txt"), "");
  QStringList names = ListLanguages(dir.path());
  ASSERT_EQ(names, (QStringList{"English", "Nederlands"}));
  EXPECT_EQ(LanguageMenuCaption(1, names[0]), "1.  English");
  EXPECT_EQ(LanguageMenuCaption(2, names[1]), "2.  Nederlands");
  EXPECT_EQ(LanguageIndexOf(names, "Nederlands"), 2);
  EXPECT_EQ(LanguageIndexOf(names, "english"), 0);  // names compare with case
  EXPECT_EQ(LanguageTexts::Load(LanguageFileName(dir.path(), "Nederlands")).Text(265),
            "Taal gewijzigd");
  EXPECT_EQ(LanguageTexts::Load(LanguageFileName(dir.path(), "Klingon")).Text(265), "");
  EXPECT_TRUE(ListLanguages(dir.filePath("none")).isEmpty());
}

TEST(LanguageTextsTest, MoreThanFiveLanguagesAreAllListed) {
  QTemporaryDir dir;
  for (const char* n : {"F", "E", "D", "C", "B", "A", "G"}) {
    test::WriteFile(dir.filePath(QString::fromLatin1(n) + ".lan"), "");
  }
  EXPECT_EQ(ListLanguages(dir.path()), (QStringList{"A", "B", "C", "D", "E", "F", "G"}));
}

}  // namespace
}  // namespace velmora
