#include "funframe/blend_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace velmora {
namespace {

constexpr int kFirstWholePixelMode = 31;

inline int Div255(int v) { return (v + 127) / 255; }
inline int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int InterpolationTerm(int v) {
  return static_cast<int>(std::lround(64.0 - 64.0 * std::cos(v * M_PI / 255.0)));
}

// One channel of the separable modes 0..30.
int Channel(int mode, int b, int s) {
  switch (mode) {
    case 0:
      return s;
    case 1:
      return std::min(255, b + s);
    case 2:
      return std::abs(b - s);
    case 3:
      return s == 0 ? (b == 0 ? 0 : 255) : std::min(255, b * 255 / s);
    case 4:
      return Div255(b * s);
    case 5:
      return b | s;
    case 6:
      return b & s;
    case 7:
      return b ^ s;
    case 8:
      return std::max(b, s);
    case 9:
      return std::min(b, s);
    case 10:
      return (b + s) / 2;
    case 11:
      return 255 - Div255((255 - b) * (255 - s));
    case 12:
      return 255 - std::abs(255 - b - s);
    case 13:
      return b + s - Div255(2 * b * s);
    case 14:
      return b < 128 ? Div255(2 * b * s) : 255 - Div255(2 * (255 - b) * (255 - s));
    case 15:
      return s < 128 ? Div255(2 * b * s) : 255 - Div255(2 * (255 - b) * (255 - s));
    case 16: {
      const int m = Div255(b * s), k = 255 - Div255((255 - b) * (255 - s));
      return Div255((255 - b) * m + b * k);
    }
    case 17:
      return Div255(b * (255 - s) + s * s);
    case 18:
      return std::min(255, 2 * std::abs(b - s));
    case 19:
      return s == 0 ? 0 : std::max(0, 255 - (255 - b) * 255 / s);
    case 20:
      return b == 255 ? 255 : std::min(255, s * 255 / (255 - b));
    case 21:
      return b == 0 ? 0 : std::max(0, 255 - (255 - s) * 255 / b);
    case 22:
      if (b + s < 256) return s == 255 ? 255 : std::min(255, b * 128 / (255 - s));
      return b == 0 ? 0 : std::max(0, 255 - (255 - s) * 128 / b);
    case 23:
      if (b + s < 256) return b == 255 ? 255 : std::min(255, s * 128 / (255 - b));
      return s == 0 ? 0 : std::max(0, 255 - (255 - b) * 128 / s);
    case 24:
      return s == 255 ? 255 : std::min(255, b * b / (255 - s));
    case 25:
      return b == 255 ? 255 : std::min(255, s * s / (255 - b));
    case 26:
      return s == 0 ? 0 : std::max(0, 255 - (255 - b) * (255 - b) / s);
    case 27:
      return b == 0 ? 0 : std::max(0, 255 - (255 - s) * (255 - s) / b);
    case 28:
      return std::max(0, b + s - 255);
    case 29:
      return std::min(255, InterpolationTerm(b) + InterpolationTerm(s));
    case 30:
      return Clamp(b + 2 * s - 256);
    default:
      return s;
  }
}

// 256 x 256 answers per separable mode, built on first use: a lookup is cheaper than any of
// the divisions above, and every mode then runs through the same loop.
using ChannelTable = std::array<uint8_t, 256 * 256>;

const ChannelTable& TableOf(int mode) {
  static std::array<std::unique_ptr<ChannelTable>, kFirstWholePixelMode> tables;
  static std::array<std::once_flag, kFirstWholePixelMode> once;
  std::call_once(once[mode], [mode] {
    auto table = std::make_unique<ChannelTable>();
    for (int b = 0; b < 256; ++b) {
      for (int s = 0; s < 256; ++s) (*table)[b * 256 + s] = uint8_t(Clamp(Channel(mode, b, s)));
    }
    tables[mode] = std::move(table);
  });
  return *tables[mode];
}

// The W3C non-separable helpers on 0..255 reals.
struct Rgb {
  double r, g, b;
};
double Lum(const Rgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
Rgb ClipColor(Rgb c) {
  const double l = Lum(c);
  const double n = std::min({c.r, c.g, c.b}), x = std::max({c.r, c.g, c.b});
  if (n < 0) {
    const double f = l / (l - n);
    c = {l + (c.r - l) * f, l + (c.g - l) * f, l + (c.b - l) * f};
  }
  if (x > 255) {
    const double f = (255 - l) / (x - l);
    c = {l + (c.r - l) * f, l + (c.g - l) * f, l + (c.b - l) * f};
  }
  return c;
}
Rgb SetLum(Rgb c, double l) {
  const double d = l - Lum(c);
  return ClipColor({c.r + d, c.g + d, c.b + d});
}
double Sat(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
Rgb SetSat(Rgb c, double s) {
  double* ch[3] = {&c.r, &c.g, &c.b};
  std::sort(ch, ch + 3, [](double* x, double* y) { return *x < *y; });
  double &lo = *ch[0], &mid = *ch[1], &hi = *ch[2];
  if (hi > lo) {
    mid = (mid - lo) * s / (hi - lo);
    hi = s;
  } else {
    mid = hi = 0;
  }
  lo = 0;
  return c;
}

inline QRgb WholePixel(int mode, QRgb below, QRgb layer) {
  const int br = qRed(below), bg = qGreen(below), bb = qBlue(below);
  switch (mode) {
    case 31:
      return qRgb(qRed(layer), bg, bb);
    case 32:
      return qRgb(br, qGreen(layer), bb);
    case 33:
      return qRgb(br, bg, qBlue(layer));
    default:
      break;
  }
  const Rgb b{double(br), double(bg), double(bb)};
  const Rgb s{double(qRed(layer)), double(qGreen(layer)), double(qBlue(layer))};
  Rgb r;
  switch (mode) {
    case 34:
      r = SetLum(SetSat(s, Sat(b)), Lum(b));
      break;
    case 35:
      r = SetLum(SetSat(b, Sat(s)), Lum(b));
      break;
    case 36:
      r = SetLum(s, Lum(b));
      break;
    default:
      r = SetLum(b, Lum(s));
      break;
  }
  return qRgb(Clamp(int(std::lround(r.r))), Clamp(int(std::lround(r.g))),
              Clamp(int(std::lround(r.b))));
}

inline QRgb Mix(QRgb below, QRgb result, int a) {
  if (a >= 255) return result | 0xFF000000u;
  const int ia = 255 - a;
  return qRgb(Div255(qRed(below) * ia + qRed(result) * a),
              Div255(qGreen(below) * ia + qGreen(result) * a),
              Div255(qBlue(below) * ia + qBlue(result) * a));
}

template <typename F>
void Loop(QImage* canvas, const QImage& layer, QRect area, QPoint offset, int opacity,
          bool use_alpha, F f) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(canvas->scanLine(y));
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y()));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb src = s[x - offset.x()];
      const int a = use_alpha ? Div255(qAlpha(src) * opacity) : opacity;
      if (a == 0) continue;
      d[x] = Mix(d[x], f(d[x], src), a);
    }
  }
}

}  // namespace

