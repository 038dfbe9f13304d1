/*
 * Resizes, crops, turns and mirrors QImages. General resampling and turns by arbitrary angles go
 * to the lazily loaded libvips module. Downscaling a window of a 32-bit picture is done here with
 * separable fixed-point filtering: Contribute builds one tap table per axis, ReduceRows blends
 * source rows into one buffer row, and ReduceColumns blends that row into an output row.
 * ResampleWindow chooses the path and falls back to libvips resampling plus Crop when the local
 * reduction returns null.
 */
#include "imaging/resample.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/imaging_init.h"
#include "imaging/vips_module.h"

namespace velmora {

// A null image, a size below 1x1, or an unavailable libvips module all give a null image; the last
// also logs a warning.
QImage Resample(const QImage& image, QSize size, ResampleFilter filter) {
  if (image.isNull() || size.width() < 1 || size.height() < 1) return QImage();
  InitImagingLazily();
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (!vips) {
    qWarning("Resample failed: %s", qPrintable(internal::VipsMissing(missing)));
    return QImage();
  }
  return vips->resample(image, size, filter);
}

namespace {

// ---- Separable reduction of 32-bit pixels with fixed-point weights.

constexpr int kWeightBits = 14;
constexpr double kPi = 3.14159265358979323846;

// The kernel of a filter and its radius in source pixels at scale 1.
struct Kernel {
  double (*at)(double);
  double radius;
};

// kNearest gets no kernel, so ReduceWindow returns null and libvips does the work. kFastLinear,
// kBilinear and kTriangle all share the tent kernel of radius 1.
std::optional<Kernel> ReductionKernel(ResampleFilter filter) {
  switch (filter) {
    case ResampleFilter::kLanczos3:
      return Kernel{[](double x) {
                      x = std::abs(x);
                      // The centre is handled apart because the formula is 0/0 at x = 0, where the
                      // limit is 1.
                      if (x < 1e-9) return 1.0;
                      if (x >= 3) return 0.0;
                      return 3 * std::sin(kPi * x) * std::sin(kPi * x / 3) / (kPi * kPi * x * x);
                    },
                    3};
    case ResampleFilter::kBicubic:  // Catmull-Rom
      return Kernel{[](double x) {
                      x = std::abs(x);
                      if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
                      if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
                      return 0.0;
                    },
                    2};
    case ResampleFilter::kMitchell:  // B = C = 1/3
      return Kernel{[](double x) {
                      x = std::abs(x);
                      if (x < 1) return (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6;
                      if (x < 2) return (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6;
                      return 0.0;
                    },
                    2};
    case ResampleFilter::kFastLinear:
    case ResampleFilter::kBilinear:
    case ResampleFilter::kTriangle:
      return Kernel{[](double x) { return std::max(0.0, 1 - std::abs(x)); }, 1};
    case ResampleFilter::kNearest:
      break;
  }
  return std::nullopt;
}

// Which source pixels make each output pixel of one axis, and how much: output o reads `taps`
// consecutive source pixels from start[o] (inside the picture; weights beyond an edge are
// folded onto the edge pixel), weighted by weights[o * taps + k] (summing to 1 << kWeightBits).
// `taps` is even, so that the vector loops take pixels in pairs.
struct Contributions {
  int taps = 0;
  std::vector<int> start;
  std::vector<int16_t> weights;
};

// Builds entries only for outputs first to first + count - 1. The scale is at most 1 because
// ReduceWindow refuses enlargement. Returns null when an equal axis is shorter than 2, when taps
// exceed the source length or 4000, when a folded tap falls outside the tap window, or when the
// weights sum to about zero.
std::optional<Contributions> Contribute(int in, int out, int first, int count, Kernel kernel) {
  const double scale = double(out) / in;  // <= 1
  Contributions c;
  if (in == out) {
    // An axis kept as it is is not filtered at all (as libvips does it).
    if (in < 2) return std::nullopt;
    c.taps = 2;
    c.start.resize(count);
    c.weights.assign(size_t(count) * 2, 0);
    for (int i = 0; i < count; ++i) {
      const int o = first + i;
      // Clamping to in - 2 keeps the two-tap pair inside the picture. For example, with in = 5 and
      // o = 4, the start is 3 and the full weight goes to slot 1.
      c.start[i] = std::min(o, in - 2);
      c.weights[size_t(i) * 2 + (o - c.start[i])] = 1 << kWeightBits;
    }
    return c;
  }
  // The kernel is widened by 1/scale. For example, Lanczos3 halving 1000 to 500 gives scale 0.5
  // and support 6, so taps = ceil(12) + 2 = 14, which is already even.
  const double support = kernel.radius / scale;
  c.taps = static_cast<int>(std::ceil(2 * support)) + 2;
  c.taps += c.taps % 2;
  if (c.taps > in || c.taps > 4000) return std::nullopt;
  c.start.resize(count);
  c.weights.assign(size_t(count) * c.taps, 0);
  std::vector<double> w(c.taps);
  for (int i = 0; i < count; ++i) {
    const int o = first + i;
    // This is output o's pixel centre in source coordinates. Continuing the example, o = 0 gives
    // centre 0.5, lo = -5 and hi = 6. The start is clamped to 0, and taps j < 0 fold onto slot 0.
    const double centre = (o + 0.5) / scale - 0.5;
    const int lo = static_cast<int>(std::floor(centre - support)) + 1;
    const int hi = static_cast<int>(std::floor(centre + support));
    const int start = std::clamp(lo, 0, in - c.taps);
    std::fill(w.begin(), w.end(), 0.0);
    double sum = 0;
    for (int j = lo; j <= hi; ++j) {
      const double v = kernel.at((j - centre) * scale);
      const int at = std::clamp(j, 0, in - 1) - start;
      if (at < 0 || at >= c.taps) return std::nullopt;
      w[at] += v;
      sum += v;
    }
    if (std::abs(sum) < 1e-9) return std::nullopt;
    int16_t* q = &c.weights[size_t(i) * c.taps];
    int total = 0, biggest = 0;
    for (int k = 0; k < c.taps; ++k) {
      // Weights are normalised by their real sum and rounded to 1/16384 steps. The rounding
      // residue is then added to the largest weight, so each output's weights sum exactly to 1 <<
      // kWeightBits and flat areas keep their value.
      q[k] = static_cast<int16_t>(std::lround(w[k] / sum * (1 << kWeightBits)));
      total += q[k];
      if (std::abs(q[k]) > std::abs(q[biggest])) biggest = k;
    }
    q[biggest] = static_cast<int16_t>(q[biggest] + ((1 << kWeightBits) - total));
    c.start[i] = start;
  }
  return c;
}

// Adds half a unit before the shift so the result rounds instead of truncating. The clamp is
// needed because negative lobes of Lanczos and Catmull-Rom can push sums below 0 or above 255.
inline uint8_t Settle(int32_t sum) {
  return static_cast<uint8_t>(std::clamp((sum + (1 << (kWeightBits - 1))) >> kWeightBits, 0, 255));
}

// One output row from `taps` source rows: bytes [0, bytes) of each.
void ReduceRows(const uint8_t* const* rows, const int16_t* weights, int taps, int bytes,
                uint8_t* out) {
  // Works on bytes, so all four channels are treated alike. The SSE2 loop does 16 bytes at a time:
  // it interleaves rows k and k+1, widens them to 16 bits, and multiplies each pair by (w[k],
  // w[k+1]) into 32-bit sums. This relies on `taps` being even. The scalar loop finishes the
  // remainder.
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi32(1 << (kWeightBits - 1));
  for (; i + 16 <= bytes; i += 16) {
    __m128i acc0 = round, acc1 = round, acc2 = round, acc3 = round;
    for (int k = 0; k < taps; k += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i));
      const __m128i pair = _mm_set1_epi32(
          static_cast<int32_t>((uint32_t(uint16_t(weights[k + 1])) << 16) | uint16_t(weights[k])));
      const __m128i ab_lo = _mm_unpacklo_epi8(a, b);
      const __m128i ab_hi = _mm_unpackhi_epi8(a, b);
      acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(ab_lo, zero), pair));
      acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(ab_lo, zero), pair));
      acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(ab_hi, zero), pair));
      acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(ab_hi, zero), pair));
    }
    acc0 = _mm_srai_epi32(acc0, kWeightBits);
    acc1 = _mm_srai_epi32(acc1, kWeightBits);
    acc2 = _mm_srai_epi32(acc2, kWeightBits);
    acc3 = _mm_srai_epi32(acc3, kWeightBits);
    // The signed then unsigned saturating packs clamp to 0-255, the same as Settle.
    const __m128i packed =
        _mm_packus_epi16(_mm_packs_epi32(acc0, acc1), _mm_packs_epi32(acc2, acc3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
  }
#endif
  for (; i < bytes; ++i) {
    int32_t sum = 0;
    for (int k = 0; k < taps; ++k) sum += weights[k] * rows[k][i];
    out[i] = Settle(sum);
  }
}

