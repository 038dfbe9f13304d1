/*
 * Tests the imaging codec through its public calls (EncodeImage, EncodeJpeg, DecodeImage,
 * DecodeImageData, ReadImageSize), using files in a fresh temporary folder. It covers round trips
 * through each writable type, shrink-on-load at the JPEG DCT scales, EXIF orientation, and the
 * errors given for bad, missing, oversized or mislabelled files. Every test runs the imaging
 * start-up first and shares no state beyond the fixture's folder. The djpeg, cjpeg and vips tools
 * serve as external references; the djpeg and cjpeg tests skip when their tool is missing. One
 * test calls the libvips module directly, to check that the direct JPEG path gives the same
 * pixels.
 */
#include "imaging/codec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>
#include <exiv2/exiv2.hpp>

#include "imaging/imaging_init.h"
#include "imaging/resample.h"
#include "imaging/vips_module.h"
#include "imaging_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::MakePicture;
using test::MaxDifference;
using test::MeanDifference;

// Every test initialises imaging and gets its own temporary folder; a failed assertion in SetUp
// stops the test before its body runs.
class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitImaging());
    ASSERT_TRUE(dir_.isValid());
  }
  // Joins a bare file name to this test's folder, so names reused across tests never collide.
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// One row of the round-trip table: the extension picks the encoder, the limit says how far decoded
// pixels may drift, and alpha says whether the translucent picture is written and alpha is
// expected back.
struct FormatCase {
  const char* extension;
  double max_mean_difference;  // 0 for lossless formats
  bool alpha;
};

TEST_F(CodecTest, RoundTripsEveryWritableFormat) {
  // Lossless types must come back pixel for pixel (limit 0); lossy ones only need to stay within a
  // mean difference, with GIF the loosest since its palette holds at most 256 colours.
  const FormatCase cases[] = {
      {"jpg", 3.0, false}, {"jpeg", 3.0, false}, {"png", 0, true},     {"bmp", 0, false},
      {"tif", 0, true},    {"tiff", 0, false},   {"webp", 4.0, false}, {"heic", 6.0, false},
      {"ppm", 0, false},   {"tga", 0, false},    {"jp2", 4.0, false},  {"gif", 12.0, false},
  };
  const QImage opaque = MakePicture(96, 64);
  QImage translucent = opaque.convertToFormat(QImage::Format_ARGB32);
  // Row 30 is made fully transparent across all 96 columns, so a type that dropped alpha would
  // change those pixels and fail the comparison.
  for (int x = 0; x < 96; ++x) translucent.setPixel(x, 30, qRgba(10, 20, 30, 0));
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.extension);
    const QImage& picture = c.alpha ? translucent : opaque;
    const QString path = Path(QStringLiteral("round.%1").arg(c.extension));
    QString error;
    ASSERT_TRUE(EncodeImage(picture, path, 95, &error)) << error.toStdString();
    const DecodeResult decoded = DecodeImage(path);
    ASSERT_TRUE(decoded.ok()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.image.size(), picture.size());
    EXPECT_EQ(decoded.original_size, picture.size());
    // has_alpha must follow the picture, not the type: .tif is written from the translucent
    // picture and reports alpha, while .tiff is written from the opaque one and does not.
    EXPECT_EQ(decoded.has_alpha, c.alpha);
    if (c.max_mean_difference == 0) {
      EXPECT_EQ(MaxDifference(decoded.image, picture), 0);
    } else {
      EXPECT_LT(MeanDifference(decoded.image, picture), c.max_mean_difference);
    }
  }
}

