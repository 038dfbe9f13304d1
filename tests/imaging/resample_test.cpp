#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "imaging/imaging_init.h"
#include "imaging_fixtures.h"

namespace velmora {
namespace {

using test::MakePicture;
using test::MaxDifference;

const ResampleFilter kFilters[] = {ResampleFilter::kNearest,  ResampleFilter::kFastLinear,
                                   ResampleFilter::kBilinear, ResampleFilter::kTriangle,
                                   ResampleFilter::kBicubic,  ResampleFilter::kMitchell,
                                   ResampleFilter::kLanczos3};

class ResampleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitImaging()); }
};

TEST_F(ResampleTest, GivesTheExactSizeForEveryFilter) {
  const QImage picture = MakePicture(997, 661);
  const QSize sizes[] = {{800, 533}, {1, 1},      {160, 106},   {997, 1},
                         {333, 661}, {1280, 853}, {2003, 1327}, {501, 1500}};
  for (ResampleFilter filter : kFilters) {
    for (const QSize& size : sizes) {
      SCOPED_TRACE(testing::Message()
                   << int(filter) << " " << size.width() << "x" << size.height());
      const QImage out = Resample(picture, size, filter);
      EXPECT_EQ(out.size(), size);
      EXPECT_EQ(out.format(), QImage::Format_RGB32);
    }
  }
  EXPECT_TRUE(Resample(picture, QSize(0, 10), ResampleFilter::kLanczos3).isNull());
  EXPECT_TRUE(Resample(QImage(), QSize(10, 10), ResampleFilter::kLanczos3).isNull());
}

TEST_F(ResampleTest, AConstantPictureStaysConstant) {
  struct Case {
    QImage::Format format;
    QRgb colour;
  };
  const Case cases[] = {{QImage::Format_RGB32, qRgb(37, 140, 250)},
                        {QImage::Format_ARGB32, qRgba(200, 10, 90, 128)},
                        {QImage::Format_ARGB32_Premultiplied, qRgba(0, 255, 0, 255)},
                        {QImage::Format_Grayscale8, qRgb(99, 99, 99)},
                        {QImage::Format_RGB888, qRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    QImage picture(301, 203, c.format);
    picture.fill(QColor::fromRgba(c.colour));
    const QImage reference = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb expected = reference.pixel(0, 0);
    for (ResampleFilter filter : kFilters) {
      for (const QSize& size : {QSize(77, 51), QSize(640, 480)}) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " filter " << int(filter)
                                        << " " << size.width());
        const QImage out = Resample(picture, size, filter).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(out.size(), size);
        const QRgb first = out.pixel(0, 0);
        bool constant = true;
        for (int y = 0; y < out.height() && constant; ++y) {
          for (int x = 0; x < out.width() && constant; ++x) constant = out.pixel(x, y) == first;
        }
        EXPECT_TRUE(constant);
        // Translucent colours pass through premultiplied form (one step of rounding).
        const int tolerance = qAlpha(expected) == 255 ? 0 : 1;
        EXPECT_LE(
            MaxDifference(
                QImage(reinterpret_cast<const uchar*>(&first), 1, 1, QImage::Format_ARGB32),
                QImage(reinterpret_cast<const uchar*>(&expected), 1, 1, QImage::Format_ARGB32)),
            tolerance);
      }
    }
  }
}

// The window reduction stands in for libvips' in the labeling run: the same size and place,
// within a level or two of libvips everywhere (edges included), exact on a flat picture.
TEST_F(ResampleTest, AWindowOfAReductionMatchesTheWholeReductionCut) {
  QImage detail(997, 661, QImage::Format_RGB32);
  quint32 noise = 7;
  for (int y = 0; y < detail.height(); ++y) {
    for (int x = 0; x < detail.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      // Smooth ramps with a little noise, and a hard-edged block.
      const bool block = x > 300 && x < 420 && y > 200 && y < 330;
      detail.setPixel(x, y,
                      block ? qRgb(250, 20, 10)
                            : qRgb((x / 4 + (noise >> 29)) & 255, y * 255 / 660, (x + y) / 7));
    }
  }
  QImage flat(997, 661, QImage::Format_RGB32);
  flat.fill(qRgb(37, 140, 250));
  struct Case {
    QSize size;
    QRect window;
  } cases[] = {
      {{800, 533}, {0, 26, 800, 480}},  // a cover crop
      {{531, 352}, {0, 0, 531, 352}},   // whole
      {{100, 66}, {10, 5, 60, 40}},     // a strong reduction, away from the edges
      {{997, 500}, {0, 0, 997, 500}},   // one axis kept
  };
  for (ResampleFilter filter : {ResampleFilter::kLanczos3, ResampleFilter::kBicubic,
                                ResampleFilter::kMitchell, ResampleFilter::kBilinear}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << int(filter) << " " << c.size.width() << "x" << c.size.height());
      const QImage ours = ResampleWindow(detail, c.size, c.window, filter);
      const QImage theirs = Crop(Resample(detail, c.size, filter), c.window);
      ASSERT_EQ(ours.size(), c.window.size());
      EXPECT_EQ(ours.format(), QImage::Format_RGB32);
      EXPECT_LE(MaxDifference(ours, theirs), filter == ResampleFilter::kBilinear ? 4 : 8);
      EXPECT_LT(test::MeanDifference(ours, theirs), 0.6);
      const QImage level = ResampleWindow(flat, c.size, c.window, filter);
      EXPECT_EQ(MaxDifference(level, Crop(flat, QRect(QPoint(0, 0), c.window.size()))), 0);
      EXPECT_EQ(qAlpha(ours.pixel(0, 0)), 255);
    }
  }
  // Enlarging and other formats go to libvips and still give the window.
  EXPECT_EQ(ResampleWindow(detail, {2000, 1400}, {5, 5, 100, 50}, ResampleFilter::kLanczos3).size(),
            QSize(100, 50));
  EXPECT_TRUE(
      ResampleWindow(detail, {100, 66}, {200, 200, 5, 5}, ResampleFilter::kLanczos3).isNull());
}

