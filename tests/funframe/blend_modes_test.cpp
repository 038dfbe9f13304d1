#include "funframe/blend_modes.h"

#include <gtest/gtest.h>

#include "funframe/effect_tables.h"

namespace velmora {
namespace {

// One backdrop and one layer pixel, and what each mode makes of them, worked out by hand from
// the formulas (channel by channel: backdrop 200/50/128, layer 100/220/255).
constexpr QRgb kBelow = 0xFFC83280;  // 200, 50, 128
constexpr QRgb kLayer = 0xFF64DCFF;  // 100, 220, 255

struct Expected {
  int mode;
  int r, g, b;
};

constexpr Expected kCases[] = {
    {0, 100, 220, 255},  {1, 255, 255, 255},  {2, 100, 170, 127},  {3, 255, 57, 128},
    {4, 78, 43, 128},    {5, 236, 254, 255},  {6, 64, 16, 128},    {7, 172, 238, 127},
    {8, 200, 220, 255},  {9, 100, 50, 128},   {10, 150, 135, 191}, {11, 222, 227, 255},
    {12, 210, 240, 127}, {13, 143, 184, 127}, {14, 188, 86, 255},  {15, 157, 199, 255},
    {16, 191, 79, 192},  {17, 161, 197, 255}, {18, 200, 255, 254}, {19, 115, 18, 128},
    {20, 255, 255, 255}, {21, 58, 77, 255},   {22, 156, 166, 255}, {23, 185, 136, 192},
    {24, 255, 71, 255},  {25, 181, 236, 255}, {26, 225, 64, 192},  {27, 135, 231, 255},
    {28, 45, 15, 128},   {29, 157, 134, 192}, {30, 144, 234, 255}, {31, 100, 50, 128},
    {32, 200, 220, 128}, {33, 200, 50, 255},  {34, 19, 135, 169},  {35, 203, 48, 129},
    {36, 16, 136, 171},  {37, 255, 151, 205},
};

TEST(BlendModes, EveryModeGivesItsFormulaValue) {
  ASSERT_EQ(std::size(kCases), size_t(kLayerEffectCount));
  for (const Expected& e : kCases) {
    const QRgb got = BlendPixel(e.mode, kBelow, kLayer);
    EXPECT_EQ(qRed(got), e.r) << kLayerEffectNames[size_t(e.mode)];
    EXPECT_EQ(qGreen(got), e.g) << kLayerEffectNames[size_t(e.mode)];
    EXPECT_EQ(qBlue(got), e.b) << kLayerEffectNames[size_t(e.mode)];
  }
}

TEST(BlendModes, DivisionsByZeroAndEndsStayInRange) {
  // The edge values where a formula divides by zero or by 255 - 255.
  struct Edge {
    int mode;
    int below, layer, want;
  };
  const Edge edges[] = {
      {3, 0, 0, 0},    {3, 10, 0, 255},    {19, 100, 0, 0},     {20, 255, 0, 255},
      {21, 0, 200, 0}, {24, 10, 255, 255}, {25, 255, 3, 255},   {26, 40, 0, 0},
      {27, 0, 40, 0},  {30, 0, 0, 0},      {30, 255, 255, 255}, {22, 100, 255, 255},
  };
  for (const Edge& e : edges) {
    const QRgb got =
        BlendPixel(e.mode, qRgb(e.below, e.below, e.below), qRgb(e.layer, e.layer, e.layer));
    EXPECT_EQ(qRed(got), e.want) << "mode " << e.mode << " " << e.below << "/" << e.layer;
  }
}

QImage Solid(QSize size, QRgb color, QImage::Format format = QImage::Format_RGB32) {
  QImage image(size, format);
  image.fill(color);
  return image;
}

TEST(BlendModes, AlphaAndOpacityMixTheResultIntoTheBackdrop) {
  // Normal at alpha 128: round((b*127 + s*128) / 255).
  QImage canvas = Solid({2, 2}, kBelow);
  BlendLayer(&canvas, Solid({2, 2}, qRgba(100, 220, 255, 128), QImage::Format_ARGB32), {0, 0}, 0,
             255);
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(150, 135, 192));

  // Opaque layer at opacity 51.
  canvas = Solid({2, 2}, kBelow);
  BlendLayer(&canvas, Solid({2, 2}, kLayer), {0, 0}, 0, 51);
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(180, 84, 153));