TEST_F(CodecTest, GreyAndSixteenBitPicturesComeBackAsRgb) {
  QImage grey(40, 30, QImage::Format_Grayscale8);
  grey.fill(77);
  // The grey picture is written as PNG and as JPEG; both must decode to 32-bit RGB with red and
  // blue near 77, allowing 1 for JPEG rounding.
  ASSERT_TRUE(EncodeImage(grey, Path("grey.png"), 90, nullptr));
  ASSERT_TRUE(EncodeImage(grey, Path("grey.jpg"), 90, nullptr));
  for (const char* name : {"grey.png", "grey.jpg"}) {
    const DecodeResult r = DecodeImage(Path(name));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
    EXPECT_NEAR(qRed(r.image.pixel(5, 5)), 77, 1);
    EXPECT_NEAR(qBlue(r.image.pixel(5, 5)), 77, 1);
  }
  // A 16-bit PNG (written by Qt) is brought to 8 bits.
  QImage deep(20, 10, QImage::Format_RGBX64);
  // An 8-bit colour filled into a 64-bit image widens exactly to 16 bits per channel, so the cut
  // back to 8 bits must give the same colour with no tolerance.
  deep.fill(QColor(200, 100, 50));
  ASSERT_TRUE(deep.save(Path("deep.png")));
  const DecodeResult r = DecodeImage(Path("deep.png"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(QColor(r.image.pixel(3, 3)), QColor(200, 100, 50));
}

TEST_F(CodecTest, ShrinkOnLoadKeepsAtLeastTheTarget) {
  // A 2000 x 1500 JPEG lets the decoder choose a DCT scale of 1/1, 1/2, 1/4 or 1/8 for each
  // target.
  const QString path = test::WriteJpeg(Path("big.jpg"), MakePicture(2000, 1500), 90);
  const QSize targets[] = {{1280, 960}, {1000, 750},  {999, 10},  {250, 188},
                           {100, 100},  {2000, 1500}, {3000, 100}};
  for (const QSize& target : targets) {
    DecodeOptions options;
    options.target = target;
    const DecodeResult r = DecodeImage(path, options);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.original_size, QSize(2000, 1500));
    // A target wider than the photo (3000) is capped at the original, so only the smaller of
    // target and original is required of the result.
    EXPECT_GE(r.image.width(), std::min(target.width(), 2000)) << target.width();
    EXPECT_GE(r.image.height(), std::min(target.height(), 1500)) << target.height();
  }
  DecodeOptions small;
  small.target = QSize(250, 187);
  // 2000 / 8 = 250 and 1500 / 8 = 187.5, kept as 187 rows; that meets a 250 x 187 target exactly,
  // so the smallest scale is used.
  EXPECT_EQ(DecodeImage(path, small).image.size(), QSize(250, 187));  // 1/8 in the DCT
  small.target = QSize(250, 188);  // one row more than 1/8 gives: 1/4
  // 187 rows fall one short of 188, so the next scale, 1/4, is taken: 2000 / 4 by 1500 / 4 gives
  // 500 x 375.
  EXPECT_EQ(DecodeImage(path, small).image.size(), QSize(500, 375));
}

// The JPEG decode at every DCT scale gives libjpeg's own pixels (djpeg as the oracle), for
// colour and grey photos of odd sizes, cut to the size libvips gives (rounded down); a photo
// with a colour profile is still converted to sRGB.
TEST_F(CodecTest, JpegDecodeMatchesDjpegAtEveryScale) {
  // Skips rather than fails where the djpeg tool is not installed.
  if (QStandardPaths::findExecutable("djpeg").isEmpty()) GTEST_SKIP() << "djpeg is missing";
  QImage picture = MakePicture(2001, 1501);
  // Scatters dots every five pixels on every third row, with each row starting at a different
  // point, adding fine detail that any difference in scaled decoding would change.
  for (int y = 0; y < picture.height(); y += 3) {
    for (int x = (y * 7) % 5; x < picture.width(); x += 5) picture.setPixel(x, y, qRgb(x, y, 90));
  }
  // The grey copy is encoded through EncodeImage, so both a colour and a single-channel JPEG are
  // checked at every scale.
  const QString colour = test::WriteJpeg(Path("odd.jpg"), picture, 90);
  ASSERT_TRUE(EncodeImage(picture.convertToFormat(QImage::Format_Grayscale8), Path("grey.jpg"), 90,
                          nullptr));
  for (const QString& path : {colour, Path("grey.jpg")}) {
    for (int shrink : {1, 2, 4, 8}) {
      SCOPED_TRACE(QStringLiteral("%1 at 1/%2").arg(path).arg(shrink).toStdString());
      const QString ppm = Path(QStringLiteral("djpeg%1.ppm").arg(shrink));
      int exit_code = -1;
      // djpeg writes its own scaled decode as a PNM file for each scale; the same file names are
      // reused for both photos.
      test::Run("djpeg",
                {"-scale", QStringLiteral("1/%1").arg(shrink), "-pnm", "-outfile", ppm, path},
                &exit_code);
      ASSERT_EQ(exit_code, 0);
      DecodeOptions options;
      // With no target the full-size path is taken; otherwise the target is the rounded-down size,
      // e.g. 2001 / 8 = 250 by 1501 / 8 = 187, which the 1/8 scale reaches.
      if (shrink > 1) options.target = QSize(2001 / shrink, 1501 / shrink);
      const DecodeResult r = DecodeImage(path, options);
      ASSERT_TRUE(r.ok()) << r.error.toStdString();
      ASSERT_EQ(r.image.size(), QSize(2001 / shrink, 1501 / shrink));
      EXPECT_EQ(r.image.format(), QImage::Format_RGB32);
      // The comparison allows no difference at all, so the decode must use the scaled output of
      // libjpeg itself rather than a full decode followed by resizing.
      EXPECT_EQ(MaxDifference(r.image, QImage(ppm).copy(r.image.rect())), 0);
      // The bottom-right pixel must be opaque, as RGB32 pixels carry alpha 255.
      EXPECT_EQ(qAlpha(r.image.pixel(r.image.width() - 1, r.image.height() - 1)), 255);
    }
  }
  // A Display P3 profile: the numbers are converted, so they differ from the stored ones.
  int exit_code = -1;
  // The vips tool copies the colour JPEG with a P3 profile embedded, using the bracketed save
  // options libvips reads from a file name.
  test::Run("vips", {"copy", colour, Path("p3.jpg") + "[Q=90,profile=p3]"}, &exit_code);
  ASSERT_EQ(exit_code, 0);
  const DecodeResult p3 = DecodeImage(Path("p3.jpg"));
  ASSERT_TRUE(p3.ok()) << p3.error.toStdString();
  // The untagged decode of the same source serves as the baseline.
  EXPECT_GT(MeanDifference(p3.image, DecodeImage(colour).image), 2.0);
}

// A picture stored as the camera saw it, with the Orientation tag that turns it upright.
QImage StoredFor(const QImage& upright, int orientation) {
  // The inverse of the display transform of each orientation.
  switch (orientation) {
    case 2:
      return upright.mirrored(true, false);
    case 3:
      return upright.mirrored(true, true);
    case 4:
      return upright.mirrored(false, true);
    // For a 64 x 48 upright picture, cases 5 to 8 return a 48 x 64 stored picture that the decoder
    // must turn back.
    case 5:
      return Rotate90(upright.mirrored(true, false), 270);  // transpose is its own inverse
    case 6:
      return Rotate90(upright, 270);
    case 7:
      return Rotate90(upright.mirrored(false, true), 270);
    case 8:
      return Rotate90(upright, 90);
    // Orientation 1 and any value outside 2 to 8 store the picture as it is.
    default:
      return upright;
  }
}

TEST_F(CodecTest, OrientationTagTurnsThePictureUpright) {
  const QImage upright = MakePicture(64, 48);
  // Each of the eight EXIF orientations gets its own file, holding the tag together with the
  // matching stored pixels.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    // Quality 100 keeps JPEG loss low enough for the tight per-corner check below.
    const QString path = test::WriteJpeg(
        Path(QStringLiteral("o%1.jpg").arg(orientation)), StoredFor(upright, orientation), 100,
        [&](Exiv2::ExifData& exif) { exif["Exif.Image.Orientation"] = uint16_t(orientation); });
    const DecodeResult r = DecodeImage(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.original_size, QSize(64, 48));
    EXPECT_LT(MeanDifference(r.image, upright), 4.0);
    for (int corner = 0; corner < 4; ++corner) {
      // corner % 2 picks column 60 and corner / 2 picks row 44, so corner 3 checks (60, 44);
      // single pixels near each corner catch a mirror that the mean over the whole picture might
      // let pass.
      const QPoint at(corner % 2 ? 60 : 3, corner / 2 ? 44 : 3);
      EXPECT_LT(test::MaxDifference(r.image.copy(QRect(at, QSize(1, 1))),
                                    upright.copy(QRect(at, QSize(1, 1)))),
                12)
          << corner;
    }
    // By default ReadImageSize reports the upright size; false as the third argument gives the
    // stored size, 48 x 64 for orientations 5 to 8.
    EXPECT_EQ(ReadImageSize(path), QSize(64, 48));
    EXPECT_EQ(ReadImageSize(path, nullptr, false), StoredFor(upright, orientation).size());

    // Shrink-on-load with a turned target.
    DecodeOptions options;
    // The target is given in upright terms; applying it to the stored 48 x 64 layout of
    // orientations 5 to 8 would not give 32 x 24.
    options.target = QSize(32, 24);
    const DecodeResult shrunk = DecodeImage(path, options);
    ASSERT_TRUE(shrunk.ok());
    EXPECT_EQ(shrunk.image.size(), QSize(32, 24));
  }
}