// One output row from one source row of 32-bit pixels: output pixel x from source pixels
// starts[x] .. starts[x] + taps - 1 (`src` points at the row's first pixel).
void ReduceColumns(const uint8_t* src, const Contributions& c, int count, uint8_t* out) {
  for (int x = 0; x < count; ++x) {
    // Reads taps * 4 bytes from this pixel's start, all inside the span that ReduceRows filled.
    const uint8_t* p = src + size_t(c.start[x]) * 4;
    const int16_t* w = &c.weights[size_t(x) * c.taps];
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = _mm_set1_epi32(1 << (kWeightBits - 1));
    for (int k = 0; k < c.taps; k += 2) {
      // Two neighbouring pixels as b0 b1 g0 g1 r0 r1 a0 a1 against w0 w1 w0 w1 ...
      const __m128i two = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + size_t(k) * 4)), zero);
      // Pairs each channel of pixel k with the same channel of pixel k+1, so one multiply-add
      // gives the four channel sums in the four lanes.
      const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
      const __m128i pair = _mm_set1_epi32(
          static_cast<int32_t>((uint32_t(uint16_t(w[k + 1])) << 16) | uint16_t(w[k])));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(paired, pair));
    }
    acc = _mm_srai_epi32(acc, kWeightBits);
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(acc, zero), zero);
    const int32_t v = _mm_cvtsi128_si32(packed);
    std::memcpy(out + size_t(x) * 4, &v, 4);
