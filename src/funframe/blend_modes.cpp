#include "funframe/blend_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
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
  V4i v;
  std::memcpy(&v, p, sizeof v);
  const V4i byte = {255, 255, 255, 255};
  return {__builtin_convertvector((v >> 16) & byte, V4),
          __builtin_convertvector((v >> 8) & byte, V4), __builtin_convertvector(v & byte, V4)};
}

template <int kMode>
__attribute__((always_inline)) inline void HslBlock(const QRgb* below, const QRgb* layer,
                                                    QRgb* out) {
  const V3 b = Unpack(below), s = Unpack(layer);
  V3 r;
  if constexpr (kMode == 34) r = VSetLum(VSetSat(s, VSat(b)), VLum(b));
  if constexpr (kMode == 35) r = VSetLum(VSetSat(b, VSat(s)), VLum(b));
  if constexpr (kMode == 36) r = VSetLum(s, VLum(b));
  if constexpr (kMode == 37) r = VSetLum(b, VLum(s));
  const V4i rr = VRound(r.r), gg = VRound(r.g), bb = VRound(r.b);
  const V4i packed = (rr << 16) | (gg << 8) | bb | int32_t(0xFF000000u);
  std::memcpy(out, &packed, sizeof packed);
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

// The per-pixel loops below run on SSE2-sized vectors (GCC/Clang vector extensions): two
// pixels' eight channels in 16-bit lanes, where b * (255 - a) + f * a + 128 cannot overflow.
// At -O2 the compiler does not vectorise loops whose length it does not know, and 16-byte
// vectors are the widest it lowers well without AVX.
using V = uint16_t __attribute__((vector_size(16)));
using Signed = int16_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// Two pixels' channels (B, G, R, A in memory) widened to 16 bits.
inline V Widen(const void* two_pixels) {
  Bytes8 v;
  std::memcpy(&v, two_pixels, sizeof v);
  return __builtin_convertvector(v, V);
}
// Four pixels from two halves whose lanes are 0..255 (the mask lets GCC use packuswb).
inline void Narrow(V lo, V hi, QRgb* out) {
  const V byte = V{} + 255;
  const Bytes16 v = __builtin_shufflevector(Bytes16(lo & byte), Bytes16(hi & byte), 0, 2, 4, 6, 8,
                                            10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  std::memcpy(out, &v, sizeof v);
}
inline V Div255(V v) {  // (v + 127) / 255 for v <= 65280
  v += 128;
  return (v + (v >> 8)) >> 8;
}
// Channel values and their sums stay below 32768, so signed comparisons serve: SSE2 has them
// (and the signed minimum and maximum), not the unsigned ones.
inline V Less(V a, V b) { return V(Signed(a) < Signed(b)); }  // all ones where a < b
inline V Select(V mask, V a, V b) { return (a & mask) | (b & ~mask); }
inline V Min(V a, V b) { return V(Signed(a) < Signed(b) ? Signed(a) : Signed(b)); }
inline V Max(V a, V b) { return V(Signed(a) > Signed(b) ? Signed(a) : Signed(b)); }

// d := mix(d, f, a) for `n` pixels, a = round(alpha * opacity / 255) with the alpha of `layer`
// (or `opacity` when `use_alpha` is false). `f(b, s, x)` gives the mode's result for the two
// pixels from x on, with b and s their channels.
template <typename F>
void MixRow(QRgb* d, const QRgb* layer, int n, int opacity, bool use_alpha, F f) {
  const V op = V{} + uint16_t(opacity);
  const bool plain = !use_alpha && opacity == 255;
  auto step = [&](QRgb * dd, const QRgb* ss, int x) __attribute__((always_inline)) {
    V a_lo = op, a_hi = op;
    if (use_alpha) {
      uint64_t two[2];
      std::memcpy(two, ss, sizeof two);
      // Transparent runs (a frame's window) skip the arithmetic.
      if (((two[0] | two[1]) & 0xFF000000FF000000u) == 0) return;
      const V alpha_lo = Widen(ss), alpha_hi = Widen(ss + 2);
      // Each pixel's alpha (lanes 3 and 7) into all four of its lanes.
      const V spread_lo = __builtin_shufflevector(alpha_lo, alpha_lo, 3, 3, 3, 3, 7, 7, 7, 7);
      const V spread_hi = __builtin_shufflevector(alpha_hi, alpha_hi, 3, 3, 3, 3, 7, 7, 7, 7);
      a_lo = Div255(spread_lo * op);
      a_hi = Div255(spread_hi * op);
    }
    const V b_lo = Widen(dd), b_hi = Widen(dd + 2);
    V r_lo = f(b_lo, Widen(ss), x), r_hi = f(b_hi, Widen(ss + 2), x + 2);
    if (!plain) {
      r_lo = Div255(b_lo * (255 - a_lo) + r_lo * a_lo);
      r_hi = Div255(b_hi * (255 - a_hi) + r_hi * a_hi);
    }
    const V opaque = {0, 0, 0, 255, 0, 0, 0, 255};
    Narrow(r_lo | opaque, r_hi | opaque, dd);
  };
  int x = 0;
  for (; x + 4 <= n; x += 4) step(d + x, layer + x, x);
  if (x < n) {
    // The last one to three pixels, padded to a block.
    QRgb below[4] = {}, above[4] = {};
    std::copy(d + x, d + n, below);
    std::copy(layer + x, layer + n, above);
    step(below, above, x);
    std::copy(below, below + (n - x), d + x);
  }
}

// Every mode's loop. `f(b, s, x)` as for MixRow; a mode that works pixel by pixel (`row`
// given) first writes its results for the row into a buffer that `f` then reads.
template <typename F, typename Row = std::nullptr_t>
void Composite(QImage* canvas, const QImage& layer, QRect area, QPoint offset, int opacity,
               bool use_alpha, F f, Row row = nullptr) {
  const int n = area.width();
  std::vector<QRgb> result(size_t(n) + 4);
  QRgb* buffer = result.data();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(canvas->scanLine(y)) + area.left();
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) +
                    area.left() - offset.x();
    if constexpr (std::is_same_v<Row, std::nullptr_t>) {
      MixRow(d, s, n, opacity, use_alpha, f);
    } else {
      row(d, s, buffer, n);
      MixRow(d, s, n, opacity, use_alpha, [buffer](V, V, int x) { return Widen(buffer + x); });
    }
  }
}