// Plain JPEGs are decoded without libvips; they must come out exactly as libvips gives them,
// turned and shrunk alike.
TEST_F(CodecTest, DirectJpegDecodeGivesLibvipsPixels) {
  // The libvips module is reached directly so that its decode can serve as the reference for the
  // direct JPEG path.
  const internal::VipsModule* vips = internal::Vips();
  ASSERT_NE(vips, nullptr);
  const QImage picture = MakePicture(203, 118);
  // Orientations 1, 3, 5, 6 and 8 cover no turn, a half turn, a transpose and both quarter turns.
  for (int orientation : {1, 3, 5, 6, 8}) {
    const QString path = test::WriteJpeg(
        Path(QStringLiteral("d%1.jpg").arg(orientation)), picture, 90,
        [&](Exiv2::ExifData& exif) { exif["Exif.Image.Orientation"] = uint16_t(orientation); });
    // An empty target means full size; 50 x 29 and 29 x 50 are the same shrink in either layout,
    // and 101 x 59 is half of 203 x 118, rounded down.
    for (QSize target : {QSize(), QSize(50, 29), QSize(29, 50), QSize(101, 59)}) {
      SCOPED_TRACE(QStringLiteral("orientation %1, target %2x%3")
                       .arg(orientation)
                       .arg(target.width())
                       .arg(target.height())
                       .toStdString());
      DecodeOptions options;
      options.target = target;
      const DecodeResult direct = DecodeImage(path, options);
      // no_loader starts as true, so the check below proves that the libvips call found a loader
      // and cleared it.
      bool no_loader = true;
      const DecodeResult reference = vips->decode_file(path, options, &no_loader);
      ASSERT_FALSE(no_loader);
      ASSERT_TRUE(direct.ok()) << direct.error.toStdString();
      ASSERT_TRUE(reference.ok()) << reference.error.toStdString();
      EXPECT_EQ(direct.original_size, reference.original_size);
      ASSERT_EQ(direct.image.size(), reference.image.size());
      // The sizes are asserted equal first, because the pixel comparison allows no difference at
      // all.
      EXPECT_EQ(MaxDifference(direct.image, reference.image), 0);
    }
  }
}

