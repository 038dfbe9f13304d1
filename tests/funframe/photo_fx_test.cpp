#include "funframe/photo_fx.h"

#include <gtest/gtest.h>

#include <set>

#include "funframe/effect_tables.h"

namespace velmora {
namespace {

// A small photo-like fixture: a grainy colour gradient, a dark square and a bright bar, so every FX
// has edges, flat areas and colours to work on.
QImage Fixture() {
  QImage image(48, 32, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int grain = ((x * 7 + y * 13) % 5) * 6;  // texture for the rank filters to find
      image.setPixel(x, y, qRgb(40 + x * 4 + grain, 60 + y * 5, 200 - x * 3 - grain));
    }
  }
  for (int y = 8; y < 20; ++y) {
    for (int x = 10; x < 22; ++x) image.setPixel(x, y, qRgb(20, 20, 30));
  }
  for (int y = 24; y < 28; ++y) {
    for (int x = 0; x < 48; ++x) image.setPixel(x, y, qRgb(250, 250, 240));
  }
  return image;
}

int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  }
  return n;
}

TEST(PhotoFx, EachFxIsDeterministicAndVisiblyChangesThePhoto) {
  const QImage photo = Fixture();
  for (int code = 1; code < kPhotoFxCount; ++code) {
    const QImage once = ApplyPhotoFx(photo, code, 30, 800);
    const QImage twice = ApplyPhotoFx(photo, code, 30, 800);
    ASSERT_EQ(once.size(), photo.size()) << kPhotoFxTable[size_t(code)].caption;
    EXPECT_EQ(once.format(), QImage::Format_RGB32);
    EXPECT_EQ(once, twice) << kPhotoFxTable[size_t(code)].caption;
    // At least a tenth of the pixels change: an FX that silently did nothing fails here.
    EXPECT_GT(Differing(once, photo), photo.width() * photo.height() / 10)
        << kPhotoFxTable[size_t(code)].caption;
  }
  EXPECT_EQ(ApplyPhotoFx(photo, 0, 30, 800), photo);
}

TEST(PhotoFx, ZeroWindowsAndRadiiAreNoOps) {
  const QImage photo = Fixture();
  for (int code : {1, 5, 15, 20}) {
    EXPECT_EQ(ApplyPhotoFx(photo, code, 0, 800), photo) << kPhotoFxTable[size_t(code)].caption;
  }
  // Posterize's window round(amount / 10): amount 4 rounds to 0, amount 5 to 0 (half to even).
  EXPECT_EQ(ApplyPhotoFx(photo, 5, 5, 800), photo);
}

TEST(PhotoFx, KernelsGiveTheirSumsDividedAndClamped) {
  // A flat gray: the low pass with divisor 10 gives 9*100/10 = 90; the edge kernels sum to 0
  // (and Edge (Contrast) then inverts to 255); the high passes give the value back.
  QImage flat(8, 8, QImage::Format_RGB32);
  flat.fill(qRgb(100, 100, 100));
  EXPECT_EQ(ApplyPhotoFx(flat, 13, 0, 8).pixel(4, 4), qRgb(90, 90, 90));
  EXPECT_EQ(ApplyPhotoFx(flat, 14, 0, 8).pixel(4, 4), qRgb(100, 100, 100));
  EXPECT_EQ(ApplyPhotoFx(flat, 3, 0, 8).pixel(4, 4), qRgb(255, 255, 255));
  EXPECT_EQ(ApplyPhotoFx(flat, 11, 0, 8).pixel(4, 4), qRgb(100, 100, 100));
  EXPECT_EQ(ApplyPhotoFx(flat, 10, 0, 8).pixel(4, 4), qRgb(100, 100, 100));  // emboss sums to 1
}

TEST(PhotoFx, BlackAndWhiteAndColourCounts) {
  const QImage photo = Fixture();
  for (int code : {16, 17}) {
    const QImage bw = ApplyPhotoFx(photo, code, 30, 800);
    std::set<QRgb> colours;
    for (int y = 0; y < bw.height(); ++y) {
      for (int x = 0; x < bw.width(); ++x) colours.insert(bw.pixel(x, y));
    }
    EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  }
  const QImage reduced = ApplyPhotoFx(photo, 18, 4, 800);  // amount + 4 = 8 colours
  std::set<QRgb> colours;
  for (int y = 0; y < reduced.height(); ++y) {
    for (int x = 0; x < reduced.width(); ++x) colours.insert(reduced.pixel(x, y));
  }
  EXPECT_LE(colours.size(), 8u);
  EXPECT_GE(colours.size(), 4u);
}

TEST(PhotoFx, SpeedRunFollowsTheCanvasWidth) {
  EXPECT_EQ(SpeedRun(800, 30), 10);  // made odd (11) by the effect itself
  EXPECT_EQ(SpeedRun(1920, 100), 77);
  EXPECT_EQ(SpeedRun(800, 0), 0);
}

}  // namespace
}  // namespace velmora
