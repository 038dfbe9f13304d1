/*
 * Implements the photo FX list. ApplyPhotoFx maps codes 1 to 22 to one image operation each,
 * turning the 0..100 amount into that operation's parameters; any other code returns the photo
 * unchanged as RGB32. Some codes call filters from imaging/filters (blur, convolution,
 * minimum/maximum, solarize, speed). The rest use the local helpers: a Wallis local-contrast
 * filter built on summed-area tables, auto levels, auto gamma, gray equalisation, two
 * black-and-white dithers, median-cut colour reduction, a wave warp and a directional motion blur.
 * The helpers read scan lines as QRgb, so ApplyPhotoFx converts to RGB32 first.
 */
#include "funframe/photo_fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/rounding.h"
#include "funframe/tone.h"
#include "imaging/filters.h"

namespace velmora {
namespace {

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Integer luma with weights 299, 587 and 114 per thousand, truncated; white gives exactly 255.
inline int Gray(QRgb p) { return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000; }

QImage Negative(QImage image) {
  // InvertRgb leaves alpha unchanged.
  image.invertPixels(QImage::InvertRgb);
  return image;
}

// Per-channel summed-area tables for local means and variances.
struct Integral {
  int w = 0, h = 0;
  std::vector<double> sum, sq;  // (w+1) x (h+1), per channel interleaved
  // Sums the half-open box [x0,x1) x [y0,y1) with the four-corner rule; t picks the value table or
  // the squares table.
  double Sum(int c, int x0, int y0, int x1, int y1, const std::vector<double>& t) const {
    auto at = [&](int x, int y) { return t[(size_t(y) * (w + 1) + x) * 3 + c]; };
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
  }
};

// Row 0 and column 0 stay zero. Each entry is the running row sum plus the entry directly above,
// so entry (x+1,y+1) totals pixels 0..x by 0..y. Example: a 2x1 image with red 10 and 20 gives red
// entries 0, 10, 30 on row 1. img must be 32 bits per pixel.
Integral MakeIntegral(const QImage& img) {
  Integral t;
  t.w = img.width();
  t.h = img.height();
  t.sum.assign(size_t(t.w + 1) * (t.h + 1) * 3, 0.0);
  t.sq = t.sum;
  for (int y = 0; y < t.h; ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    double row[3] = {0, 0, 0}, rowsq[3] = {0, 0, 0};
    for (int x = 0; x < t.w; ++x) {
      const int v[3] = {qRed(p[x]), qGreen(p[x]), qBlue(p[x])};
      for (int c = 0; c < 3; ++c) {
        row[c] += v[c];
        rowsq[c] += double(v[c]) * v[c];
        const size_t i = (size_t(y + 1) * (t.w + 1) + x + 1) * 3 + c;
        const size_t above = (size_t(y) * (t.w + 1) + x + 1) * 3 + c;
        t.sum[i] = t.sum[above] + row[c];
        t.sq[i] = t.sq[above] + rowsq[c];
      }
    }
  }
  return t;
}

// Levels stretched per channel between the darkest and brightest `clip` fraction.
QImage AutoLevels(const QImage& image, double clip) {
  QImage out = image;
  std::array<std::array<int, 256>, 3> hist{};
  const int n = image.width() * image.height();
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      ++hist[0][qRed(p[x])];
      ++hist[1][qGreen(p[x])];
      ++hist[2][qBlue(p[x])];
    }
  }
  std::array<std::array<int, 256>, 3> map{};
  // The number of pixels that may be clipped at each end. Example: 1000 pixels at clip 0.05 gives
  // 50.
  const int cut = int(n * clip);
  for (int c = 0; c < 3; ++c) {
    int lo = 0, hi = 255, acc = 0;
    while (lo < 255 && (acc += hist[c][lo]) <= cut) ++lo;
    acc = 0;
    while (hi > 0 && (acc += hist[c][hi]) <= cut) --hi;
    for (int v = 0; v < 256; ++v) {
      // A linear map sends lo to 0 and hi to 255, clamping values outside that range. A channel
      // with hi <= lo is left as it is. Example: lo 20, hi 220 maps 120 to 100*255/200 = 127.
      map[c][v] = hi > lo ? ClampByte((v - lo) * 255 / (hi - lo)) : v;
    }
  }
  for (int y = 0; y < out.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      p[x] = qRgb(map[0][qRed(p[x])], map[1][qGreen(p[x])], map[2][qBlue(p[x])]);
    }
  }
  return out;
}

