// Pixel work done by libvips: resampling that our own reduction does not cover, turning by any
// angle, the attention centre, and the neighbourhood filters.

#include <algorithm>
#include <vips/vips8>

#include "imaging/vips/vips_bridge.h"
#include "imaging/vips/vips_parts.h"

namespace velmora::internal {

using vips::VError;
using vips::VImage;

namespace {

VipsKernel KernelOf(ResampleFilter filter) {
  switch (filter) {
    case ResampleFilter::kNearest:
      return VIPS_KERNEL_NEAREST;
    case ResampleFilter::kFastLinear:
    case ResampleFilter::kBilinear:
    case ResampleFilter::kTriangle:
      return VIPS_KERNEL_LINEAR;
    case ResampleFilter::kBicubic:
      return VIPS_KERNEL_CUBIC;
    case ResampleFilter::kMitchell:
      return VIPS_KERNEL_MITCHELL;
    case ResampleFilter::kLanczos3:
      return VIPS_KERNEL_LANCZOS3;
  }
  return VIPS_KERNEL_LANCZOS3;
}

// vips rounds each axis on its own; a pixel short or over is fixed by copying the edge or
// cutting it, so the caller always gets the exact size.
VImage ExactSize(VImage image, QSize size) {
  if (image.width() == size.width() && image.height() == size.height()) return image;
  if (image.width() > size.width() || image.height() > size.height()) {
    image = image.crop(0, 0, std::min(image.width(), size.width()),
                       std::min(image.height(), size.height()));
  }
  if (image.width() < size.width() || image.height() < size.height()) {
    image = image.embed(0, 0, size.width(), size.height(),
                        VImage::option()->set("extend", VIPS_EXTEND_COPY));
  }
  return image;
}

// The format a result comes back in: the input's, when it is one we work in directly.
QImage::Format ResultFormat(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
      return image.format();
    default:
      return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  }
}

// A vips result back in the format the caller's picture had: 8 bits per band, and straight
// alpha again where the work was done premultiplied.
QImage FromVips(VImage out, QImage::Format format) {
  if (out.format() != VIPS_FORMAT_UCHAR) out = out.cast(VIPS_FORMAT_UCHAR);
  QImage result =
      ToQImage(out, format == QImage::Format_ARGB32 ? QImage::Format_ARGB32_Premultiplied : format);
  if (format == QImage::Format_ARGB32) result = result.convertToFormat(QImage::Format_ARGB32);
  return result;
}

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
  return ToQImage(out, QImage::Format_RGB32);
}

// Runs `op` on the colour bands of an RGB32 picture; on a vips error the picture comes back
// unchanged.
template <typename Op>
QImage OnColours(const QImage& opaque, const char* what, Op op) {
  try {
    VipsView view = WrapQImage(opaque);
    VImage out = op(ColourBands(view.image));
    // Filters keep the size; a kernel that shrinks the picture is grown back at its edges.
    if (out.width() != opaque.width() || out.height() != opaque.height()) {
      const int dx = (opaque.width() - out.width()) / 2, dy = (opaque.height() - out.height()) / 2;
      out = out.embed(dx, dy, opaque.width(), opaque.height(),
                      VImage::option()->set("extend", VIPS_EXTEND_COPY));
    }
    return BackToRgb32(out);
  } catch (const VError& e) {
    qWarning("%s failed: %s", what, qPrintable(VipsErrorText(e)));
    return opaque;
  }
}

}  // namespace