#else
    for (int ch = 0; ch < 4; ++ch) {
      int32_t sum = 0;
      for (int k = 0; k < c.taps; ++k) sum += w[k] * p[k * 4 + ch];
      out[x * 4 + ch] = Settle(sum);
    }
#endif
  }
}

// The reduction of a 32-bit picture to `size`, for the pixels of `window` only; null when
// this path does not apply (the caller then asks libvips).
QImage ReduceWindow(const QImage& image, QSize size, const QRect& window, ResampleFilter filter) {
  const std::optional<Kernel> kernel = ReductionKernel(filter);
  // Only a reduction, or an unchanged axis, on both axes is handled here.
  if (!kernel || size.width() > image.width() || size.height() > image.height()) return {};
  const std::optional<Contributions> h =
      Contribute(image.width(), size.width(), window.left(), window.width(), *kernel);
  const std::optional<Contributions> v =
      Contribute(image.height(), size.height(), window.top(), window.height(), *kernel);
  if (!h || !v) return {};
  // The source columns the window's pixels read.
  const int col0 = *std::min_element(h->start.begin(), h->start.end());
  const int col1 = *std::max_element(h->start.begin(), h->start.end()) + h->taps;
  const int bytes = (col1 - col0) * 4;
  QImage out(window.size(), image.format());
  if (out.isNull()) return {};
  std::vector<uint8_t> row(size_t(bytes) + 16);
  std::vector<const uint8_t*> rows(v->taps);
  Contributions shifted = *h;
  for (int& s : shifted.start) s -= col0;
  for (int y = 0; y < window.height(); ++y) {
    // Output row y reads rows v->start[y] to v->start[y] + taps - 1, each offset by col0 pixels.
    for (int k = 0; k < v->taps; ++k) rows[k] = image.constScanLine(v->start[y] + k) + col0 * 4;
    ReduceRows(rows.data(), &v->weights[size_t(y) * v->taps], v->taps, bytes, row.data());
    ReduceColumns(row.data(), shifted, window.width(), out.scanLine(y));
  }
  return out;
}

}  // namespace