// Gamma chosen so the mean gray lands at the middle, limited to [1/limit, limit], then the
// colours pushed away from gray by `saturation_percent`.
QImage AutoGamma(const QImage& image, double limit, int saturation_percent) {
  double mean = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) mean += Gray(p[x]);
  }
  // Normalises the mean to 0..1; max(1, …) avoids a division by zero on an empty image.
  mean /= std::max(1, image.width() * image.height()) * 255.0;
  // Solves mean^gamma = 0.5. All black or all white (mean 0 or 1) keeps gamma 1. Example: mean
  // 0.25 gives 0.5, which limit 1.8 clamps up to 1/1.8 = 0.556.
  double gamma = (mean > 0.0 && mean < 1.0) ? std::log(0.5) / std::log(mean) : 1.0;
  gamma = std::clamp(gamma, 1.0 / limit, limit);
  int table[256];
  for (int v = 0; v < 256; ++v)
    table[v] = ClampByte(int(std::lround(255 * std::pow(v / 255.0, gamma))));
  QImage out = image;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      p[x] = qRgb(table[qRed(p[x])], table[qGreen(p[x])], table[qBlue(p[x])]);
    }
  }
  // The argument is 255 plus percent of 255. Case 8 passes 2*amount as the percent, so amount 30
  // gives 60 % and 408, and amount 0 gives 255.
  SaturateImage(&out, 255 + 255 * saturation_percent / 100);
  return out;
}

// Histogram equalisation of the gray value, mixed into the photo by `weight` 0..1 as a
// brightness change (colours keep their ratios).
QImage Equalize(const QImage& image, double weight) {
  std::array<int, 256> hist{};
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) ++hist[Gray(p[x])];
  }
  const double n = std::max(1, image.width() * image.height());
  std::array<double, 256> map{};
  double acc = 0;
  for (int v = 0; v < 256; ++v) {
    acc += hist[v];
    // map is the cumulative share of pixels at or below each gray, scaled to 0..255, so the
    // brightest gray present maps to 255.
    map[v] = 255.0 * acc / n;
  }
  QImage out = image;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int g = Gray(p[x]);
      // One shift, the gray's move times weight, is added to all three channels and then clamped.
      // weight 1 moves the gray fully to its equalised value.
      const double shift = (map[g] - g) * weight;
      p[x] = qRgb(ClampByte(int(std::lround(qRed(p[x]) + shift))),
                  ClampByte(int(std::lround(qGreen(p[x]) + shift))),
                  ClampByte(int(std::lround(qBlue(p[x]) + shift))));
    }
  }
  return out;
}

// Median cut: boxes of the colour cube are split at the median of their widest channel until
// there are `colors` boxes; each pixel takes its box's mean.
struct Box {
  std::vector<uint32_t> colors;  // 0xRRGGBB of each pixel (with repeats)
};

}  // namespace

// Example: a canvas 1000 wide at amount 30 gives 1000*0.3/25 = 12 before RoundHalfEven.
int SpeedRun(int canvas_width, int amount) {
  return int(RoundHalfEven(canvas_width * (amount / 100.0) / 25.0));
}

// Each channel of each pixel is rebuilt from its local mean m and deviation sd over the
// border-clipped window. The offset from m is scaled by gain*dev_d/(gain*sd + dev_d), then centred
// on mean_d and m mixed by ratio. Example with case 6: v 150, m 100, sd 50 gives 50*500/550 +
// 63.75 + 50 = 159.
QImage WallisFilter(const QImage& source, int radius, double mean_d, double dev_d, double gain,
                    double ratio) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  if (radius < 1) return image;
  const Integral t = MakeIntegral(image);
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    // y1 and x1 are exclusive, as Integral::Sum expects; n below is the clipped window's pixel
    // count.
    const int y0 = std::max(0, y - radius), y1 = std::min(image.height(), y + radius + 1);
    for (int x = 0; x < image.width(); ++x) {
      const int x0 = std::max(0, x - radius), x1 = std::min(image.width(), x + radius + 1);
      const double n = double(x1 - x0) * (y1 - y0);
      const int v[3] = {qRed(p[x]), qGreen(p[x]), qBlue(p[x])};
      int r[3];
      for (int c = 0; c < 3; ++c) {
        const double m = t.Sum(c, x0, y0, x1, y1, t.sum) / n;
        // max(0, …) absorbs a slightly negative variance caused by floating-point rounding.
        const double var = std::max(0.0, t.Sum(c, x0, y0, x1, y1, t.sq) / n - m * m);
        const double sd = std::sqrt(var);
        const double value =
            (v[c] - m) * gain * dev_d / (gain * sd + dev_d) + ratio * mean_d + (1 - ratio) * m;
        r[c] = ClampByte(int(std::lround(value)));
      }
      o[x] = qRgb(r[0], r[1], r[2]);
    }
  }
  return out;
}