  // Multiply (78, 43, 128) mixed at alpha 128.
  canvas = Solid({2, 2}, kBelow);
  BlendLayer(&canvas, Solid({2, 2}, qRgba(100, 220, 255, 128), QImage::Format_ARGB32), {0, 0}, 4,
             255);
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(139, 46, 128));

  // Fully transparent or opacity 0 leave the backdrop alone.
  canvas = Solid({2, 2}, kBelow);
  BlendLayer(&canvas, Solid({2, 2}, qRgba(0, 0, 0, 0), QImage::Format_ARGB32), {0, 0}, 1, 255);
  BlendLayer(&canvas, Solid({2, 2}, kLayer), {0, 0}, 0, 0);
  EXPECT_EQ(canvas.pixel(0, 0), kBelow);
}

TEST(BlendModes, LayerIsClippedToTheCanvasAtItsOffset) {
  QImage canvas = Solid({4, 3}, qRgb(255, 255, 255));
  BlendLayer(&canvas, Solid({3, 3}, qRgb(0, 0, 0)), {2, -1}, 0, 255);
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(3, 1), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(3, 2), qRgb(255, 255, 255));  // the layer's last row is at y = 1
}

// The layer loop takes faster routes than BlendPixel (whole vectors, tables, skipped
// transparent runs); every route must still give the per-pixel formula mixed by alpha. The
// fixture meets every below/layer pair in the red and green channels, and its width leaves a
// part block at the end of each row.
TEST(BlendModes, LayerLoopAgreesWithThePixelFormulaForEveryPair) {
  constexpr int kWidth = 255, kHeight = 256, kLeft = 2;
  QImage below(kWidth + kLeft + 1, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < below.width(); ++x)
      below.setPixel(x, y, qRgb(x & 255, y, (x * 7 + y) & 255));
  }
  struct Variant {
    bool alpha;
    int opacity;
  };
  for (const Variant v :
       {Variant{false, 255}, Variant{false, 77}, Variant{true, 255}, Variant{true, 200}}) {
    QImage layer(kWidth, kHeight, v.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Whole rows of alpha 0 and 255 as well as every value in between.
        const int alpha = y < 8 ? 0 : (y < 16 ? 255 : (x * 3 + y) & 255);
        layer.setPixel(x, y,
                       qRgba(y, (x + kLeft) & 255, (x * 5 + y * 11) & 255, v.alpha ? alpha : 255));
      }
    }
    for (int mode = 0; mode < kLayerEffectCount; ++mode) {
      QImage canvas = below.copy();
      BlendLayer(&canvas, layer, {kLeft, 0}, mode, v.opacity);
      int wrong = 0;
      for (int y = 0; y < kHeight && wrong < 3; ++y) {
        for (int x = 0; x < below.width() && wrong < 3; ++x) {
          const QRgb b = below.pixel(x, y);
          QRgb want = b;
          if (x >= kLeft && x < kLeft + kWidth) {
            const QRgb s = layer.pixel(x - kLeft, y);
            const QRgb f = BlendPixel(mode, b, s);
            const int a = ((v.alpha ? qAlpha(s) : 255) * v.opacity + 127) / 255;
            auto mix = [a](int bc, int fc) { return (bc * (255 - a) + fc * a + 127) / 255; };
            want = qRgb(mix(qRed(b), qRed(f)), mix(qGreen(b), qGreen(f)), mix(qBlue(b), qBlue(f)));
          }
          const QRgb got = canvas.pixel(x, y);
          if (got != want) {
            ++wrong;
            ADD_FAILURE() << kLayerEffectNames[size_t(mode)] << " alpha " << v.alpha << " opacity "
                          << v.opacity << " at " << x << "," << y << ": got " << std::hex << got
                          << " want " << want;
          }
        }
      }
    }
  }
}

TEST(BlendModes, ColorModeWithDeepRedKeepsTheLightness) {
  // The filter layer's case: "Deep red" at full strength over gray 128 takes the red hue with
  // the gray's luminosity (0.3 r + 0.59 g + 0.11 b stays 128).
  const QRgb got = BlendPixel(kColorBlendMode, qRgb(128, 128, 128), qRgb(255, 0, 0));
  EXPECT_EQ(got, qRgb(255, 74, 74));
}

}  // namespace
}  // namespace velmora
