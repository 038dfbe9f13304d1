/*
 * Pins down the tone functions. It checks ApplyAdjustments at the edges of its saturation,
 * brightness, contrast and gamma ranges, and the wording of the slider labels. It also runs
 * solarize and speed on small rows. Finally it checks that the single-pass ApplyAdjustments equals
 * SaturateImage, DarkenImage or BrightenImage, ContrastImage and GammaImage run in turn.
 */
#include "funframe/tone.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds a one-row RGB image from the given pixels, left to right.
QImage Row(std::initializer_list<QRgb> pixels) {
  QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
  int x = 0;
  for (QRgb p : pixels) image.setPixel(x++, 0, p);
  return image;
}

int Red(const QImage& image, int x) { return qRed(image.pixel(x, 0)); }

TEST(Tone, EdgeValuesOfTheFourAdjustments) {
  struct Case {
    const char* name;
    ToneSettings tone;
    int in, out;
  };
  // Each ToneSettings reads saturation, brightness, contrast, gamma. 255, 0, 0, 100 are the
  // neutral values, since the in-turn test below skips each step at them.
  const Case cases[] = {
      {"brightness -200 on 255", {255, -200, 0, 100}, 255, 55},
      {"brightness -200 on 100", {255, -200, 0, 100}, 100, 22},
      {"brightness 200 on 55", {255, 200, 0, 100}, 55, 211},
      {"contrast 255 on 200", {255, 0, 255, 100}, 200, 255},
      {"contrast 255 on 50", {255, 0, 255, 100}, 50, 0},
      {"contrast -224 on 200", {255, 0, -224, 100}, 200, 136},
      {"contrast -224 on 50", {255, 0, -224, 100}, 50, 117},
      {"gamma 100 leaves a gray alone", {255, 0, 0, 100}, 77, 77},
      {"gamma 50 brightens gray", {255, 0, 0, 50}, 64, 128},
  };
  for (const Case& c : cases) {
    const QImage out = ApplyAdjustments(Row({qRgb(c.in, c.in, c.in)}), c.tone);
    EXPECT_EQ(Red(out, 0), c.out) << c.name;
  }
}

TEST(Tone, SaturationZeroIsGrayAndGammaKeepsHue) {
  const QImage colour = Row({qRgb(200, 50, 20)});
  QImage gray = ApplyAdjustments(colour, {0, 0, 0, 100});
  // 90 is the mean of 200, 50 and 20, the gray that the clamping comment below starts from.
  EXPECT_EQ(gray.pixel(0, 0), qRgb(90, 90, 90));
  QImage doubled = ApplyAdjustments(colour, {512, 0, 0, 100});
  EXPECT_EQ(doubled.pixel(0, 0), qRgb(255, 10, 0));  // 90 + 512*110/255 clamps; 90 - 160 clamps

  // Gamma changes only the lightness: the HSL hue of the result is the input's.
  QImage darker = ApplyAdjustments(colour, {255, 0, 0, 300});
  const QColor before = QColor(colour.pixel(0, 0)), after = QColor(darker.pixel(0, 0));
  EXPECT_NEAR(before.hslHueF(), after.hslHueF(), 0.01);
  EXPECT_LT(after.lightnessF(), before.lightnessF());
}

TEST(Tone, LabelsShowTheRoundedValues) {
  // Settings are in the same order as above. Saturation 0 and 512 read -50 and 50, while
  // brightness and contrast at their ends read -100 and 100 (contrast -224 reads -88). Gamma reads
  // as the value over 100 with two decimals.
  ToneLabels l =
      AdjustmentLabels({0, -200, -224, 300}, "Saturation", "Contrast", "Brightness", "Gamma");
  EXPECT_EQ(l.saturation, "Saturation: -50");
  EXPECT_EQ(l.contrast, "Contrast: -88");
  EXPECT_EQ(l.brightness, "Brightness: -100");
  EXPECT_EQ(l.gamma, "Gamma: 3.00");
  l = AdjustmentLabels({512, 200, 255, 50}, "S", "C", "B", "G");
  EXPECT_EQ(l.saturation, "S: 50");
  EXPECT_EQ(l.contrast, "C: 100");
  EXPECT_EQ(l.brightness, "B: 100");
  EXPECT_EQ(l.gamma, "G: 0.50");
  // A default ToneSettings reads as neutral: saturation 0 and gamma 1.00.
  l = AdjustmentLabels({}, "S", "C", "B", "G");
  EXPECT_EQ(l.gamma, "G: 1.00");
  EXPECT_EQ(l.saturation, "S: 0");
}