// The Orientation is read from the EXIF segment by our own code: damaged or crafted segments
// leave the picture as stored and never read outside the segment.
TEST_F(CodecTest, CraftedOrientationSegmentsAreReadSafely) {
  // Builds an APP1 payload: the Exif identifier, a TIFF byte-order header for the chosen order,
  // then the given bytes unchanged.
  auto tiff = [](bool little, std::initializer_list<int> bytes) {
    QByteArray t = little ? QByteArray("II\x2a\0", 4) : QByteArray("MM\0\x2a", 4);
    for (int b : bytes) t.append(char(b));
    return QByteArray("Exif\0\0", 6) + t;
  };
  struct Case {
    const char* what;
    QByteArray app1;
    bool turned;
  };
  // Only the two well-formed Orientation 6 and 8 cases turn the picture; every damaged or
  // out-of-range case must leave it as stored.
  const Case cases[] = {
      {"big-endian Orientation 6",
       tiff(false, {0, 0, 0, 8, 0, 1, 1, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0}), true},
      {"little-endian Orientation 8",
       tiff(true, {8, 0, 0, 0, 1, 0, 0x12, 1, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0}), true},
      {"IFD beyond the segment", tiff(true, {0xF0, 0xFF, 0, 0}), false},
      {"IFD at the header", tiff(true, {0, 0, 0, 0}), false},
      {"65535 entries, one present",
       tiff(true, {8, 0, 0, 0, 0xFF, 0xFF, 0, 1, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0}), false},
      {"Orientation as LONG", tiff(true, {8, 0, 0, 0, 1, 0, 0x12, 1, 4, 0, 1, 0, 0, 0, 6, 0, 0, 0}),
       false},
      {"Orientation 9", tiff(true, {8, 0, 0, 0, 1, 0, 0x12, 1, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0}),
       false},
      {"no TIFF magic", QByteArray("Exif\0\0II\x2b\0\x08\0\0\0", 14), false},
      {"TIFF header cut short", QByteArray("Exif\0\0II", 8), false},
  };
  const QImage picture = MakePicture(40, 30);
  // One encoded JPEG is the base for every case; the check that follows makes sure it starts with
  // SOI, so inserting at offset 2 lands right after that marker.
  const QByteArray plain = EncodeJpeg(picture, 90);
  ASSERT_TRUE(plain.startsWith("\xFF\xD8"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray segment("\xFF\xE1", 2);
    // The JPEG segment length counts its own two bytes plus the payload: a 28-byte payload gives
    // 30, written high byte first as 0x00 0x1E.
    const int length = int(c.app1.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(c.app1);
    QByteArray jpeg = plain;
    jpeg.insert(2, segment);
    const QString path = Path("crafted.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(jpeg);
    file.close();
    // A quarter turn swaps 40 x 30 into 30 x 40.
    const QSize expected = c.turned ? QSize(30, 40) : QSize(40, 30);
    const DecodeResult r = DecodeImage(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), expected);
    EXPECT_EQ(ReadImageSize(path), expected);
    // The file decode, the header size and the in-memory decode must all agree on the orientation.
    EXPECT_EQ(DecodeImageData(jpeg).image.size(), expected);
  }
}

TEST_F(CodecTest, HeaderSizeWithoutDecoding) {
  const QString path = test::WriteJpeg(Path("head.jpg"), MakePicture(300, 200));
  QByteArray bytes = test::ReadFile(path);
  bytes.truncate(bytes.size() / 3);  // pixels gone, header intact
  test::WriteFile(Path("cut.jpg"), bytes);
  // The size is read from the header alone, so it still comes back while a full decode of the same
  // cut file fails.
  EXPECT_EQ(ReadImageSize(Path("cut.jpg")), QSize(300, 200));
  EXPECT_FALSE(DecodeImage(Path("cut.jpg")).ok());
  QString error;
  // A missing file makes ReadImageSize fail, and its error names the file.
  EXPECT_FALSE(ReadImageSize(Path("missing.jpg"), &error));
  EXPECT_TRUE(error.contains("missing.jpg"));
}

TEST_F(CodecTest, BadFilesGiveClearErrorsNamingTheFile) {
  const QByteArray jpeg = EncodeJpeg(MakePicture(200, 150), 90);
  // Two thirds of a valid JPEG: the header is complete and the scan data is cut off.
  test::WriteFile(Path("truncated.jpg"), jpeg.left(jpeg.size() * 2 / 3));
  test::WriteFile(Path("empty.jpg"), {});
  test::WriteFile(Path("text.jpg"), "Dear diary, today I took no photos.\n");
  test::WriteFile(Path("garbage.png"), QByteArray(5000, '\x5a'));
  // A TIFF-style header followed by junk, under a camera raw name.
  test::WriteFile(Path("broken.cr2"), QByteArray("II*\0\x08\0\0\0garbage", 18));
  // A folder named like a photo must be reported as a folder, not read.
  QDir(dir_.path()).mkdir("folder.jpg");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"truncated.jpg", "damaged or truncated"},
      {"empty.jpg", "empty"},
      {"text.jpg", "not a photo (unknown content)"},
      {"garbage.png", "not a photo (unknown content)"},
      {"broken.cr2", ""},
      {"folder.jpg", "folder"},
      {"missing.jpg", "does not exist"},
  };
  // Each error must name the file and give its reason, and a failed decode leaves the image null.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult r = DecodeImage(Path(c.name));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.image.isNull());
    EXPECT_TRUE(r.error.contains(c.name)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
  }
  // Without fail_on the truncated photo decodes (grey remainder), as a preview may want.
  DecodeOptions lenient;
  // With fail_on_truncated off, the same cut file decodes, and the decode does not change the
  // file's bytes.
  lenient.fail_on_truncated = false;
  EXPECT_TRUE(DecodeImage(Path("truncated.jpg"), lenient).ok());
  EXPECT_EQ(test::ReadFile(Path("truncated.jpg")), jpeg.left(jpeg.size() * 2 / 3));
}