// The separable modes written on whole vectors, for the ones without a division: these are
// faster than the table. Each must give what Channel() gives.

// (2 * v + 127) / 255 for v = b * s, without 2 * v overflowing 16 bits: with w = v + 63 =
// 255 q + r the quotient is 2 q, plus one when 2 r + 1 reaches 255.
inline V Div255Twice(V v) {
  const V w = v + 63, q = (w + 1 + (w >> 8)) >> 8, r = w - 255 * q;
  return 2 * q + (Less(V{} + 126, r) & 1);
}
template <int kMode>
struct VectorOf {
  V operator()(V b, V s, int) const;
};
template <int kMode>
inline V VectorOf<kMode>::operator()(V b, V s, int) const {
  const V k255 = V{} + 255;
  if constexpr (kMode == 0) return s;
  if constexpr (kMode == 1) return Min(b + s, k255);
  if constexpr (kMode == 2) return Max(b, s) - Min(b, s);
  if constexpr (kMode == 4) return Div255(b * s);
  if constexpr (kMode == 5) return b | s;
  if constexpr (kMode == 6) return b & s;
  if constexpr (kMode == 7) return b ^ s;
  if constexpr (kMode == 8) return Max(b, s);
  if constexpr (kMode == 9) return Min(b, s);
  if constexpr (kMode == 10) return (b + s) >> 1;
  if constexpr (kMode == 11) return 255 - Div255((255 - b) * (255 - s));
  if constexpr (kMode == 12) {
    const V t = b + s;
    return 255 - (Max(t, k255) - Min(t, k255));
  }
  if constexpr (kMode == 13) return b + s - Div255Twice(b * s);
  if constexpr (kMode == 14 || kMode == 15) {
    // Multiply or screen at double strength, chosen by the backdrop (overlay) or the layer.
    const V low = Less(kMode == 14 ? b : s, V{} + 128);
    const V v = Div255Twice(Select(low, b, 255 - b) * Select(low, s, 255 - s));
    return Select(low, v, 255 - v);
  }
  if constexpr (kMode == 16) {
    const V m = Div255(b * s), k = 255 - Div255((255 - b) * (255 - s));
    return Div255((255 - b) * m + b * k);
  }
  if constexpr (kMode == 17) return Div255(b * (255 - s) + s * s);
  if constexpr (kMode == 18) return Min(2 * (Max(b, s) - Min(b, s)), k255);
  if constexpr (kMode == 28) return Max(b + s, k255) - 255;
  if constexpr (kMode == 30) return Min(Max(b + 2 * s, V{} + 256) - 256, k255);
  if constexpr (kMode >= 31 && kMode <= 33) {
    // The one channel the layer gives (pixels are B, G, R, A in memory).
    constexpr uint16_t c0 = kMode == 33 ? 0xFFFF : 0, c1 = kMode == 32 ? 0xFFFF : 0,
                       c2 = kMode == 31 ? 0xFFFF : 0;
    constexpr V kFromLayer = {c0, c1, c2, 0, c0, c1, c2, 0};
    return Select(kFromLayer, s, b);
  }
  return s;
}

// f of the hue, saturation, colour and luminosity modes for a run, four pixels a step.
template <int kMode>
void HslRow(const QRgb* below, const QRgb* layer, QRgb* out, int n) {
  int x = 0;
  for (; x + 4 <= n; x += 4) HslBlock<kMode>(below + x, layer + x, out + x);
  if (x < n) {
    QRgb b[4] = {}, s[4] = {}, r[4];
    std::copy(below + x, below + n, b);
    std::copy(layer + x, layer + n, s);
    HslBlock<kMode>(b, s, r);
    std::copy(r, r + (n - x), out + x);
  }
}