QImage VipsResample(const QImage& image, QSize size, ResampleFilter filter) {
  const QImage::Format format = ResultFormat(image);
  if (image.size() == size && image.format() == format) return image;
  // Straight (unpremultiplied) alpha would let the colour of transparent pixels bleed into
  // their neighbours; resample premultiplied and convert back.
  QImage source = image;
  if (format == QImage::Format_ARGB32) {
    source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  try {
    VipsView view = WrapQImage(source);
    VImage in = view.image;
    const bool opaque32 = format == QImage::Format_RGB32;
    // The padding byte of RGB32 must stay 0xFF; resample the colour bands only.
    if (opaque32) in = ColourBands(in);
    const double hscale = double(size.width()) / in.width();
    const double vscale = double(size.height()) / in.height();
    // The whole reduction runs through the kernel. vips' reducing gap (a box pre-shrink) is
    // needed only past 100x, where the kernel would exceed the size vips allows; on pictures in
    // memory it is slower, not faster, so "Speed" does not use it either.
    const double factor = std::max(1 / hscale, 1 / vscale);
    const double gap = factor > 100 ? 2.0 : 0.0;
    VImage out = in.resize(
        hscale,
        VImage::option()->set("vscale", vscale)->set("kernel", KernelOf(filter))->set("gap", gap));
    out = ExactSize(out, size);
    if (opaque32) return BackToRgb32(out);
    return FromVips(out, format);
  } catch (const VError& e) {
    qWarning("Resample failed: %s", qPrintable(VipsErrorText(e)));
    return QImage();
  }
}

QImage VipsRotateAny(const QImage& image, double turn, const QColor& background) {
  const QImage::Format format = ResultFormat(image);
  QImage source = image;
  if (format == QImage::Format_ARGB32) {
    source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  try {
    VipsView view = WrapQImage(source);
    std::vector<double> fill;
    if (format == QImage::Format_Grayscale8) {
      fill = {double(qGray(background.rgb()))};
    } else {
      const bool keep_alpha = format != QImage::Format_RGB32;
      const QRgb c =
          keep_alpha ? qPremultiply(background.rgba()) : (background.rgb() | 0xFF000000u);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
      fill = {double(qBlue(c)), double(qGreen(c)), double(qRed(c)), double(qAlpha(c))};
#else
      fill = {double(qAlpha(c)), double(qRed(c)), double(qGreen(c)), double(qBlue(c))};
#endif
    }
    // vips' positive angle turns clockwise on screen (y grows downwards).
    VImage out = view.image.rotate(
        -turn, VImage::option()
                   ->set("interpolate", vips::VInterpolate::new_from_name("bilinear"))
                   ->set("background", fill));
    return FromVips(out, format);
  } catch (const VError& e) {
    qWarning("RotateAny failed: %s", qPrintable(VipsErrorText(e)));
    return QImage();
  }
}

std::optional<QPointF> VipsAttention(const QImage& small) {
  try {
    const VipsView view = WrapQImage(small);
    // Memory order is B, G, R, padding: R, G, B for libvips.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    VImage rgb = VImage::bandjoin(
        {view.image.extract_band(2), view.image.extract_band(1), view.image.extract_band(0)});
#else
    VImage rgb = view.image.extract_band(1, VImage::option()->set("n", 3));
#endif
    rgb = rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    int x = 0, y = 0;
    rgb.smartcrop(std::max(1, small.width() / 2), std::max(1, small.height() / 2),
                  VImage::option()
                      ->set("interesting", VIPS_INTERESTING_ATTENTION)
                      ->set("attention_x", &x)
                      ->set("attention_y", &y));
    return QPointF(x, y);
  } catch (const VError&) {
    vips_error_clear();
    return std::nullopt;
  }
}

QImage VipsGaussianBlur(const QImage& rgb32, double sigma) {
  return OnColours(rgb32, "Gaussian blur", [&](const VImage& in) {
    return in.gaussblur(sigma, VImage::option()->set("precision", VIPS_PRECISION_FLOAT))
        .cast(VIPS_FORMAT_UCHAR);
  });
}

QImage VipsSobel(const QImage& rgb32) {
  return OnColours(rgb32, "Sobel", [](const VImage& in) { return in.sobel(); });
}

QImage VipsConvolve(const QImage& rgb32, const std::vector<double>& kernel, int width, int height,
                    double divisor, double offset) {
  return OnColours(rgb32, "Convolution", [&](const VImage& in) {
    std::vector<double> values = kernel;
    VImage mask = VImage::new_matrix(width, height, values.data(), int(values.size()));
    // Float precision and a cast afterwards: the integer path of vips rounds, where the caller
    // decides between truncating and rounding (through `offset`).
    VImage sum = in.conv(mask, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    if (divisor != 1) sum = sum / divisor;
    if (offset != 0) sum = sum + offset;
    return sum.cast(VIPS_FORMAT_UCHAR);
  });
}

QImage VipsRank(const QImage& rgb32, int window, int index) {
  return OnColours(rgb32, "Rank filter",
                   [&](const VImage& in) { return in.rank(window, window, index); });
}

}  // namespace velmora::internal