TEST_F(CodecTest, RefusesPicturesAboveThePixelCap) {
  const QString path = test::WriteJpeg(Path("cap.jpg"), MakePicture(100, 80));
  DecodeOptions options;
  // 100 x 80 = 8000 pixels; a cap of 7999 refuses the photo as too large, while a cap of exactly
  // 8000 accepts it, so the cap is inclusive.
  options.max_pixels = 100 * 80 - 1;
  const DecodeResult r = DecodeImage(path, options);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains("too large")) << r.error.toStdString();
  options.max_pixels = 100 * 80;
  EXPECT_TRUE(DecodeImage(path, options).ok());
}

TEST_F(CodecTest, ContentDecidesWhenTheExtensionLies) {
  ASSERT_TRUE(EncodeImage(MakePicture(30, 20), Path("real.png"), 90, nullptr));
  // The brackets in the new name look like the filename options libvips reads, so the name has to
  // reach the loader as a plain path.
  QFile::rename(Path("real.png"), Path("named [1].jpg"));
  const DecodeResult r = DecodeImage(Path("named [1].jpg"));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.image.size(), QSize(30, 20));
  // A JPEG named like a camera raw file: LibRaw refuses it, libvips reads it by content.
  test::WriteJpeg(Path("photo.nef"), MakePicture(30, 20));
  EXPECT_TRUE(DecodeImage(Path("photo.nef")).ok());
}