// The one colour of `layer` inside `area`, when it has only one (the filter layer's fill).
bool SingleColour(const QImage& layer, QRect area, QPoint offset, QRgb* colour) {
  const size_t row_bytes = size_t(area.width()) * sizeof(QRgb);
  const QRgb* first_row = nullptr;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y - offset.y())) +
                    area.left() - offset.x();
    if (!first_row) {
      first_row = s;
      if (!std::all_of(s, s + area.width(), [s](QRgb p) { return p == s[0]; })) return false;
    } else if (std::memcmp(s, first_row, row_bytes) != 0) {
      return false;
    }
  }
  *colour = first_row[0];
  return true;
}

// f of "Color" with a plain colour, from a table by the backdrop's luminosity in hundredths
// (30 r + 59 g + 11 b), which is worked out on the vector: the weighted channels of each
// pixel summed across its four lanes.
struct ColourByLuminosity {
  const QRgb* table;
  V operator()(V b, V, int) const {
    const V weights = {11, 59, 30, 0, 11, 59, 30, 0};  // B, G, R, A
    V l = b * weights;
    l += __builtin_shufflevector(l, l, 1, 0, 3, 2, 5, 4, 7, 6);
    l += __builtin_shufflevector(l, l, 2, 3, 0, 1, 6, 7, 4, 5);
    const QRgb two[2] = {table[l[0]], table[l[4]]};
    return Widen(two);
  }
};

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
  } else if (mode <= 33) {
    // Separable modes: on whole vectors where written so, else through the mode's table.
    auto vector = [&](auto f) { Composite(canvas, layer, area, offset, opacity, use_alpha, f); };
    switch (mode) {
      // clang-format off
      case 0: vector(VectorOf<0>{}); break;
      case 1: vector(VectorOf<1>{}); break;
      case 2: vector(VectorOf<2>{}); break;
      case 4: vector(VectorOf<4>{}); break;
      case 5: vector(VectorOf<5>{}); break;
      case 6: vector(VectorOf<6>{}); break;
      case 7: vector(VectorOf<7>{}); break;
      case 8: vector(VectorOf<8>{}); break;
      case 9: vector(VectorOf<9>{}); break;
      case 10: vector(VectorOf<10>{}); break;
      case 11: vector(VectorOf<11>{}); break;
      case 12: vector(VectorOf<12>{}); break;
      case 13: vector(VectorOf<13>{}); break;
      case 14: vector(VectorOf<14>{}); break;
      case 15: vector(VectorOf<15>{}); break;
      case 16: vector(VectorOf<16>{}); break;
      case 17: vector(VectorOf<17>{}); break;
      case 18: vector(VectorOf<18>{}); break;
      case 28: vector(VectorOf<28>{}); break;
      case 30: vector(VectorOf<30>{}); break;
      case 31: vector(VectorOf<31>{}); break;
      case 32: vector(VectorOf<32>{}); break;
      case 33: vector(VectorOf<33>{}); break;
      // clang-format on
      default: {
        const uint8_t* t = TableOf(mode).data();
        Composite(canvas, layer, area, offset, opacity, use_alpha, nullptr,
                  [t](const QRgb* b, const QRgb* s, QRgb* out, int n) {
                    for (int x = 0; x < n; ++x) {
                      out[x] = qRgb(t[qRed(b[x]) * 256 + qRed(s[x])],
                                    t[qGreen(b[x]) * 256 + qGreen(s[x])],
                                    t[qBlue(b[x]) * 256 + qBlue(s[x])]);
                    }
                  });
      }
    }
  } else if (QRgb colour; mode == 36 && SingleColour(layer, area, offset, &colour)) {
    // A plain colour in "Color" mode depends only on the backdrop's luminosity, which takes
    // 25501 values (0.3 r + 0.59 g + 0.11 b in hundredths): one table, then a lookup a pixel.
    // The filter layer keeps its colour while its strength slider moves: the table of the
    // last colour is kept (per thread, so no lock is needed).
    thread_local std::vector<QRgb> by_lum;
    thread_local QRgb by_lum_colour = 0;
    if (by_lum.empty() || by_lum_colour != (colour | 0xFF000000u)) {
      by_lum.resize(25501);
      const Rgb s{double(qRed(colour)), double(qGreen(colour)), double(qBlue(colour))};
      for (int l = 0; l <= 25500; ++l) {
        const Rgb r = SetLum(s, l / 100.0);
        by_lum[size_t(l)] = qRgb(Round255(r.r), Round255(r.g), Round255(r.b));
      }
      by_lum_colour = colour | 0xFF000000u;
    }
    Composite(canvas, layer, area, offset, opacity, use_alpha, ColourByLuminosity{by_lum.data()});
  } else {
    // One loop per mode, so the per-pixel code has no switch in it.
    auto hsl = [&](auto row) {
      Composite(canvas, layer, area, offset, opacity, use_alpha, nullptr, row);
    };
    switch (mode) {
      case 34:
        hsl(HslRow<34>);
        break;
      case 35:
        hsl(HslRow<35>);
        break;
      case 36:
        hsl(HslRow<36>);
        break;
      default:
        hsl(HslRow<37>);
        break;
    }
  }
}

}  // namespace velmora
