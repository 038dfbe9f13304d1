#pragma once

// The tone adjustments of the FX layer and the two photo FX the editor computes itself. All
// work on 24-bit pictures (Format_RGB32), channel values 0..255; "/" truncates toward zero.

#include <QImage>
#include <QString>

namespace velmora {

// c := clamp(c + a*(255-c)/255).
void BrightenImage(QImage* image, int amount);
// c := clamp(c - a*c/255).
void DarkenImage(QImage* image, int amount);
// m := (r+g+b)/3; c := clamp(m + a*(c-m)/255). 0 gives gray, 512 doubles the distance from gray.
void SaturateImage(QImage* image, int amount);
// d := a*|127-c|/255; c := clamp(c+d) above 127, clamp(c-d) otherwise. Negative a pulls to 127.
void ContrastImage(QImage* image, int amount);
// Lightness L of the HSL model raised to the power a/100; hue and saturation stay.
void GammaImage(QImage* image, int amount);
// Every channel inverted where the gray mean (r+g+b)/3 is above `threshold`.
void SolarizeImage(QImage* image, int threshold);
// Rows smeared into horizontal runs whose length rises and falls with the row.
void SpeedImage(QImage* image, int run);

// The tone sliders in the order they are applied, with their neutral values.
struct ToneSettings {
  int saturation = 255;  // 0..512
  int brightness = 0;    // -200..200
  int contrast = 0;      // -224..255
  int gamma = 100;       // 50..300
};

// `base` with the four adjustments in their fixed order (saturation, brightness or darkness,
// contrast, gamma); the result is opaque Format_RGB32.
QImage ApplyAdjustments(const QImage& base, const ToneSettings& tone);

// The value labels of the four sliders: "Saturation: -50", "Contrast: 100", "Brightness: -100",
// "Gamma: 1.00" (the captions are the caller's language texts).
struct ToneLabels {
  QString saturation, contrast, brightness, gamma;
};
ToneLabels AdjustmentLabels(const ToneSettings& tone, const QString& saturation_caption,
                            const QString& contrast_caption, const QString& brightness_caption,
                            const QString& gamma_caption);

}  // namespace velmora
