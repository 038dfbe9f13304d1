/*
 * Tone adjustments on QImage: brightness, darkness, contrast, saturation, gamma on HSL lightness,
 * solarizing and horizontal speed streaks, each working in place on an opaque RGB32 picture.
 * Per-channel adjustments build a 256-entry table from their formula and look every channel up in
 * it. ApplyAdjustments leaves its source untouched; it folds brightness, contrast and saturation
 * into one pass over a copy, then applies gamma. AdjustmentLabels turns the slider values into the
 * numbers the labels show.
 */
#include "funframe/tone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/rounding.h"

namespace velmora {
namespace {

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Converts only when needed; any alpha is dropped.
void Opaque(QImage* image) {
  if (image->format() != QImage::Format_RGB32) {
    *image = image->convertToFormat(QImage::Format_RGB32);
  }
}

// Applies `f(r, g, b)` (changing them in place) to every pixel.
template <typename F>
void EachPixel(QImage* image, F f) {
  if (!image || image->isNull()) return;
  Opaque(image);
  for (int y = 0; y < image->height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(image->scanLine(y));
    for (int x = 0; x < image->width(); ++x) {
      int r = qRed(p[x]), g = qGreen(p[x]), b = qBlue(p[x]);
      f(r, g, b);
      p[x] = qRgb(r, g, b);
    }
  }
}

// Per-channel adjustments go through a 256-entry table.
template <typename F>
void EachChannel(QImage* image, F f) {
  int table[256];
  // Table entries are clamped because formulas such as Contrast can leave 0..255.
  for (int c = 0; c < 256; ++c) table[c] = ClampByte(f(c));
  EachPixel(image, [&](int& r, int& g, int& b) {
    r = table[r];
    g = table[g];
    b = table[b];
  });
}

// The adjustments of one channel (or pixel), unclamped where the header says "clamp".
int Brighten(int c, int a) { return c + a * (255 - c) / 255; }
// Example: Darken(200, 51) is 200 - 40 = 160, and an a of 255 gives 0.
int Darken(int c, int a) { return c - a * c / 255; }
int Contrast(int c, int a) {
  // A value moves away from 127 in proportion to its distance from it: Contrast(200, 255) is 200 +
  // 73 = 273, clamped later to 255, while 127 stays put.
  const int d = a * std::abs(127 - c) / 255;
  return c > 127 ? c + d : c - d;
}
void Saturate(int a, int& r, int& g, int& b) {
  // m is the integer mean. An a of 255 leaves the pixel unchanged, 0 turns it grey, and 510
  // doubles each channel's distance from the mean.
  const int m = (r + g + b) / 3;
  r = ClampByte(m + a * (r - m) / 255);
  g = ClampByte(m + a * (g - m) / 255);
  b = ClampByte(m + a * (b - m) / 255);
}

// Standard HSL with all three components in 0..1.
void RgbToHsl(double r, double g, double b, double* h, double* s, double* l) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *l = (mx + mn) / 2;
  // Grey pixels get hue and saturation 0.
  if (mx == mn) {
    *h = *s = 0;
    return;
  }
  const double d = mx - mn;
  *s = *l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  double hue;
  // When red is largest, adding 6 keeps the hue non-negative if blue exceeds green.
  if (mx == r)
    hue = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    hue = (b - r) / d + 2;
  else
    hue = (r - g) / d + 4;
  *h = hue / 6;
}

double HueToRgb(double p, double q, double t) {
  // t is wrapped into 0..1 only once, which is enough because HslToRgb shifts h by at most a
  // third.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

void HslToRgb(double h, double s, double l, double* r, double* g, double* b) {
  if (s == 0) {
    *r = *g = *b = l;
    return;
  }
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  *r = HueToRgb(p, q, h + 1.0 / 3);
  *g = HueToRgb(p, q, h);
  *b = HueToRgb(p, q, h - 1.0 / 3);
}

}  // namespace

void BrightenImage(QImage* image, int a) {
  EachChannel(image, [a](int c) { return Brighten(c, a); });
}

void DarkenImage(QImage* image, int a) {
  EachChannel(image, [a](int c) { return Darken(c, a); });
}

void SaturateImage(QImage* image, int a) {
  EachPixel(image, [a](int& r, int& g, int& b) { Saturate(a, r, g, b); });
}

void ContrastImage(QImage* image, int a) {
  EachChannel(image, [a](int c) { return Contrast(c, a); });
}

void GammaImage(QImage* image, int a) {
  // Lightness is raised to the power a / 100. At 100 it is unchanged; at 50 it is the square root,
  // so lightness 0.25 becomes 0.5.
  const float power = float(a) / 100.0f;
  EachPixel(image, [power](int& r, int& g, int& b) {
    double h, s, l;
    RgbToHsl(r / 255.0, g / 255.0, b / 255.0, &h, &s, &l);
    l = std::pow(float(l), power);
    double rr, gg, bb;
    HslToRgb(h, s, l, &rr, &gg, &bb);
    r = ClampByte(int(std::lround(rr * 255)));
    g = ClampByte(int(std::lround(gg * 255)));
    b = ClampByte(int(std::lround(bb * 255)));
  });
}

void SolarizeImage(QImage* image, int threshold) {
  EachPixel(image, [threshold](int& r, int& g, int& b) {
    // The integer mean of the three channels is compared; above the threshold each channel is
    // inverted.
    if ((r + g + b) / 3 > threshold) {
      r = 255 - r;
      g = 255 - g;
      b = 255 - b;
    }
  });
}

void SpeedImage(QImage* image, int a) {
  if (!image || image->isNull()) return;
  Opaque(image);
  // a becomes odd and at least 5: 8 gives 9, and 4 gives 5.
  if (a < 5) a = 5;
  a = (a / 2) * 2 + 1;
  const int h = a / 2;
  for (int y = 0; y < image->height(); ++y) {
    // f folds y % (a - 1) around h and never ends at 0, so x % f is defined. With a 9 and h 4, row
    // 6 gives f 2.
    int f = y % (a - 1);
    if (f > h) f = 2 * h - f;
    if (f == 0) f = a;
    // e runs from h to 2h with the row; row 6 with a 9 gives 6. The held colour is refreshed where
    // x % f is 0 or x % e is 1, which repeats runs of pixels.
    const int e = h + std::abs(h - (y % a));
    QRgb* p = reinterpret_cast<QRgb*>(image->scanLine(y));
    QRgb held = p[0];
    for (int x = 0; x < image->width(); ++x) {
      if (x % f == 0) held = p[x];
      if (x % e == 1) held = p[x];
      p[x] = held;
    }
  }
}

QImage ApplyAdjustments(const QImage& base, const ToneSettings& tone) {
  // A null base gives a null result.
  const QImage source = base.convertToFormat(QImage::Format_RGB32);
  if (source.isNull()) return source;
  // Brightness (or darkness) and contrast work channel by channel, so both become one table
  // built once per slider value; with saturation, everything up to gamma is one pass over the
  // picture instead of one pass (and one copy) per adjustment.
  uint8_t table[256];
  for (int c = 0; c < 256; ++c) {
    int v = c;
    // Darkening or brightening comes first, then contrast, each clamped.
    if (tone.brightness < 0) v = ClampByte(Darken(v, -tone.brightness));
    if (tone.brightness > 0) v = ClampByte(Brighten(v, tone.brightness));
    if (tone.contrast != 0) v = ClampByte(Contrast(v, tone.contrast));
    table[c] = uint8_t(v);
  }
  // Saturation 255 is the identity, so it is skipped.
  const bool saturate = tone.saturation != 255;
  // Without saturation a pixel's two 16-bit halves (blue and green, red and alpha) go through
  // a table of both channels at once: two lookups a pixel instead of three and no unpacking.
  std::vector<uint16_t> pairs;
  if (!saturate) {
    pairs.resize(65536);
    // Index i holds two bytes: the low byte goes through the table, and the high byte goes through
    // the table and is shifted back up.
    for (int i = 0; i < 65536; ++i)
      pairs[size_t(i)] = uint16_t(table[i & 255] | table[i >> 8] << 8);
  }
  QImage w(source.size(), QImage::Format_RGB32);
  for (int y = 0; y < w.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(w.scanLine(y));
    if (!saturate) {
      for (int x = 0; x < w.width(); ++x) {
        // The alpha byte also goes through the table, but the OR forces it to 0xFF.
        d[x] = 0xFF000000u | uint32_t(pairs[s[x] >> 16]) << 16 | pairs[s[x] & 0xFFFFu];
      }
      continue;
    }
    for (int x = 0; x < w.width(); ++x) {
      int r = qRed(s[x]), g = qGreen(s[x]), b = qBlue(s[x]);
      // Saturation is applied before the brightness and contrast table.
      Saturate(tone.saturation, r, g, b);
      d[x] = qRgb(table[r], table[g], table[b]);
    }
  }
  // Gamma runs last as a separate pass, and 100 skips it.
  if (tone.gamma != 100) GammaImage(&w, tone.gamma);
  return w;
}

ToneLabels AdjustmentLabels(const ToneSettings& tone, const QString& saturation_caption,
                            const QString& contrast_caption, const QString& brightness_caption,
                            const QString& gamma_caption) {
  ToneLabels labels;
  // Saturation 255 shows 0, and 511 shows 50.
  labels.saturation = QStringLiteral("%1: %2")
                          .arg(saturation_caption)
                          .arg(RoundHalfEven((tone.saturation - 255) / 5.12));
  // Contrast 255 shows 100.
  labels.contrast =
      QStringLiteral("%1: %2").arg(contrast_caption).arg(RoundHalfEven(tone.contrast / 2.55));
  // Brightness 100 shows 50.
  labels.brightness =
      QStringLiteral("%1: %2").arg(brightness_caption).arg(RoundHalfEven(tone.brightness / 2.0));
  // Shown with two decimals: gamma 75 shows 0.75.
  labels.gamma = QStringLiteral("%1: %2").arg(gamma_caption).arg(tone.gamma / 100.0, 0, 'f', 2);
  return labels;
}

}  // namespace velmora
