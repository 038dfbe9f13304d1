#include "imaging/filters.h"

#include "imaging/imaging_init.h"
#include "imaging/vips_module.h"

namespace velmora {

namespace {

// The opaque picture a filter works on, and libvips to do it; without libvips the picture comes
// back unchanged.
template <typename Op>
QImage OnColours(const QImage& image, const char* what, Op op) {
  if (image.isNull()) return QImage();
  InitImagingLazily();
  const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
  QString missing;
  const internal::VipsModule* vips = internal::Vips(&missing);
  if (!vips) {
    qWarning("%s failed: %s", what, qPrintable(internal::VipsMissing(missing)));
    return opaque;
  }
  return op(*vips, opaque);
}

}  // namespace

QImage GaussianBlur(const QImage& image, double sigma) {
  if (sigma <= 0.0) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(image, "Gaussian blur", [&](const internal::VipsModule& vips, const QImage& in) {
    return vips.gaussian_blur(in, sigma);
  });
}

QImage SobelEdges(const QImage& image) {
  return OnColours(image, "Sobel", [](const internal::VipsModule& vips, const QImage& in) {
    return vips.sobel(in);
  });
}

QImage Convolve(const QImage& image, const std::vector<int>& kernel, int width, int height,
                int divisor) {
  if (static_cast<int>(kernel.size()) != width * height || width < 1 || height < 1 ||
      divisor == 0) {
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  }
  // Each sum divided by the divisor, then truncated and clamped.
  return OnColours(image, "Convolution", [&](const internal::VipsModule& vips, const QImage& in) {
    return vips.convolve(in, std::vector<double>(kernel.begin(), kernel.end()), width, height,
                         divisor, 0);
  });
}

QImage ConvolveReal(const QImage& image, const std::vector<double>& kernel, int width, int height) {
  if (static_cast<int>(kernel.size()) != width * height || width < 1 || height < 1) {
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  }
  // Each sum rounded to the nearest value.
  return OnColours(image, "Convolution", [&](const internal::VipsModule& vips, const QImage& in) {
    return vips.convolve(in, kernel, width, height, 1, 0.5);
  });
}

QImage MinimumFilter(const QImage& image, int window) {
  if (window <= 1) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(
      image, "Minimum filter",
      [&](const internal::VipsModule& vips, const QImage& in) { return vips.rank(in, window, 0); });
}

QImage MaximumFilter(const QImage& image, int window) {
  if (window <= 1) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(image, "Maximum filter",
                   [&](const internal::VipsModule& vips, const QImage& in) {
                     return vips.rank(in, window, window * window - 1);
                   });
}

}  // namespace velmora