TEST(Tone, SolarizeInvertsOnlyAboveTheThreshold) {
  QImage image = Row({qRgb(10, 10, 10), qRgb(12, 10, 10), qRgb(200, 100, 0)});
  // With threshold 10, a pixel whose integer channel mean is above 10 has every channel inverted
  // to 255 - v, so (200, 100, 0) becomes (55, 155, 255).
  SolarizeImage(&image, 10);
  EXPECT_EQ(image.pixel(0, 0), qRgb(10, 10, 10));    // mean 10 stays
  EXPECT_EQ(image.pixel(1, 0), qRgb(12, 10, 10));    // mean (32 div 3) = 10 stays
  EXPECT_EQ(image.pixel(2, 0), qRgb(55, 155, 255));  // mean 100 inverted
}

TEST(Tone, SpeedSmearsRowsIntoRuns) {
  // Run 11 (10 made odd): h = 5. Row 0: f = 0 -> 11, e = 10; held changes at x = 0, 11 (x mod
  // 11 = 0) and at x mod 10 = 1 (1, 11, 21).
  QImage image(25, 2, QImage::Format_RGB32);
  for (int x = 0; x < 25; ++x) {
    image.setPixel(x, 0, qRgb(x, 0, 0));
    image.setPixel(x, 1, qRgb(x, 0, 0));
  }
  SpeedImage(&image, 10);
  const int want0[25] = {0,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  11, 11,
                         11, 11, 11, 11, 11, 11, 11, 11, 21, 22, 22, 22};
  for (int x = 0; x < 25; ++x) EXPECT_EQ(qRed(image.pixel(x, 0)), want0[x]) << "x " << x;
  // Row 1: f = 1, so every pixel is taken: the row stays as it was.
  for (int x = 0; x < 25; ++x) EXPECT_EQ(qRed(image.pixel(x, 1)), x);
}

// ApplyAdjustments runs brightness and contrast as one table in the same pass as saturation;
// the result must be the four adjustments applied one after the other, each clamping.
TEST(Tone, OnePassEqualsTheAdjustmentsInTurn) {
  // Row 0 is a gray ramp covering every level, and row 1 mixes channels so saturation has colour
  // to act on.
  QImage fixture(256, 2, QImage::Format_RGB32);
  for (int x = 0; x < 256; ++x) {
    fixture.setPixel(x, 0, qRgb(x, x, x));
    fixture.setPixel(x, 1, qRgb(x, 255 - x, (x * 7) & 255));
  }
  const ToneSettings cases[] = {
      {255, 0, 0, 100},      {255, 200, 0, 100}, {255, -200, 0, 100},  {255, 90, 255, 100},
      {255, -70, -224, 100}, {0, 40, 100, 100},  {512, -20, 180, 100}, {300, 150, -100, 170},
  };
  // Runs the steps in the order the one-pass version must match: saturation, brightness, contrast,
  // gamma, each skipped at its neutral value.
  for (const ToneSettings& t : cases) {
    QImage want = fixture.copy();
    if (t.saturation != 255) SaturateImage(&want, t.saturation);
    if (t.brightness < 0) DarkenImage(&want, -t.brightness);
    if (t.brightness > 0) BrightenImage(&want, t.brightness);
    if (t.contrast != 0) ContrastImage(&want, t.contrast);
    if (t.gamma != 100) GammaImage(&want, t.gamma);
    EXPECT_EQ(ApplyAdjustments(fixture, t), want)
        << t.saturation << " " << t.brightness << " " << t.contrast << " " << t.gamma;
  }
}

}  // namespace
}  // namespace velmora