// Gray and error are kept in sixteenths, so the 7, 3, 5 and 1 sixteenth shares stay integer. The
// two error rows swap by row parity, and the one-cell margins take the spill at x-1 and x+1 on the
// edges.
QImage FloydSteinbergBw(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  std::vector<int> err(size_t(w + 2) * 2, 0);  // two rows of error, 1 pixel margin each side
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    int* cur = &err[size_t(y % 2) * (w + 2) + 1];
    int* next = &err[size_t((y + 1) % 2) * (w + 2) + 1];
    // The next row still holds the error from the row before last, so it is cleared before this
    // row spreads error into it.
    std::fill(next - 1, next + w + 1, 0);
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int want = Gray(p[x]) * 16 + cur[x];
      // A pixel becomes white at gray 128 or above, counting the error carried in.
      const int v = want >= 128 * 16 ? 255 : 0;
      const int e = want - v * 16;
      cur[x + 1] += e * 7 / 16;
      next[x - 1] += e * 3 / 16;
      next[x] += e * 5 / 16;
      next[x + 1] += e / 16;
      o[x] = qRgb(v, v, v);
    }
  }
  return out;
}

QImage OrderedBw(const QImage& source) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The Bayer index 0..15 becomes a threshold spread over 0..255: index 0 gives 7 and index 15
      // gives 247. The gray must exceed it to become white.
      const int threshold = (kBayer[y & 3][x & 3] * 2 + 1) * 255 / 32;
      const int v = Gray(p[x]) > threshold ? 255 : 0;
      o[x] = qRgb(v, v, v);
    }
  }
  return out;
}

QImage ReduceColors(const QImage& source, int colors) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  if (colors < 2) colors = 2;
  // Work on a 5-bit-per-channel histogram: the palette only needs the colour distribution.
  std::vector<uint32_t> count(32768, 0);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The key holds red's top 5 bits in bits 10..14, green's in 5..9 and blue's in 0..4.
      ++count[((qRed(p[x]) >> 3) << 10) | ((qGreen(p[x]) >> 3) << 5) | (qBlue(p[x]) >> 3)];
    }
  }
  // The first box holds every key that occurs. Boxes store keys only, and pixel weight is always
  // looked up in count.
  std::vector<std::vector<int>> boxes(1);
  for (int i = 0; i < 32768; ++i) {
    if (count[i]) boxes[0].push_back(i);
  }
  auto channel = [](int c, int k) { return (c >> (10 - 5 * k)) & 31; };
  // Stops at colors boxes, or earlier when no box with two or more keys has any channel spread,
  // which leaves best at -1.
  while (int(boxes.size()) < colors) {
    // Split the box with the widest channel range that has more than one colour.
    int best = -1, best_range = 0, best_k = 0;
    for (int b = 0; b < int(boxes.size()); ++b) {
      if (boxes[b].size() < 2) continue;
      for (int k = 0; k < 3; ++k) {
        int lo = 31, hi = 0;
        for (int c : boxes[b]) {
          lo = std::min(lo, channel(c, k));
          hi = std::max(hi, channel(c, k));
        }
        if (hi - lo > best_range) {
          best_range = hi - lo;
          best = b;
          best_k = k;
        }
      }
    }
    if (best < 0) break;
    std::vector<int>& box = boxes[best];
    std::sort(box.begin(), box.end(),
              [&](int a, int b) { return channel(a, best_k) < channel(b, best_k); });
    uint64_t total = 0;
    for (int c : box) total += count[c];
    uint64_t acc = 0;
    // cut is the shortest prefix holding at least half the box's pixels, but at most size-1, so
    // both halves keep a key. Example: counts 1, 1, 8 give cut 2, splitting into the first two
    // keys and the last.
    size_t cut = 1;
    for (size_t i = 0; i + 1 < box.size(); ++i) {
      acc += count[box[i]];
      cut = i + 1;
      if (acc * 2 >= total) break;
    }
    std::vector<int> upper(box.begin() + cut, box.end());
    box.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<QRgb> palette_of(32768, 0);
  for (const std::vector<int>& box : boxes) {
    double r = 0, g = 0, b = 0, n = 0;
    for (int c : box) {
      // Each 5-bit level goes back to the middle of its 8-value bucket (level*8 + 4), weighted by
      // its pixel count; level 31 becomes 252.
      r += ((c >> 10) & 31) * 8.0 * count[c] + 4.0 * count[c];
      g += ((c >> 5) & 31) * 8.0 * count[c] + 4.0 * count[c];
      b += (c & 31) * 8.0 * count[c] + 4.0 * count[c];
      n += count[c];
    }
    const QRgb mean = n > 0 ? qRgb(int(r / n), int(g / n), int(b / n)) : qRgb(0, 0, 0);
    // Only keys that occur get a palette entry, and every pixel maps to one of them.
    for (int c : box) palette_of[c] = mean;
  }
  QImage out(image.size(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      o[x] =
          palette_of[((qRed(p[x]) >> 3) << 10) | ((qGreen(p[x]) >> 3) << 5) | (qBlue(p[x]) >> 3)];
    }
  }
  return out;
}

