#include "imaging/lossless.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"
#include "imaging_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::DecodeStored;
using test::MakePicture;
using test::MaxDifference;

class LosslessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitImaging());
    ASSERT_TRUE(dir_.isValid());
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// A JPEG with EXIF (make, thumbnail) and a comment segment, as cameras and editors leave them.
QString WritePhoto(const QString& path, const QImage& picture, int orientation = 1) {
  test::WriteJpeg(path, picture, 90, [&](Exiv2::ExifData& exif) {
    exif["Exif.Image.Make"] = "Nikon";
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(picture.width());
    exif["Exif.Photo.PixelYDimension"] = uint32_t(picture.height());
  });
  EXPECT_TRUE(RebuildExifThumbnail(path, {}, {}, nullptr));
  QByteArray bytes = test::ReadFile(path);
  const QByteArray comment = "kept by every transform";
  QByteArray segment("\xFF\xFE", 2);
  segment.append(char((comment.size() + 2) >> 8)).append(char((comment.size() + 2) & 0xFF));
  segment.append(comment);
  bytes.insert(2, segment);
  return test::WriteFile(path, bytes);
}

TEST_F(LosslessTest, EqualsJpegtranWithAllMarkers) {
  struct Case {
    QSize size;
    int degrees;
    bool trimmed;
    QSize cut;  // columns cut at the left, rows at the top of the turned picture
  };
  // 4:2:0 blocks are 16 x 16: 100 x 75 is ragged on both edges, 96 x 75 only at the bottom.
  const Case cases[] = {{{64, 48}, 90, false, {0, 0}},   {{64, 48}, 180, false, {0, 0}},
                        {{64, 48}, 270, false, {0, 0}},  {{100, 75}, 90, true, {11, 0}},
                        {{100, 75}, 180, true, {4, 11}}, {{100, 75}, 270, true, {0, 4}},
                        {{96, 75}, 90, true, {11, 0}},   {{96, 75}, 270, false, {0, 0}},
                        {{96, 75}, 180, true, {0, 11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size.width() << "x" << c.size.height() << " " << c.degrees);
    const QString source =
        WritePhoto(Path("source.jpg"), MakePicture(c.size.width(), c.size.height()));
    const QString reference = Path("reference.jpg");
    QFile::remove(reference);
    int exit_code = -1;
    test::Run("jpegtran",
              {"-rotate", QString::number(c.degrees), "-trim", "-copy", "all", "-outfile",
               reference, source},
              &exit_code);
    ASSERT_EQ(exit_code, 0);
    const QImage before = DecodeStored(source);
    const LosslessResult r = LosslessRotateJpeg(source, c.degrees);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.trimmed, c.trimmed);
    EXPECT_EQ(r.trimmed_pixels, c.cut);
    const QImage ours = DecodeStored(source);
    const QImage theirs = DecodeStored(reference);
    EXPECT_EQ(r.new_size, theirs.size());
    EXPECT_EQ(MaxDifference(ours, theirs), 0);
    if (c.trimmed) {
      // The strips missing are the left and top ones of the turned picture, as the window says.
      const QImage whole = Rotate90(before, c.degrees);
      const double kept = test::MeanDifference(
          ours, whole.copy(QRect(QPoint(c.cut.width(), c.cut.height()), r.new_size)));
      const double shifted = test::MeanDifference(ours, whole.copy(QRect({0, 0}, r.new_size)));
      EXPECT_LT(kept, 3);
      EXPECT_GT(shifted, kept + 3);
    }
    EXPECT_EQ(test::ExifTool(source, "Comment"), "kept by every transform");
    EXPECT_EQ(test::ExifTool(source, "Make"), "Nikon");
    EXPECT_EQ(test::ExifTool(source, "ExifImageWidth").toInt(), r.new_size.width());
    EXPECT_EQ(test::ExifTool(source, "ExifImageHeight").toInt(), r.new_size.height());
    // The thumbnail shows the turned picture.
    const QImage thumb = ReadExifThumbnail(source, false);
    EXPECT_EQ(thumb.width(), 160);
    EXPECT_NEAR(thumb.height(), 160.0 * r.new_size.height() / r.new_size.width(), 1);
  }
}