QImage ResampleWindow(const QImage& image, QSize size, const QRect& window, ResampleFilter filter) {
  if (image.isNull() || size.width() < 1 || size.height() < 1) return QImage();
  // The window is given in the coordinates of the resampled picture, so it is clipped to `size`,
  // not to the source.
  const QRect clipped = window & QRect(QPoint(0, 0), size);
  if (clipped.isEmpty()) return QImage();
  // An unchanged size needs no filtering, only the crop.
  if (image.size() == size) return Crop(image, clipped);
  if (image.format() == QImage::Format_RGB32 ||
      image.format() == QImage::Format_ARGB32_Premultiplied) {
    QImage reduced = ReduceWindow(image, size, clipped, filter);
    if (!reduced.isNull()) return reduced;
  }
  // Used for other pixel formats and whenever ReduceWindow declines. It resamples the whole
  // picture, then cuts out the window.
  return Crop(Resample(image, size, filter), clipped);
}

QImage Crop(const QImage& image, const QRect& rect) {
  // normalized() accepts a rectangle given with negative width or height. The clip keeps the copy
  // inside the image.
  const QRect clipped = rect.normalized() & image.rect();
  if (clipped.isEmpty()) return QImage();
  return image.copy(clipped);
}

QImage Rotate90(const QImage& image, int degrees_clockwise) {
  // Normalises any angle to 0-3 quarter turns; for example, -90 gives 3 and 450 gives 1. Angles
  // that are not multiples of 90 are truncated toward zero first, so 100 counts as 1. A half turn
  // is a mirror on both axes.
  const int quarter = ((degrees_clockwise / 90) % 4 + 4) % 4;
  if (image.isNull() || quarter == 0) return image;
  if (quarter == 2) return image.mirrored(true, true);
  return image.transformed(QTransform().rotate(quarter * 90));
}

QImage RotateAny(const QImage& image, double degrees_counter_clockwise, const QColor& background) {
  if (image.isNull()) return image;
  // fmod keeps the sign, so -450 becomes -90, which is quarters = -1. That exact multiple then
  // becomes a lossless 90-degree clockwise Rotate90. Only other angles go to libvips together with
  // the background colour.
  const double turn = std::fmod(degrees_counter_clockwise, 360.0);
  const double quarters = turn / 90.0;
  if (std::abs(quarters - std::round(quarters)) < 1e-9) {
    return Rotate90(image, -int(std::lround(quarters)) * 90);
  }
  InitImagingLazily();
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (!vips) {
    qWarning("RotateAny failed: %s", qPrintable(internal::VipsMissing(missing)));
    return QImage();
  }
  return vips->rotate_any(image, turn, background);
}

QImage Mirror(const QImage& image, bool horizontal, bool vertical) {
  if (image.isNull() || (!horizontal && !vertical)) return image;
  return image.mirrored(horizontal, vertical);
}

// Maps an EXIF Orientation value to the turn or mirror that shows the stored picture upright: 5
// and 7 are a quarter turn followed by a mirror, 6 and 8 are quarter turns. Any value outside 2-8,
// including 1 and the absent -1, returns the picture unchanged.
QImage Upright(const QImage& stored, int orientation) {
  switch (orientation) {
    case 2:
      return stored.mirrored(true, false);
    case 3:
      return Rotate90(stored, 180);
    case 4:
      return stored.mirrored(false, true);
    case 5:
      return Rotate90(stored, 90).mirrored(true, false);
    case 6:
      return Rotate90(stored, 90);
    case 7:
      return Rotate90(stored, 90).mirrored(false, true);
    case 8:
      return Rotate90(stored, 270);
    default:
      return stored;
  }
}

}  // namespace velmora