QRgb BlendPixel(int mode, QRgb below, QRgb layer) {
  if (mode < 0 || mode >= 38) mode = 0;
  if (mode >= kFirstWholePixelMode) return WholePixel(mode, below, layer);
  const ChannelTable& t = TableOf(mode);
  return qRgb(t[qRed(below) * 256 + qRed(layer)], t[qGreen(below) * 256 + qGreen(layer)],
              t[qBlue(below) * 256 + qBlue(layer)]);
}

void BlendLayer(QImage* canvas, const QImage& layer_in, QPoint offset, int mode, int opacity) {
  if (!canvas || canvas->isNull() || layer_in.isNull() || opacity <= 0) return;
  if (canvas->format() != QImage::Format_RGB32) {
    *canvas = canvas->convertToFormat(QImage::Format_RGB32);
  }
  opacity = std::min(opacity, 255);
  const bool use_alpha = layer_in.hasAlphaChannel();
  const QImage layer =
      layer_in.format() == QImage::Format_ARGB32 || layer_in.format() == QImage::Format_RGB32
          ? layer_in
          : layer_in.convertToFormat(use_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const QRect area = canvas->rect() & QRect(offset, layer.size());
  if (area.isEmpty()) return;
  if (mode < 0 || mode >= 38) mode = 0;
  if (mode == 0) {
    Loop(canvas, layer, area, offset, opacity, use_alpha, [](QRgb, QRgb s) { return s; });
  } else if (mode < kFirstWholePixelMode) {
    const uint8_t* t = TableOf(mode).data();
    Loop(canvas, layer, area, offset, opacity, use_alpha, [t](QRgb b, QRgb s) {
      return qRgb(t[qRed(b) * 256 + qRed(s)], t[qGreen(b) * 256 + qGreen(s)],
                  t[qBlue(b) * 256 + qBlue(s)]);
    });
  } else {
    Loop(canvas, layer, area, offset, opacity, use_alpha,
         [mode](QRgb b, QRgb s) { return WholePixel(mode, b, s); });
  }
}

}  // namespace velmora