TEST_F(LosslessTest, FourQuarterTurnsGiveTheOriginal) {
  const QString path = WritePhoto(Path("turns.jpg"), MakePicture(128, 64));
  const QImage original = DecodeStored(path);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(LosslessRotateJpeg(path, 90).ok);
  EXPECT_EQ(MaxDifference(DecodeStored(path), original), 0);
  ASSERT_TRUE(LosslessRotateJpeg(path, 180).ok);
  ASSERT_TRUE(LosslessRotateJpeg(path, -180).ok);
  EXPECT_EQ(MaxDifference(DecodeStored(path), original), 0);
}

TEST_F(LosslessTest, TurnsWhatTheUserSeesAndClearsTheOrientation) {
  const QImage upright = MakePicture(64, 48);
  for (int orientation : {1, 3, 6, 8, 2, 5}) {
    SCOPED_TRACE(orientation);
    // Stored so that the Orientation tag shows `upright`.
    QImage stored = upright;
    switch (orientation) {
      case 2:
        stored = upright.mirrored(true, false);
        break;
      case 3:
        stored = Rotate90(upright, 180);
        break;
      case 5:
        stored = Rotate90(upright.mirrored(true, false), 270);
        break;
      case 6:
        stored = Rotate90(upright, 270);
        break;
      case 8:
        stored = Rotate90(upright, 90);
        break;
    }
    const QString path =
        WritePhoto(Path(QStringLiteral("o%1.jpg").arg(orientation)), stored, orientation);
    const QImage seen = DecodeImage(path).image;
    const LosslessResult r = LosslessRotateJpeg(path, 90);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.trimmed);
    EXPECT_EQ(ReadMetadata(path).metadata.orientation, 1);
    const QImage now = DecodeImage(path).image;
    EXPECT_EQ(now.size(), QSize(48, 64));
    // DCT-domain turns of a 4:2:0 picture differ from turned pixels only by chroma rounding.
    EXPECT_LT(test::MeanDifference(now, Rotate90(seen, 90)), 1.5);
    EXPECT_EQ(ReadExifThumbnail(path).size(), QSize(160, 213));
  }
}

TEST_F(LosslessTest, RefusesAndLeavesTheFileUntouched) {
  const QString readonly = WritePhoto(Path("ro.jpg"), MakePicture(64, 48));
  QFile::setPermissions(readonly, QFile::ReadOwner);
  ASSERT_TRUE(EncodeImage(MakePicture(64, 48), Path("pic.png"), 90, nullptr));
  test::WriteFile(Path("text.jpg"), "plain text");
  const QByteArray good = test::ReadFile(WritePhoto(Path("good.jpg"), MakePicture(64, 48)));
  QByteArray damaged = good;
  const int tiff = damaged.indexOf(QByteArray("II*\0", 4));
  ASSERT_GT(tiff, 0);
  const int ifd0 = tiff + uchar(damaged[tiff + 4]);
  damaged[ifd0] = '\x7F';
  damaged[ifd0 + 1] = '\x7F';
  test::WriteFile(Path("damaged.jpg"), damaged);
  const struct {
    const char* name;
    int degrees;
    const char* reason;
  } cases[] = {{"ro.jpg", 90, "read-only"},      {"pic.png", 90, "JPEG"},
               {"text.jpg", 180, "not a photo"}, {"damaged.jpg", 270, "damaged"},
               {"good.jpg", 45, "45 degrees"},   {"missing.jpg", 90, "does not exist"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = test::ReadFile(Path(c.name));
    const LosslessResult r = LosslessRotateJpeg(Path(c.name), c.degrees);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(c.name) && r.error.contains(c.reason)) << r.error.toStdString();
    EXPECT_EQ(test::ReadFile(Path(c.name)), before);
  }
}

TEST_F(LosslessTest, InMemoryAndKeepingTheTime) {
  QByteArray jpeg = EncodeJpeg(MakePicture(64, 48), 90);
  const LosslessResult r = LosslessRotateJpegData(&jpeg, 270);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(DecodeImageData(jpeg).image.size(), QSize(48, 64));
  EXPECT_FALSE(ReadMetadataData(jpeg).metadata.has_exif);  // no EXIF was invented

  const QString path = WritePhoto(Path("time.jpg"), MakePicture(64, 48));
  const QDateTime old_time(QDate(2003, 4, 5), QTime(6, 7, 8));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old_time, QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(LosslessRotateJpeg(path, 90, true).ok);
  EXPECT_EQ(QFileInfo(path).lastModified(), old_time);
}

}  // namespace
}  // namespace velmora
