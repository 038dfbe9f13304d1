#include "labeler/label_colors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/linear_light.h"

namespace velmora {

double RelativeLuminance(QRgb colour) {
  const auto& lin = LinearLight();
  return 0.2126 * lin[qRed(colour)] + 0.7152 * lin[qGreen(colour)] + 0.0722 * lin[qBlue(colour)];
}

double ContrastRatio(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double MeanLuminance(const QImage& image, const QRect& box) {
  const QRect area = box & image.rect();
  if (area.isEmpty()) return 0.5;
  const QImage pixels = image.format() == QImage::Format_RGB32 ||
                                image.format() == QImage::Format_ARGB32 ||
                                image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) sum += RelativeLuminance(row[x]);
  }
  return sum / (double(area.width()) * area.height());
}

LabelStyle WithAutoColors(LabelStyle style, const QImage& image, const QRect& box) {
  if (!style.auto_colors) return style;
  const double background = MeanLuminance(image, box);
  // White is 1, black 0: the one further from the background in contrast wins.
  const bool white = ContrastRatio(1.0, background) >= ContrastRatio(0.0, background);
  style.text_color = white ? QColor(Qt::white) : QColor(Qt::black);
  style.effect_color = white ? QColor(Qt::black) : QColor(Qt::white);
  return style;
}

}  // namespace velmora
