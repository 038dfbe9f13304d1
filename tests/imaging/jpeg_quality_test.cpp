#include "imaging/jpeg_quality.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging_fixtures.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(JpegQualityTest, RecoversTheQualityLibjpegEncodedWith) {
  ASSERT_TRUE(InitImaging());
  const QImage colour = test::MakePicture(64, 48);
  const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
  for (int quality = 1; quality <= 100; ++quality) {
    SCOPED_TRACE(quality);
    EXPECT_EQ(EstimateJpegQuality(EncodeJpeg(colour, quality)), quality);
    EXPECT_EQ(EstimateJpegQuality(EncodeJpeg(grey, quality)), quality);
  }
  // Another libjpeg user: ImageMagick's convert.
  QTemporaryDir dir;
  const QString png = dir.filePath("in.png");
  ASSERT_TRUE(colour.save(png));
  for (int quality : {30, 75, 92}) {
    const QString out = dir.filePath(QStringLiteral("q%1.jpg").arg(quality));
    int exit_code = -1;
    test::Run("convert", {png, "-quality", QString::number(quality), out}, &exit_code);
    ASSERT_EQ(exit_code, 0);
    EXPECT_EQ(EstimateJpegQualityOfFile(out), quality);
  }
}

TEST(JpegQualityTest, TablesNearAStandardQualityGiveThatQuality) {
  ASSERT_TRUE(InitImaging());
  for (int quality : {20, 80, 95}) {
    QByteArray jpeg = EncodeJpeg(test::MakePicture(32, 32), quality);
    const int dqt = jpeg.indexOf("\xFF\xDB");
    ASSERT_GT(dqt, 0);
    // Nudge a few entries of the first table, as an encoder with its own rounding would.
    for (int k : {10, 30, 50}) jpeg[dqt + 5 + k] = char(uchar(jpeg[dqt + 5 + k]) + 1);
    EXPECT_EQ(EstimateJpegQuality(jpeg), quality);
  }
}

TEST(JpegQualityTest, HostileInputIsSafe) {
  const QByteArray good = EncodeJpeg(test::MakePicture(32, 32), 77);
  ASSERT_EQ(EstimateJpegQuality(good), 77);
  // Every prefix of a real file.
  for (int n = 0; n < std::min<int>(good.size(), 700); ++n) {
    const int q = EstimateJpegQuality(good.left(n));
    EXPECT_TRUE(q == 0 || q == 77) << n;
  }
  const QByteArray cases[] = {
      {},
      "not a jpeg",
      QByteArray("\xFF\xD8", 2),
      QByteArray("\xFF\xD8\xFF\xDB\x00\x01", 6),              // length below 2
      QByteArray("\xFF\xD8\xFF\xDB\xFF\xFF\x00\x01\x02", 9),  // length past the end
      QByteArray("\xFF\xD8\xFF\xDB\x00\x04\x15\x00", 8),      // table id 5, precision 1
      QByteArray("\xFF\xD8\xFF\xC0\x00\x08\x08\x00\x10\x00\x10\xFF", 12),  // SOF with 255 parts
      QByteArray("\xFF\xD8\xFF\xFF\xFF\xFF", 6),                           // fill bytes only
  };
  for (const QByteArray& c : cases) EXPECT_EQ(EstimateJpegQuality(c), 0);
  // Random garbage and random flips of a real file.
  QRandomGenerator random(12345);
  for (int i = 0; i < 2000; ++i) {
    QByteArray bytes = i % 2 ? good.left(1000) : QByteArray(int(random.bounded(600)), '\0');
    for (int k = 0; k < 8 && !bytes.isEmpty(); ++k) {
      bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
    }
    if (i % 2 == 0) {
      for (char& b : bytes) b = char(random.bounded(256));
      if (bytes.size() > 2) bytes[0] = '\xFF', bytes[1] = '\xD8';
    }
    const int q = EstimateJpegQuality(bytes);
    EXPECT_TRUE(q >= 0 && q <= 100);
  }
  EXPECT_EQ(EstimateJpegQualityOfFile("/nonexistent/file.jpg"), 0);
}

}  // namespace
}  // namespace velmora
