#include "imaging/filters.h"

#include <vips/vips8>

#include "imaging/imaging_init.h"
#include "imaging/vips_bridge.h"

namespace velmora {

using vips::VError;
using vips::VImage;

namespace {

// The three colour bands of an RGB32 view; the fourth byte is padding or alpha, never filtered.
VImage ColourBands(const VImage& four) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  return four.extract_band(0, VImage::option()->set("n", 3));
#else
  return four.extract_band(1, VImage::option()->set("n", 3));
#endif
}

QImage BackToRgb32(VImage bands) {
  if (bands.format() != VIPS_FORMAT_UCHAR) bands = bands.cast(VIPS_FORMAT_UCHAR);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  VImage out = bands.bandjoin_const({255});
#else
  VImage out = bands.new_from_image(255.0).cast(VIPS_FORMAT_UCHAR).extract_band(0).bandjoin(bands);
#endif
  return internal::ToQImage(out, QImage::Format_RGB32);
}

// Runs `op` on the colour bands of `image`; on a vips error the picture comes back unchanged.
template <typename Op>
QImage OnColours(const QImage& image, const char* what, Op op) {
  if (image.isNull()) return QImage();
  InitImaging();
  const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
  try {
    internal::VipsView view = internal::WrapQImage(opaque);
    VImage out = op(ColourBands(view.image));
    // Filters keep the size; a kernel that shrinks the picture is grown back at its edges.
    if (out.width() != opaque.width() || out.height() != opaque.height()) {
      const int dx = (opaque.width() - out.width()) / 2, dy = (opaque.height() - out.height()) / 2;
      out = out.embed(dx, dy, opaque.width(), opaque.height(),
                      VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return BackToRgb32(out);
  } catch (const VError& e) {
    qWarning("%s failed: %s", what, qPrintable(internal::VipsErrorText(e)));
    return opaque;
  }
}

}  // namespace

QImage GaussianBlur(const QImage& image, double sigma) {
  if (sigma <= 0.0) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(image, "Gaussian blur", [&](const VImage& in) {
    return in.gaussblur(sigma, VImage::option()->set("precision", VIPS_PRECISION_FLOAT))
        .cast(VIPS_FORMAT_UCHAR);
  });
}

QImage SobelEdges(const QImage& image) {
  return OnColours(image, "Sobel", [](const VImage& in) { return in.sobel(); });
}

QImage Convolve(const QImage& image, const std::vector<int>& kernel, int width, int height,
                int divisor) {
  if (static_cast<int>(kernel.size()) != width * height || width < 1 || height < 1 ||
      divisor == 0) {
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  }
  return OnColours(image, "Convolution", [&](const VImage& in) {
    std::vector<double> values(kernel.begin(), kernel.end());
    VImage mask = VImage::new_matrix(width, height, values.data(), int(values.size()));
    // Float precision and a cast afterwards: the integer path of vips rounds, where the sum
    // divided by the divisor is to be truncated and then clamped.
    VImage sum = in.conv(mask, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    VImage divided = sum / double(divisor);
    return divided.cast(VIPS_FORMAT_UCHAR);
  });
}

QImage ConvolveReal(const QImage& image, const std::vector<double>& kernel, int width, int height) {
  if (static_cast<int>(kernel.size()) != width * height || width < 1 || height < 1) {
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  }
  return OnColours(image, "Convolution", [&](const VImage& in) {
    std::vector<double> values = kernel;
    VImage mask = VImage::new_matrix(width, height, values.data(), int(values.size()));
    VImage sum = in.conv(mask, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    return (sum + 0.5).cast(VIPS_FORMAT_UCHAR);
  });
}

QImage MinimumFilter(const QImage& image, int window) {
  if (window <= 1) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(image, "Minimum filter",
                   [&](const VImage& in) { return in.rank(window, window, 0); });
}

QImage MaximumFilter(const QImage& image, int window) {
  if (window <= 1) return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
  return OnColours(image, "Maximum filter",
                   [&](const VImage& in) { return in.rank(window, window, window * window - 1); });
}

}  // namespace velmora