QImage WaveImage(const QImage& source, int amplitude, int wavelength) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  if (amplitude <= 0 || wavelength <= 0) return image;
  // The wavelength is taken in tens of pixels: a period of a few pixels would read as noise.
  const double period = wavelength * 10.0;
  QImage out(image.size(), QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The horizontal shift depends on the row and the vertical shift on the column, both sines of
    // the same period. Source coordinates are clamped, so edge pixels repeat. Example: amplitude 3
    // and wavelength 3 give a 30-pixel period, and row 7.5 would shift by the full 3.
    const int dx = int(std::lround(amplitude * std::sin(2 * M_PI * y / period)));
    for (int x = 0; x < w; ++x) {
      const int dy = int(std::lround(amplitude * std::sin(2 * M_PI * x / period)));
      const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
      o[x] = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
    }
  }
  return out;
}

QImage MotionBlur(const QImage& image, int radius, double sigma, double angle_degrees) {
  if (radius < 1) return image.convertToFormat(QImage::Format_RGB32);
  // A line through the kernel's centre at the angle, weighted by a Gaussian along its length.
  const int size = 2 * radius + 1;
  std::vector<double> kernel(size_t(size) * size, 0.0);
  const double a = angle_degrees * M_PI / 180.0;
  double total = 0;
  for (int i = -radius; i <= radius; ++i) {
    const int x = radius + int(std::lround(i * std::cos(a)));
    const int y = radius - int(std::lround(i * std::sin(a)));
    const double weight = sigma > 0 ? std::exp(-double(i) * i / (2 * sigma * sigma)) : 1.0;
    kernel[size_t(y) * size + x] += weight;
    total += weight;
  }
  for (double& k : kernel) k /= total;
  return ConvolveReal(image, kernel, size, size);
}

QImage ApplyPhotoFx(const QImage& photo, int code, int amount, int canvas_width) {
  const QImage image = photo.convertToFormat(QImage::Format_RGB32);
  // Every case sees amount in 0..100.
  amount = std::clamp(amount, 0, 100);
  switch (code) {
    case 1:
      // Example: amount 30 gives 3.75.
      return GaussianBlur(image, amount / 8.0);
    case 2:
      return SobelEdges(image);
    case 3:
      return Negative(Convolve(image, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 3, 3, 1));
    case 4:
      return Negative(SobelEdges(image));
    case 5: {
      // A minimum pass, then a maximum pass; amount 30 gives window 3. Case 15 reverses the order
      // and truncates the window.
      const int window = int(RoundHalfEven(amount / 10.0));
      return MaximumFilter(MinimumFilter(image, window), window);
    }
    case 6:
      // Window 2 x 2 read as a reach of 2 pixels; desired mean and deviation 50 % and 50 of
      // 255, gain 10, brightness ratio 50 %.
      return WallisFilter(image, 2, 127.5, 50, 10, 0.5);
    case 7:
      // amount 30 gives a clip of 0.015; amount 100 gives 0.05.
      return AutoLevels(image, std::min(0.05, amount / 2000.0));
    case 8:
      return AutoGamma(image, 1.8, 2 * amount);
    case 9:
      // Weight 0.35 at amount 0 rises to 1 at amount 100; amount 30 gives 0.545.
      return Equalize(image, std::min(1.0, 0.35 + 0.65 * amount / 100.0));
    case 10:
      return Convolve(image, {-1, 0, 1, -1, 1, 1, -1, 0, 1}, 3, 3, 1);
    case 11:
      return Convolve(image, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 3, 3, 1);
    case 12:
      return Convolve(image, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 3, 3, 1);
    case 13:
      return Convolve(image, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 3, 10);
    case 14:
      return Convolve(image, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 3, 3, 16);
    case 15: {
      const int window = amount / 10;
      return MinimumFilter(MaximumFilter(image, window), window);
    }
    case 16:
      return FloydSteinbergBw(image);
    case 17:
      return OrderedBw(image);
    case 18:
      // Amount 0..100 gives 4..104 colours.
      return ReduceColors(image, amount + 4);
    case 19:
      // The amount is used as the blur angle in degrees, with radius 8 and sigma 7.
      return MotionBlur(image, 8, 7, amount);
    case 20:
      // Amount 30 gives amplitude 3 and wavelength 3, a 30-pixel period. Any amount below 10 gives
      // 0, which WaveImage returns unwarped.
      return WaveImage(image, amount / 10, amount / 10);
    case 21: {
      QImage out = image;
      SolarizeImage(&out, 10);
      return out;
    }
    case 22: {
      QImage out = image;
      // The run length comes from canvas_width, not from the photo's width.
      SpeedImage(&out, SpeedRun(canvas_width, amount));
      return out;
    }
    // Code 0 and every code outside 1..22 come here.
    default:
      return image;
  }
}

}  // namespace velmora
