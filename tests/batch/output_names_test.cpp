/*
 * Checks how output file names are built for a run. ApplyNamePattern turns a rename pattern, a
 * start number and the photo's position into a name. OutputBase joins that name's stem to the
 * output folder, and OutputFileName adds the operation's suffix and the extension, or refuses with
 * an error. RunNames numbers clashing names across a whole run, and the suffix helpers choose each
 * operation's suffix.
 */
#include "batch/output_names.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>

#include "core/dates.h"
#include "test_util.h"

namespace velmora {
namespace {

// start is the start number as typed, and position is the photo's index in the run, which is added
// to it.
struct RenameCase {
  const char* pattern;
  const char* start;
  long long position;
  const char* expected;
};

// Source P1010123.JPG shot on 1 August 2009, date format 1 ("d mmmm yyyy").
TEST(ApplyNamePattern, TableOfPatterns) {
  const QString date_text = FormatDayNumber(
      QStringLiteral("d mmmm yyyy"), ToDayNumber(QDate(2009, 8, 1)), QLocale(QLocale::English));
  // {n} is start plus position, padded with zeros: 7 + 999 under {nnn} gives 1006, which is wider
  // than the padding. A start that is not a number acts as 0, and -3 + 1 gives -2. An empty
  // pattern and the unknown {x} and {N} give the source stem. Forbidden characters such as / and :
  // are removed from the result.
  const RenameCase cases[] = {
      {"Img_{n}_{d} ({f})", "0", 2, "Img_2_1 August 2009 (P1010123)"},
      {"{nnn}", "7", 0, "007"},
      {"{nnn}", "7", 999, "1006"},
      {"{nnnnn}", "0", 5, "0005"},
      {"{nn}", "0", 3, "03"},
      {"{nnnn}", "0", 12, "0012"},
      {"Holiday/2009", "0", 0, "Holiday2009"},
      {"{x}", "0", 0, "P1010123"},
      {"", "0", 0, "P1010123"},
      {"A{}B{f}C", "0", 0, "AP1010123C"},
      {"{N}", "0", 0, "P1010123"},
      {"{n}", "abc", 4, "4"},
      {"{n}", "-3", 1, "-2"},
      {"Trip{n", "0", 0, "Trip"},  // unclosed brace drops the rest
      {"a}b", "0", 0, "a}b"},      // a closing brace alone is text
      {"{f}:{f}", "0", 0, "P1010123P1010123"},
      {"///", "0", 0, ""},  // only forbidden characters: empty name
  };
  for (const RenameCase& c : cases) {
    RenameSettings rename;
    rename.pattern = QString::fromUtf8(c.pattern);
    rename.start_number = QString::fromUtf8(c.start);
    // {f} yields only the stem: neither the source folder nor .JPG appears in any expected name.
    EXPECT_EQ(
        ApplyNamePattern(rename, QStringLiteral("/photos/P1010123.JPG"), c.position, date_text),
        QString::fromUtf8(c.expected))
        << "pattern " << c.pattern << " start " << c.start << " position " << c.position;
  }
}

TEST(CleanFileName, RemovesEveryForbiddenCharacterAndControls) {
  EXPECT_EQ(CleanFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("abcdefghij"));
  EXPECT_EQ(CleanFileName(QStringLiteral("x\ty") + QChar(0) + QStringLiteral("z")),
            QStringLiteral("xyz"));
  EXPECT_EQ(CleanFileName(QStringLiteral("Été 2009 (1).")), QStringLiteral("Été 2009 (1)."));
}

// Only the last dot of the file name counts and the case is kept. The dot in the folder name /a.b/
// is never taken for an extension.
TEST(FileNameParts, ExtensionIsFromTheLastDotAsWritten) {
  EXPECT_EQ(FileExtension(QStringLiteral("/a.b/photo.tar.JPEG")), QStringLiteral(".JPEG"));
  EXPECT_EQ(FileStem(QStringLiteral("/a.b/photo.tar.JPEG")), QStringLiteral("photo.tar"));
  EXPECT_EQ(FileExtension(QStringLiteral("/a.b/noext")), QString());
  EXPECT_EQ(FileStem(QStringLiteral("/a.b/noext")), QStringLiteral("noext"));
}

TEST(OutputNames, BaseSuffixAndExtension) {
  // The name's extension is dropped, and folder and stem are joined with one slash, also when the
  // folder is the root.
  EXPECT_EQ(OutputBase(QStringLiteral("/out"), QStringLiteral("photo.jpeg")),
            QStringLiteral("/out/photo"));
  EXPECT_EQ(OutputBase(QStringLiteral("/"), QStringLiteral("photo.jpg")), QStringLiteral("/photo"));
  // An empty name after cleaning: the file name starts with the suffix.
  EXPECT_EQ(OutputBase(QStringLiteral("/out"), QStringLiteral(".jpg")), QStringLiteral("/out/"));
  EXPECT_EQ(
      OutputFileName(QStringLiteral("/out/"), QStringLiteral("_Left"), QStringLiteral(".jpg")),
      QStringLiteral("/out/_Left.jpg"));
  EXPECT_EQ(OutputFileName(QStringLiteral("/out/photo"), QStringLiteral("_Framed"),
                           QStringLiteral(".jpg")),
            QStringLiteral("/out/photo_Framed.jpg"));
}

// Whatever a pattern, an old name or a typed suffix holds, the file lands directly in the
// output folder, or the name is refused.
TEST(OutputNames, NeverLeaveTheOutputFolder) {
  struct Case {
    const char* pattern;  // empty: not renaming
    const char* source;
    const char* suffix;
  };
  // Each case either yields a path whose parent is exactly /out/sub and whose file name is neither
  // "." nor "..", or yields nothing together with an error text.
  const Case cases[] = {
      {"../../etc/{f}", "/p/photo.jpg", "_copy"},
      {"..", "/p/photo.jpg", ""},
      {".", "/p/x.", ""},  // "." + "." would be ".."
      {"", "/p/...jpg", ""},
      {"", "/p/..", ""},
      {"", "/p/photo.jpg", "/../../x"},  // the labeler uses its suffix as typed
      {"", "/p/photo.jpg", "_ok"},
      {"{f}\\..\\..", "/p/photo.jpg", ""},
  };
  const QString folder = QStringLiteral("/out/sub");
  for (const Case& c : cases) {
    const QString source = QString::fromUtf8(c.source);
    QString name = FileNameOf(source);
    if (*c.pattern) {
      RenameSettings rename{QString::fromUtf8(c.pattern), QStringLiteral("0"), true};
      // The name is built as a rename run builds it: the pattern result plus the source's
      // extension.
      name = ApplyNamePattern(rename, source, 0, QString()) + FileExtension(source);
    }
    QString error;
    const auto path = OutputFileName(OutputBase(folder, name), QString::fromUtf8(c.suffix),
                                     FileExtension(source), &error);
    if (!path) {
      EXPECT_FALSE(error.isEmpty());
      continue;
    }
    const QFileInfo info(*path);
    // absolutePath() resolves the parent folder, so a ".." or separator left in the name or suffix
    // would change it.
    EXPECT_EQ(info.absolutePath(), folder)
        << c.pattern << " " << c.source << " -> " << path->toStdString();
    EXPECT_NE(info.fileName(), QStringLiteral(".."));
    EXPECT_NE(info.fileName(), QStringLiteral("."));
  }
}

TEST(NamePreview, DoublesAmpersandsAndShowsJpg) {
  // NamePreviewText doubles "&" to "&&", so a widget that reads & as a shortcut marker shows it as
  // written. The preview ends in .jpg although the source is a PNG, and {nn} with start 5 shows
  // 05.
  RenameSettings rename{QStringLiteral("Tom & Jerry {nn}"), QStringLiteral("5"), false};
  EXPECT_EQ(
      NamePreviewText(QStringLiteral("New name"), rename, QStringLiteral("/p/a.png"), QString()),
      QStringLiteral("New name: Tom && Jerry 05.jpg"));
}

// Claim returns the first free base for a run. A later photo with the same wanted name gets " (k)"
// with the next free k, placed before its suffix. wanted and other report the path it would have
// had and the source that already holds it.
TEST(RunNames, ALaterPhotoOfANameIsNumberedBeforeItsSuffix) {
  RunNames names;
  QString wanted, other;
  EXPECT_EQ(names.Claim("/out/IMG_1", {"_Framed.jpg"}, "/a/IMG_1.jpg", &wanted, &other),
            "/out/IMG_1");
  EXPECT_TRUE(wanted.isEmpty());
  EXPECT_EQ(names.Claim("/out/IMG_1", {"_Framed.jpg"}, "/b/IMG_1.jpg", &wanted, &other),
            "/out/IMG_1 (2)");
  EXPECT_EQ(wanted, "/out/IMG_1_Framed.jpg");
  EXPECT_EQ(other, "/a/IMG_1.jpg");
  // Case does not tell names apart (a FAT memory card); a taken number is passed over.
  EXPECT_EQ(names.Claim("/out/img_1", {"_Framed.jpg"}, "/c/img_1.jpg"), "/out/img_1 (3)");
  // "IMG_1 (2)" was claimed by /b, so this photo is numbered again, and other names /b.
  EXPECT_EQ(names.Claim("/out/IMG_1 (2)", {"_Framed.jpg"}, "/d/IMG_1 (2).jpg", &wanted, &other),
            "/out/IMG_1 (2) (2)");
  EXPECT_EQ(other, "/b/IMG_1.jpg");
  // Another ending is another name; a split is numbered as a whole when one piece clashes.
  EXPECT_EQ(names.Claim("/out/IMG_1", {"_Framed.png"}, "/e/IMG_1.png"), "/out/IMG_1");
  EXPECT_EQ(names.Claim("/out/x", {"_Left.jpg", "_Right.jpg"}, "/a/x.jpg"), "/out/x");
  // "_Right.jpg" matches a piece of the first split of x, so both pieces of /b/x.jpg move to "x
  // (2)".
  EXPECT_EQ(names.Claim("/out/x", {"_Top.jpg", "_Right.jpg"}, "/b/x.jpg"), "/out/x (2)");
  // Clear forgets every claim, so the next photo gets the plain name again.
  names.Clear();
  EXPECT_EQ(names.Claim("/out/IMG_1", {"_Framed.jpg"}, "/b/IMG_1.jpg"), "/out/IMG_1");
}

// The defaults are _Framed, _copy and _GPS. PlainCopySuffix gives no suffix when its flag is true,
// and no_suffixes empties all three. SetByName sets a field by its key and returns false for an
// unknown key such as "copy".
TEST(Suffixes, PerOperationWithAndWithoutNoSuffixes) {
  SuffixFields fields;
  EXPECT_EQ(LabelSuffix(fields), QStringLiteral("_Framed"));
  EXPECT_EQ(PlainCopySuffix(fields, false), QStringLiteral("_copy"));
  EXPECT_EQ(PlainCopySuffix(fields, true), QString());
  EXPECT_EQ(GpsSuffix(fields), QStringLiteral("_GPS"));
  fields.no_suffixes = true;
  EXPECT_EQ(LabelSuffix(fields), QString());
  EXPECT_EQ(PlainCopySuffix(fields, false), QString());
  EXPECT_EQ(GpsSuffix(fields), QString());

  EXPECT_TRUE(fields.SetByName(QStringLiteral("l2p"), QStringLiteral("_Staand")));
  EXPECT_EQ(fields.l2p, QStringLiteral("_Staand"));
  EXPECT_FALSE(fields.SetByName(QStringLiteral("copy"), QStringLiteral("x")));
}

}  // namespace
}  // namespace velmora
