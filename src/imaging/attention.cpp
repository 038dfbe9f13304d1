#include "imaging/attention.h"

#include <algorithm>
#include <cmath>

#include "imaging/imaging_init.h"
#include "imaging/resample.h"
#include "imaging/vips_module.h"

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

QPointF AttentionCentre(const QImage& picture) {
  const QPointF middle(0.5, 0.5);
  if (picture.isNull() || picture.width() < 2 || picture.height() < 2) return middle;
  InitImagingLazily();
  // A copy of at most 192 pixels along its long side is plenty to find a subject, and keeps
  // the analysis to a few milliseconds whatever the photo's size.
  constexpr int kSide = 192;
  const double scale = std::min(1.0, double(kSide) / std::max(picture.width(), picture.height()));
  const QSize small(std::max(2, static_cast<int>(std::lround(picture.width() * scale))),
                    std::max(2, static_cast<int>(std::lround(picture.height() * scale))));
  QImage copy = picture.size() == small ? picture
                                        : ResampleWindow(picture, small, QRect(QPoint(0, 0), small),
                                                         ResampleFilter::kBilinear);
  if (copy.format() != QImage::Format_RGB32) copy = copy.convertToFormat(QImage::Format_RGB32);
  const internal::VipsModule* vips = internal::Vips();
  const std::optional<QPointF> found = vips ? vips->attention(copy) : std::nullopt;
  if (!found) return middle;
  return QPointF(std::clamp((found->x() + 0.5) / small.width(), 0.0, 1.0),
                 std::clamp((found->y() + 0.5) / small.height(), 0.0, 1.0));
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
