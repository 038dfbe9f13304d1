#include "explorer/photo_operations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/language_texts.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "imaging/jpeg_quality.h"
#include "test_util.h"

namespace velmora {
namespace {

// The bytes from the first scan on: the image data, untouched by metadata changes.
QByteArray ImageData(const QString& path) {
  QByteArray bytes = test::ReadFile(path);
  return bytes.mid(bytes.indexOf("\xFF\xDA"));
}

TEST(PhotoOperationsTest, RotationPathFollowsTheLowerCaseExtension) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    bool lossless_setting;
    bool expect_lossless;
  } cases[] = {{"a.jpg", true, true},
               {"b.JPG", true, true},
               {"c.jpeg", true, false},
               {"d.png", true, false},
               {"e.jpg", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = test::MakePhoto(dir.filePath(c.name), {64, 48}, 70);
    OperationResult r = RotatePhoto(path, RotateCommand::k90CW, c.lossless_setting);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.lossless, c.expect_lossless);
    DecodeResult d = DecodeImage(path);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.image.size(), QSize(48, 64));
    // The dark block in the top-left corner is now in the top-right corner.
    EXPECT_LT(qGray(d.image.pixel(44, 3)), 60);
    EXPECT_GT(qGray(d.image.pixel(3, 3)), 60);
    if (QFileInfo(path).suffix() == "png") {
      EXPECT_TRUE(test::ReadFile(path).startsWith("\x89PNG"));  // stays a PNG
    }
    if (!c.expect_lossless && QFileInfo(path).suffix().toLower().startsWith("jp")) {
      EXPECT_EQ(EstimateJpegQualityOfFile(path), 70);  // re-encoded at the quality it had
    }
  }
}

TEST(PhotoOperationsTest, APhotoWhoseCameraDataCannotBeKeptIsNotTurned) {
  QTemporaryDir dir;
  const QString jpeg = test::MakePhoto(dir.filePath("src.jpg"), {64, 48});
  ASSERT_TRUE(test::SetExif(jpeg, {{"Exif.Image.Make", "Apple"},
                                   {"Exif.Photo.DateTimeOriginal", "2021:03:15 14:30:12"}}));
  const QString heic = dir.filePath("phone.heic");
  QProcess vips;
  vips.start("vips", {"copy", jpeg, heic + "[Q=50]"});
  if (!vips.waitForFinished(60000) || vips.exitCode() != 0 || !QFileInfo::exists(heic)) {
    GTEST_SKIP() << "no HEIF encoder here";
  }
  const QByteArray before = test::ReadFile(heic);
  const OperationResult r = RotatePhoto(heic, RotateCommand::k90CW, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("camera data")) << r.error.toStdString();
  EXPECT_EQ(test::ReadFile(heic), before);
}

TEST(PhotoOperationsTest, LosslessRotationMatchesJpegtran) {
  QTemporaryDir dir;
  QString path = test::MakePhoto(dir.filePath("p.jpg"), {64, 48});
  QString oracle = dir.filePath("oracle.jpg");
  ASSERT_EQ(
      QProcess::execute("jpegtran", {"-rotate", "90", "-copy", "all", "-outfile", oracle, path}),
      0);
  ASSERT_TRUE(RotatePhoto(path, RotateCommand::k90CW, true).ok);
  QImage ours = DecodeImage(path).image, theirs = DecodeImage(oracle).image;
  ASSERT_FALSE(ours.isNull());
  EXPECT_EQ(ours.convertToFormat(QImage::Format_RGB32),
            theirs.convertToFormat(QImage::Format_RGB32));
}

TEST(PhotoOperationsTest, ATrimmedTurnSaysHowManyPixelsWentAtWhichEdge) {
  const std::pair<QSize, QString> cases[] = {
      {{0, 0}, ""},
      {{4, 0}, "4 pixels trimmed at the left edge to stay lossless"},
      {{0, 1}, "1 pixel trimmed at the top edge to stay lossless"},
      {{4, 11}, "4 pixels trimmed at the left edge and 11 at the top edge to stay lossless"}};
  for (const auto& [cut, text] : cases) EXPECT_EQ(TrimmedEdgesText(cut), text);
  // The window says it in its language; a file without these texts keeps the English.
  const TrimWords dutch = TrimWordsIn(LanguageTexts::FromContent(
      "[Headers]\n338=%1 links weg\n339=%1 boven weg\n340=%1 links en %2 boven weg\n"
      "348=1 beeldpunt\n349=%1 beeldpunten\n"));
  EXPECT_EQ(TrimmedEdgesText({1, 0}, dutch), "1 beeldpunt links weg");
  EXPECT_EQ(TrimmedEdgesText({4, 11}, dutch), "4 beeldpunten links en 11 boven weg");
  EXPECT_EQ(TrimWordsIn(LanguageTexts::FromContent("[Headers]\n")).blocks, TrimWords().blocks);

  QTemporaryDir dir;
  const QString path = test::MakePhoto(dir.filePath("p.jpg"), {100, 68});
  const OperationResult r = RotatePhoto(path, RotateCommand::k90CW, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.trimmed);
  EXPECT_EQ(r.trimmed_pixels, QSize(4, 0));
  EXPECT_EQ(DecodeImage(path).image.size(), QSize(64, 100));
}