TEST_F(ResampleTest, TransparentPixelsDoNotBleedColour) {
  // Left half fully transparent red, right half opaque blue: no red may appear.
  QImage picture(64, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x)
      picture.setPixel(x, y, x < 32 ? qRgba(255, 0, 0, 0) : qRgba(0, 0, 255, 255));
  }
  const QImage out = Resample(picture, QSize(20, 5), ResampleFilter::kLanczos3);
  ASSERT_EQ(out.format(), QImage::Format_ARGB32);
  for (int x = 0; x < out.width(); ++x) {
    const QRgb p = out.pixel(x, 2);
    if (qAlpha(p) > 8) {
      EXPECT_LT(qRed(p), 20) << x;
    }
  }
}

TEST_F(ResampleTest, QuarterTurnsAndMirrors) {
  const QImage picture = MakePicture(37, 21);
  QImage turned = picture;
  for (int i = 0; i < 4; ++i) {
    turned = Rotate90(turned, 90);
    EXPECT_EQ(turned.size(), i % 2 ? picture.size() : picture.size().transposed());
  }
  EXPECT_EQ(MaxDifference(turned, picture), 0);
  EXPECT_EQ(MaxDifference(Rotate90(picture, 180), Rotate90(Rotate90(picture, 90), 90)), 0);
  EXPECT_EQ(MaxDifference(Rotate90(picture, -90), Rotate90(picture, 270)), 0);
  // Clockwise: the top-left corner goes to the top-right.
  EXPECT_EQ(Rotate90(picture, 90).pixel(20, 0), test::CornerColour(0));
  EXPECT_EQ(MaxDifference(Mirror(Mirror(picture, true, true), true, true), picture), 0);
  EXPECT_EQ(Mirror(picture, true, false).pixel(36, 0), test::CornerColour(0));
  EXPECT_EQ(Mirror(picture, false, true).pixel(0, 20), test::CornerColour(0));
}

TEST_F(ResampleTest, RotateAnyTurnsCounterClockwiseWithSmoothEdges) {
  const QImage picture = MakePicture(80, 40);
  // Multiples of 90 are exact quarter turns (counter-clockwise).
  EXPECT_EQ(MaxDifference(RotateAny(picture, 90, Qt::white), Rotate90(picture, 270)), 0);
  EXPECT_EQ(MaxDifference(RotateAny(picture, -90, Qt::white), Rotate90(picture, 90)), 0);
  EXPECT_EQ(MaxDifference(RotateAny(picture, 360, Qt::white), picture), 0);

  QImage solid(100, 100, QImage::Format_RGB32);
  solid.fill(Qt::black);
  const QImage turned = RotateAny(solid, 30, Qt::white);
  // The bounding box of the turned square, corners filled with the background.
  const int side = int(std::ceil(100 * (std::cos(M_PI / 6) + std::sin(M_PI / 6))));
  EXPECT_NEAR(turned.width(), side, 2);
  EXPECT_NEAR(turned.height(), side, 2);
  EXPECT_EQ(QColor(turned.pixel(0, 0)), QColor(Qt::white));
  EXPECT_EQ(QColor(turned.pixel(turned.width() / 2, turned.height() / 2)), QColor(Qt::black));
  // Antialiased: grey levels along the edges.
  int greys = 0;
  for (int x = 0; x < turned.width(); ++x) {
    const int g = qGray(turned.pixel(x, turned.height() / 3));
    if (g > 10 && g < 245) ++greys;
  }
  EXPECT_GT(greys, 0);
  // Counter-clockwise: the top-right corner of a wide picture moves up-left, so after a small
  // turn the top edge's right end is higher than its left end: the right part of row 0 is
  // closer to black than the left part.
  QImage wide(200, 50, QImage::Format_RGB32);
  wide.fill(Qt::black);
  const QImage tilted = RotateAny(wide, 10, Qt::white);
  int first_black_left = -1, first_black_right = -1;
  for (int y = 0; y < tilted.height(); ++y) {
    if (first_black_left < 0 && qGray(tilted.pixel(20, y)) < 128) first_black_left = y;
    if (first_black_right < 0 && qGray(tilted.pixel(tilted.width() - 21, y)) < 128)
      first_black_right = y;
  }
  EXPECT_LT(first_black_right, first_black_left);
  // Transparent background on ARGB pictures.
  const QImage clear =
      RotateAny(picture.convertToFormat(QImage::Format_ARGB32), 45, Qt::transparent);
  EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
}

TEST_F(ResampleTest, CropClipsToThePicture) {
  const QImage picture = MakePicture(50, 40);
  EXPECT_EQ(Crop(picture, QRect(10, 10, 20, 5)).size(), QSize(20, 5));
  EXPECT_EQ(Crop(picture, QRect(40, 30, 20, 20)).size(), QSize(10, 10));
  EXPECT_EQ(Crop(picture, QRect(0, 0, 10, 10)).pixel(0, 0), test::CornerColour(0));
  EXPECT_TRUE(Crop(picture, QRect(60, 60, 5, 5)).isNull());
}

}  // namespace
}  // namespace velmora
