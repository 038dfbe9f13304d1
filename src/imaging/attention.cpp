#include "imaging/attention.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imaging/linear_light.h"
#include "imaging/resample.h"

namespace velmora {

QString CropAnchorName(CropAnchor anchor) {
  return anchor == CropAnchor::kAttention ? QStringLiteral("attention") : QStringLiteral("centre");
}

std::optional<CropAnchor> ParseCropAnchor(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("centre") || n == QLatin1String("center")) return CropAnchor::kCentre;
  if (n == QLatin1String("attention")) return CropAnchor::kAttention;
  return std::nullopt;
}

namespace {

// CIE L*a*b*'s companding of a ratio to the white point.
double LabF(double t) {
  constexpr double kDelta = 6.0 / 29;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29;
}

// A separable Gaussian blur of a w x h plane, edges repeated outwards.
std::vector<float> Blur(const std::vector<float>& plane, int w, int h, double sigma) {
  const int radius = std::max(1, int(std::ceil(3 * sigma)));
  std::vector<float> kernel(size_t(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[size_t(i + radius)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
    sum += kernel[size_t(i + radius)];
  }
  for (float& k : kernel) k = float(k / sum);
  std::vector<float> across(plane.size()), out(plane.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -radius; i <= radius; ++i) {
        v += kernel[size_t(i + radius)] * plane[size_t(y) * w + std::clamp(x + i, 0, w - 1)];
      }
      across[size_t(y) * w + x] = v;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float v = 0;
      for (int i = -radius; i <= radius; ++i) {
        v += kernel[size_t(i + radius)] * across[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
      }
      out[size_t(y) * w + x] = v;
    }
  }
  return out;
}

}  // namespace

QPointF AttentionCentre(const QImage& picture) {
  const QPointF middle(0.5, 0.5);
  if (picture.isNull() || picture.width() < 2 || picture.height() < 2) return middle;
  // A copy of at most 64 pixels along its long side is plenty to find a subject (the score is
  // blurred over a tenth of the picture anyway), and keeps the analysis well under a
  // millisecond whatever the photo's size.
  constexpr int kSide = 64;
  const double scale = std::min(1.0, double(kSide) / std::max(picture.width(), picture.height()));
  const QSize small(std::max(2, static_cast<int>(std::lround(picture.width() * scale))),
                    std::max(2, static_cast<int>(std::lround(picture.height() * scale))));
  QImage copy = picture.size() == small ? picture
                                        : ResampleWindow(picture, small, QRect(QPoint(0, 0), small),
                                                         ResampleFilter::kBilinear);
  if (copy.format() != QImage::Format_RGB32) copy = copy.convertToFormat(QImage::Format_RGB32);
  if (copy.isNull()) return middle;

  // The score of libvips' attention (after smartcrop.js), per pixel: edges in luminance, skin
  // tones and red-green saturation, the last two only where the picture is not dark.
  const int w = copy.width(), h = copy.height();
  const std::array<double, 256>& linear = LinearLight();
  std::vector<float> luminance(size_t(w) * h), colour(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const double r = linear[qRed(row[x])], g = linear[qGreen(row[x])], b = linear[qBlue(row[x])];
      // CIE XYZ (D65), 0..100.
      const double cx = 100 * (0.4124 * r + 0.3576 * g + 0.1805 * b);
      const double cy = 100 * (0.2126 * r + 0.7152 * g + 0.0722 * b);
      const double cz = 100 * (0.0193 * r + 0.1192 * g + 0.9505 * b);
      luminance[size_t(y) * w + x] = float(cy);
      if (cy <= 5) continue;
      // Skin: how near the colour's direction in XYZ is to the skin tone's.
      const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
      const double dx = cx / length - 0.78, dy = cy / length - 0.57, dz = cz / length - 0.44;
      const double skin = 100 - 100 * std::sqrt(dx * dx + dy * dy + dz * dz);
      // Saturation: L*a*b*'s a*, red against green.
      const double a = 500 * (LabF(cx / 95.047) - LabF(cy / 100));
      colour[size_t(y) * w + x] = float(skin + a);
    }
  }
  std::vector<float> score(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      auto at = [&](int xx, int yy) {
        return luminance[size_t(std::clamp(yy, 0, h - 1)) * w + std::clamp(xx, 0, w - 1)];
      };
      const float edge = 4 * at(x, y) - at(x - 1, y) - at(x + 1, y) - at(x, y - 1) - at(x, y + 1);
      score[size_t(y) * w + x] = 5 * std::abs(edge) + colour[size_t(y) * w + x];
    }
  }
  // Blurred over a tenth of the diagonal of a crop half the picture's size (as libvips does for
  // such a crop), so that the strongest point is the middle of an interesting area, not one
  // sharp pixel.
  const double sigma = std::max(1.0, std::hypot(w / 2.0, h / 2.0) / 10);
  const std::vector<float> blurred = Blur(score, w, h, sigma);
  const auto best = std::max_element(blurred.begin(), blurred.end());
  const int index = int(best - blurred.begin());
  return QPointF((index % w + 0.5) / w, (index / w + 0.5) / h);
}

QRect WindowAround(QSize area, QSize window, QPointF centre) {
  auto place = [](int length, int span, double at) {
    if (span >= length) return (length - span) / 2;
    const int start = static_cast<int>(std::lround(at * length - span / 2.0));
    return std::clamp(start, 0, length - span);
  };
  return QRect(place(area.width(), window.width(), centre.x()),
               place(area.height(), window.height(), centre.y()), window.width(), window.height());
}

}  // namespace velmora