// The encoder uses libjpeg's accurate DCT, as cjpeg does by default (TurboJPEG's own default is
// the fast one, which keeps less detail at the same quality).
TEST_F(CodecTest, JpegEncodeMatchesCjpegAccurateDct) {
  if (QStandardPaths::findExecutable("cjpeg").isEmpty()) GTEST_SKIP() << "cjpeg is missing";
  QImage picture = MakePicture(301, 203);
  // In each row, every fourth pixel from a shifted start gets a distinct colour, giving the DCT
  // fine detail to keep or lose.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = (y * 3) % 4; x < picture.width(); x += 4) picture.setPixel(x, y, qRgb(y, x, 200));
  }
  ASSERT_TRUE(picture.save(Path("in.ppm")));
  int exit_code = -1;
  // -dct int selects libjpeg's accurate integer DCT and -sample 2x2 halves the chroma in both
  // directions; EncodeJpeg must match these settings at quality 85.
  test::Run("cjpeg",
            {"-quality", "85", "-sample", "2x2", "-dct", "int", "-outfile", Path("cjpeg.jpg"),
             Path("in.ppm")},
            &exit_code);
  ASSERT_EQ(exit_code, 0);
  QImage ours;
  ASSERT_TRUE(ours.loadFromData(EncodeJpeg(picture, 85)));
  // Both JPEGs are decoded by Qt and compared pixel for pixel, so the files only need to decode
  // alike, not be byte-identical.
  EXPECT_EQ(MaxDifference(ours, QImage(Path("cjpeg.jpg"))), 0);
}

TEST_F(CodecTest, DecodesFromMemory) {
  const QByteArray jpeg = EncodeJpeg(MakePicture(50, 40), 90);
  const DecodeResult r = DecodeImageData(jpeg);
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(r.image.size(), QSize(50, 40));
  // Text bytes and an empty array must both fail rather than give an empty image.
  EXPECT_FALSE(DecodeImageData("not a picture").ok());
  EXPECT_FALSE(DecodeImageData({}).ok());
}

