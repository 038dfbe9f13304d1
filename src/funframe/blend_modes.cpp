#include "funframe/blend_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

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

// The W3C non-separable helpers on 0..255 reals, written out without calls or sorting: these
// run per pixel.
struct Rgb {
  double r, g, b;
};
inline double Lum(const Rgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
// Written without data-dependent branches: on a grainy photo the channel order changes from
// pixel to pixel, and mispredicted branches would cost more than the arithmetic.
inline Rgb ClipColor(Rgb c) {
  const double l = Lum(c);
  const double n = std::min(c.r, std::min(c.g, c.b)), x = std::max(c.r, std::max(c.g, c.b));
  const double f1 = n < 0 ? l / (l - n) : 1.0;
  c = {l + (c.r - l) * f1, l + (c.g - l) * f1, l + (c.b - l) * f1};
  const double f2 = x > 255 ? (255 - l) / (x - l) : 1.0;
  return {l + (c.r - l) * f2, l + (c.g - l) * f2, l + (c.b - l) * f2};
}
inline Rgb SetLum(Rgb c, double l) {
  const double d = l - Lum(c);
  return ClipColor({c.r + d, c.g + d, c.b + d});
}
inline double Sat(const Rgb& c) {
  return std::max(c.r, std::max(c.g, c.b)) - std::min(c.r, std::min(c.g, c.b));
}
// The highest channel becomes s, the lowest 0, the middle one in proportion; channels tied
// with the highest or lowest follow it, as the ordered definition gives them.
inline Rgb SetSat(Rgb c, double s) {
  const double lo = std::min(c.r, std::min(c.g, c.b)), hi = std::max(c.r, std::max(c.g, c.b));
  const double f = hi > lo ? s / (hi - lo) : 0.0;
  return {(c.r - lo) * f, (c.g - lo) * f, (c.b - lo) * f};
}
inline int Round255(double v) { return int(std::clamp(v, 0.0, 255.0) + 0.5); }

// The same four modes on four pixels at once (GCC vector extensions, single precision): the
// per-pixel divisions and selections then cost a quarter. Lanes whose division is not used
// may divide by zero; their result is never selected.
using V4 = float __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));
struct V3 {
  V4 r, g, b;
};
inline V4 Splat(float v) { return V4{v, v, v, v}; }
inline V4 VMin(V4 a, V4 b) { return a < b ? a : b; }
inline V4 VMax(V4 a, V4 b) { return a > b ? a : b; }
inline V4 VLum(const V3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
inline V3 VClipColor(V3 c) {
  const V4 l = VLum(c);
  const V4 n = VMin(c.r, VMin(c.g, c.b)), x = VMax(c.r, VMax(c.g, c.b));
  const V4 one = Splat(1.0f);
  const V4 f1 = n < Splat(0.0f) ? l / (l - n) : one;
  c = {l + (c.r - l) * f1, l + (c.g - l) * f1, l + (c.b - l) * f1};
  const V4 f2 = x > Splat(255.0f) ? (Splat(255.0f) - l) / (x - l) : one;
  return {l + (c.r - l) * f2, l + (c.g - l) * f2, l + (c.b - l) * f2};
}
inline V3 VSetLum(V3 c, V4 l) {
  const V4 d = l - VLum(c);
  return VClipColor({c.r + d, c.g + d, c.b + d});
}
inline V4 VSat(const V3& c) { return VMax(c.r, VMax(c.g, c.b)) - VMin(c.r, VMin(c.g, c.b)); }
inline V3 VSetSat(V3 c, V4 s) {
  const V4 lo = VMin(c.r, VMin(c.g, c.b)), hi = VMax(c.r, VMax(c.g, c.b));
  const V4 f = hi > lo ? s / (hi - lo) : Splat(0.0f);
  return {(c.r - lo) * f, (c.g - lo) * f, (c.b - lo) * f};
}
inline V4i VRound(V4 v) {
  return __builtin_convertvector(VMin(VMax(v, Splat(0.0f)), Splat(255.0f)) + 0.5f, V4i);
}
inline V3 Unpack(const QRgb* p) {
  V3 c;
  for (int i = 0; i < 4; ++i) {
    c.r[i] = float(qRed(p[i]));
    c.g[i] = float(qGreen(p[i]));
    c.b[i] = float(qBlue(p[i]));
  }
  return c;
}

template <int kMode>
inline void HslBlock(const QRgb* below, const QRgb* layer, QRgb* out) {
  const V3 b = Unpack(below), s = Unpack(layer);
  V3 r;
  if constexpr (kMode == 34) r = VSetLum(VSetSat(s, VSat(b)), VLum(b));
  if constexpr (kMode == 35) r = VSetLum(VSetSat(b, VSat(s)), VLum(b));
  if constexpr (kMode == 36) r = VSetLum(s, VLum(b));
  if constexpr (kMode == 37) r = VSetLum(b, VLum(s));
  const V4i rr = VRound(r.r), gg = VRound(r.g), bb = VRound(r.b);
  for (int i = 0; i < 4; ++i) out[i] = qRgb(rr[i], gg[i], bb[i]);
}

template <int kMode>
inline QRgb HslPixel(QRgb below, QRgb layer) {
  const QRgb b[4] = {below, below, below, below}, s[4] = {layer, layer, layer, layer};
  QRgb out[4];
  HslBlock<kMode>(b, s, out);
  return out[0];
}

template <int kMode>
inline QRgb WholePixelOf(QRgb below, QRgb layer) {
  const int br = qRed(below), bg = qGreen(below), bb = qBlue(below);
  if constexpr (kMode == 31) return qRgb(qRed(layer), bg, bb);
  if constexpr (kMode == 32) return qRgb(br, qGreen(layer), bb);
  if constexpr (kMode == 33) return qRgb(br, bg, qBlue(layer));
  return HslPixel<kMode>(below, layer);
}

inline QRgb WholePixel(int mode, QRgb below, QRgb layer) {
  switch (mode) {
    case 31:
      return WholePixelOf<31>(below, layer);
    case 32:
      return WholePixelOf<32>(below, layer);
    case 33:
      return WholePixelOf<33>(below, layer);
    case 34:
      return WholePixelOf<34>(below, layer);
    case 35:
      return WholePixelOf<35>(below, layer);
    case 36:
      return WholePixelOf<36>(below, layer);
    default:
      return WholePixelOf<37>(below, layer);
  }
}

// round((b * (255 - a) + f * a) / 255) per channel, red and blue together in one word (each
// 16-bit lane stays below 65536, so the lanes never carry into each other).
inline QRgb Mix(QRgb below, QRgb result, int a) {
  if (a >= 255) return result | 0xFF000000u;
  const uint32_t ia = 255 - uint32_t(a), ua = uint32_t(a);
  uint32_t rb = (below & 0x00FF00FFu) * ia + (result & 0x00FF00FFu) * ua + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = ((below >> 8) & 0xFFu) * ia + ((result >> 8) & 0xFFu) * ua + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xFFu;
  return 0xFF000000u | rb | (g << 8);
}

template <bool kUseAlpha, typename F>
void LoopAs(QImage* canvas, const QImage& layer, QRect area, QPoint offset, int opacity, F f) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(canvas->scanLine(y)) + area.left();
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) +
                    area.left() - offset.x();
    const int n = area.width();
    for (int x = 0; x < n; ++x) {
      const QRgb src = s[x];
      const int a = kUseAlpha ? Div255(qAlpha(src) * opacity) : opacity;
      if (a == 0) continue;
      d[x] = Mix(d[x], f(d[x], src), a);
    }
  }
}