TEST(PhotoOperationsTest, DateChangeKeepsImageBytesAndFileTime) {
  QTemporaryDir dir;
  QString path = test::MakePhoto(dir.filePath("p.jpg"), {64, 48});
  ASSERT_TRUE(test::SetExif(path, {{"Exif.Image.DateTime", "2001:01:01 00:00:00"}}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QDateTime old_time = QDateTime::currentDateTime().addDays(-30);
  ASSERT_TRUE(f.setFileTime(old_time, QFileDevice::FileModificationTime));
  f.close();
  QByteArray before = ImageData(path);

  OperationResult r = SetShootingDate(path, MyNewDate(QDate(2009, 8, 1), 7, 5, 30));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(test::ExifField(path, "Exif.Photo.DateTimeOriginal"), "2009:08:01 07:05:30");
  EXPECT_EQ(test::ExifField(path, "Exif.Photo.DateTimeDigitized"), "2009:08:01 07:05:30");
  EXPECT_EQ(test::ExifField(path, "Exif.Image.DateTime"), "2001:01:01 00:00:00");
  EXPECT_EQ(ImageData(path), before);
  EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), old_time.toSecsSinceEpoch());

  QString png = test::MakePhoto(dir.filePath("p.png"), {8, 8});
  QByteArray png_before = test::ReadFile(png);
  EXPECT_FALSE(SetShootingDate(png, "2009:08:01 07:05:30").written);
  EXPECT_EQ(test::ReadFile(png), png_before);
}

TEST(PhotoOperationsTest, ThumbnailsAndReadOnlyFiles) {
  QTemporaryDir dir;
  QStringList paths;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.png", "5.png"}) {
    paths << test::MakePhoto(dir.filePath(name), {320, 240});
  }
  EXPECT_EQ(UpdateAllThumbnails(paths, 2), 2);
  EXPECT_EQ(test::ExifField(paths[0], "Exif.Thumbnail.ImageWidth").isEmpty() &&
                test::ExifField(paths[0], "Exif.Thumbnail.JPEGInterchangeFormat").isEmpty(),
            false);

  // A read-only photo is read-only for everybody, root included: the explorer's question and
  // the writers follow the one rule, so every operation refuses it as read-only.
  QFile::setPermissions(paths[1], QFileDevice::ReadOwner | QFileDevice::ReadUser);
  const QByteArray before = test::ReadFile(paths[1]);
  OperationResult r = UpdateThumbnail(paths[1]);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message_text, 250);
  const OperationResult others[] = {RotatePhoto(paths[1], RotateCommand::k90CW, true),
                                    RotatePhoto(paths[1], RotateCommand::k90CW, false),
                                    SetShootingDate(paths[1], "2009:08:01 07:05:30"),
                                    RemoveExifData(paths[1])};
  for (const OperationResult& other : others) {
    EXPECT_FALSE(other.ok);
    EXPECT_TRUE(other.error.endsWith("read-only")) << other.error.toStdString();
  }
  EXPECT_EQ(test::ReadFile(paths[1]), before);
  EXPECT_EQ(UpdateAllThumbnails(paths, 2), 3);
  EXPECT_FALSE(UpdateThumbnail(dir.filePath("missing.jpg")).ok);
}

TEST(PhotoOperationsTest, TheThumbnailFailureCountStandsApartFromItsText) {
  const LanguageTexts texts = LanguageTexts::FromContent(
      "[Headers]\n252=thumbnail(s) could not be updated.\n253=Only JPEG files.\n");
  EXPECT_EQ(ThumbnailFailuresMessage(texts, 3),
            "3 thumbnail(s) could not be updated.\nOnly JPEG files.");
}

TEST(PhotoOperationsTest, RemoveExifLeavesThePixels) {
  QTemporaryDir dir;
  QString path = test::MakePhoto(dir.filePath("p.jpg"), {64, 48});
  ASSERT_TRUE(test::SetExif(path, {{"Exif.Image.Make", "Canon"}}));
  QByteArray before = ImageData(path);
  ASSERT_TRUE(RemoveExifData(path).ok);
  EXPECT_EQ(test::ExifField(path, "Exif.Image.Make"), "");
  EXPECT_EQ(ImageData(path), before);
}

TEST(PhotoOperationsTest, CorruptFilesAreRefusedAndLeftAlone) {
  QTemporaryDir dir;
  QString good = test::MakePhoto(dir.filePath("good.jpg"), {64, 48});
  QByteArray whole = test::ReadFile(good);
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty.jpg", QByteArray()},
      {"text.jpg", "this is not a photo\n"},
      {"truncated.jpg", whole.left(whole.size() / 2)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    QString path = test::WriteFile(dir.filePath(name), bytes);
    for (bool lossless : {true, false}) {
      OperationResult r = RotatePhoto(path, RotateCommand::k180CW, lossless);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.error.contains(name)) << r.error.toStdString();
    }
    EXPECT_FALSE(SetShootingDate(path, "2009:08:01 07:05:30").ok);
    EXPECT_FALSE(UpdateThumbnail(path).ok);
    EXPECT_EQ(test::ReadFile(path), bytes);
  }
}

TEST(PhotoOperationsTest, DateDialogTexts) {
  EXPECT_EQ(MyNewDate(QDate(2009, 8, 1), 7, 5, 30), "2009:08:01 07:05:30");
  EXPECT_EQ(MyNewDate(QDate(2024, 12, 31), 23, 59, 0), "2024:12:31 23:59:00");
  struct Case {
    const char* text;
    int h, m, s;
  } cases[] = {{"2009:08:01 07:05:30", 7, 5, 30},
               {"2009:08:01", 12, 0, 0},
               {"2009:08:01 xx:yy:zz", 12, 0, 0},
               {"", 12, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DialogTime t = DialogTimeOf(c.text);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.m);
    EXPECT_EQ(t.second, c.s);
  }
}

}  // namespace
}  // namespace velmora