TEST_F(CodecTest, EncodeRefusesReadOnlyFilesAndUnknownTypes) {
  const QString path = test::WriteJpeg(Path("ro.jpg"), MakePicture(20, 20));
  const QByteArray before = test::ReadFile(path);
  // Without any write bit the file is read-only; the error must say so and the old bytes must
  // stay.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
  QString error;
  EXPECT_FALSE(EncodeImage(MakePicture(30, 30), path, 90, &error));
  EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
  EXPECT_EQ(test::ReadFile(path), before);
  // An extension with no encoder is refused by name, and no file is created.
  EXPECT_FALSE(EncodeImage(MakePicture(30, 30), Path("x.emf"), 90, &error));
  EXPECT_TRUE(error.contains(".emf")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(Path("x.emf")));
}

TEST_F(CodecTest, EncodeKeepsTheModeOfAnExistingFile) {
  const QString path = test::WriteJpeg(Path("mode.jpg"), MakePicture(20, 20));
  // A mode that is readable by others but not by the group, so a rewrite that fell back to default
  // permissions would differ.
  const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther;
  QFile::setPermissions(path, mode);
  ASSERT_TRUE(EncodeImage(MakePicture(30, 30), path, 90, nullptr));
  // Only the bits in this mask are compared.
  const auto unix_bits = QFileDevice::Permissions(0x7077);
  EXPECT_EQ(QFile::permissions(path) & unix_bits, QFileDevice::Permissions(mode) & unix_bits);
  // The rewrite did take place: the file now holds the 30 x 30 picture.
  EXPECT_EQ(DecodeImage(path).image.size(), QSize(30, 30));
}

TEST_F(CodecTest, DecodesInParallel) {
  const QString path = test::WriteJpeg(Path("par.jpg"), MakePicture(800, 600), 90);
  // A single-threaded decode first gives the reference pixels.
  const QImage reference = DecodeImage(path).image;
  QList<int> runs(16);
  std::iota(runs.begin(), runs.end(), 0);
  // 16 runs decode the same file at once; odd runs shrink to 200 x 150, while even runs decode at
  // full size, then resample and encode, adding concurrent work from other calls.
  const QList<int> differences = QtConcurrent::blockingMapped(runs, [&](int i) {
    DecodeOptions options;
    if (i % 2) options.target = QSize(200, 150);
    DecodeResult r = DecodeImage(path, options);
    // Negative codes tell failures apart: -2 for a failed decode, -3 for a wrong shrink size, -4
    // for an empty encode; 0 means success, or for a full decode an exact match with the
    // reference.
    if (!r.ok()) return -2;
    if (i % 2) {
      return r.image.size() == QSize(200, 150) ? 0 : -3;
    }
    QImage resized = Resample(r.image, QSize(400, 300), ResampleFilter::kLanczos3);
    QByteArray jpeg = EncodeJpeg(resized, 80);
    return jpeg.isEmpty() ? -4 : MaxDifference(r.image, reference);
  });
  for (int d : differences) EXPECT_EQ(d, 0);
}

TEST_F(CodecTest, ExtensionLists) {
  // Matching ignores case, as IMG_0001.JPG and A.NEF show, and a bare extension such as tga is
  // accepted.
  EXPECT_TRUE(IsPhotoExtension("IMG_0001.JPG"));
  EXPECT_TRUE(IsPhotoExtension("x.cr2"));
  EXPECT_TRUE(IsPhotoExtension("tga"));
  EXPECT_FALSE(IsPhotoExtension("movie.avi"));
  EXPECT_FALSE(IsPhotoExtension("doc.pdf"));
  // Only the extension of the last path component counts, so a.jpg/b is not a photo.
  EXPECT_FALSE(IsPhotoExtension("a.jpg/b"));
  EXPECT_TRUE(IsJpegExtension("a.JPEG"));
  EXPECT_FALSE(IsJpegExtension("a.png"));
  EXPECT_TRUE(IsRawExtension("A.NEF"));
  // Every writable extension is listed in lower case.
  for (const QString& ext : WritableExtensions()) EXPECT_EQ(ext, ext.toLower());
}

}  // namespace
}  // namespace velmora