template <typename F>
void Loop(QImage* canvas, const QImage& layer, QRect area, QPoint offset, int opacity,
          bool use_alpha, F f) {
  if (use_alpha) {
    LoopAs<true>(canvas, layer, area, offset, opacity, f);
  } else {
    LoopAs<false>(canvas, layer, area, offset, opacity, f);
  }
}

// The loop of the hue, saturation, colour and luminosity modes: four pixels a step.
template <int kMode>
void HslLoop(QImage* canvas, const QImage& layer, QRect area, QPoint offset, int opacity,
             bool use_alpha) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(canvas->scanLine(y)) + area.left();
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) +
                    area.left() - offset.x();
    const int n = area.width();
    for (int x = 0; x < n; x += 4) {
      const int count = std::min(4, n - x);
      QRgb below[4], above[4], result[4];
      for (int i = 0; i < 4; ++i) {
        below[i] = d[x + std::min(i, count - 1)];
        above[i] = s[x + std::min(i, count - 1)];
      }
      HslBlock<kMode>(below, above, result);
      for (int i = 0; i < count; ++i) {
        const int a = use_alpha ? Div255(qAlpha(above[i]) * opacity) : opacity;
        if (a != 0) d[x + i] = Mix(below[i], result[i], a);
      }
    }
  }
}

// The one colour of `layer` inside `area`, when it has only one (the filter layer's fill).
bool SingleColour(const QImage& layer, QRect area, QPoint offset, QRgb* colour) {
  const QRgb first = layer.pixel(area.topLeft() - offset);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) +
                    area.left() - offset.x();
    for (int x = 0; x < area.width(); ++x) {
      if (s[x] != first) return false;
    }
  }
  *colour = first;
  return true;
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
  if (mode == 0 && !use_alpha && opacity == 255) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      std::memcpy(reinterpret_cast<QRgb*>(canvas->scanLine(y)) + area.left(),
                  reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) + area.left() -
                      offset.x(),
                  size_t(area.width()) * sizeof(QRgb));
    }
  } else if (mode == 0) {
    Loop(canvas, layer, area, offset, opacity, use_alpha, [](QRgb, QRgb s) { return s; });
  } else if (mode < kFirstWholePixelMode) {
    const uint8_t* t = TableOf(mode).data();
    Loop(canvas, layer, area, offset, opacity, use_alpha, [t](QRgb b, QRgb s) {
      return qRgb(t[qRed(b) * 256 + qRed(s)], t[qGreen(b) * 256 + qGreen(s)],
                  t[qBlue(b) * 256 + qBlue(s)]);
    });
  } else if (QRgb colour; mode == 36 && SingleColour(layer, area, offset, &colour)) {
    // A plain colour in "Color" mode depends only on the backdrop's luminosity, which takes
    // 25501 values (0.3 r + 0.59 g + 0.11 b in hundredths): one table, then a lookup a pixel.
    std::vector<QRgb> by_lum(25501);
    const Rgb s{double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
    for (int l = 0; l <= 25500; ++l) {
      const Rgb r = SetLum(s, l / 100.0);
      by_lum[size_t(l)] = qRgb(Round255(r.r), Round255(r.g), Round255(r.b));
    }
    const QRgb* table = by_lum.data();
    Loop(canvas, layer, area, offset, opacity, use_alpha,
         [table](QRgb b, QRgb) { return table[30 * qRed(b) + 59 * qGreen(b) + 11 * qBlue(b)]; });
  } else {
    // One loop per mode, so the per-pixel code has no switch in it.
    switch (mode) {
      case 31:
        Loop(canvas, layer, area, offset, opacity, use_alpha, WholePixelOf<31>);
        break;
      case 32:
        Loop(canvas, layer, area, offset, opacity, use_alpha, WholePixelOf<32>);
        break;
      case 33:
        Loop(canvas, layer, area, offset, opacity, use_alpha, WholePixelOf<33>);
        break;
      case 34:
        HslLoop<34>(canvas, layer, area, offset, opacity, use_alpha);
        break;
      case 35:
        HslLoop<35>(canvas, layer, area, offset, opacity, use_alpha);
        break;
      case 36:
        HslLoop<36>(canvas, layer, area, offset, opacity, use_alpha);
        break;
      default:
        HslLoop<37>(canvas, layer, area, offset, opacity, use_alpha);
        break;
    }
  }
}

}  // namespace velmora
