#include "imaging/resample.h"

#include <QTransform>
#include <cmath>
#include <vips/vips8>

#include "imaging/imaging_init.h"
#include "imaging/vips_bridge.h"

namespace velmora {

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
  QImage result = internal::ToQImage(
      out, format == QImage::Format_ARGB32 ? QImage::Format_ARGB32_Premultiplied : format);
  if (format == QImage::Format_ARGB32) result = result.convertToFormat(QImage::Format_ARGB32);
  return result;
}

}  // namespace

QImage Resample(const QImage& image, QSize size, ResampleFilter filter) {
  if (image.isNull() || size.width() < 1 || size.height() < 1) return QImage();
  InitImaging();
  const QImage::Format format = ResultFormat(image);
  if (image.size() == size && image.format() == format) return image;
  // Straight (unpremultiplied) alpha would let the colour of transparent pixels bleed into
  // their neighbours; resample premultiplied and convert back.
  QImage source = image;
  if (format == QImage::Format_ARGB32) {
    source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  try {
    internal::VipsView view = internal::WrapQImage(source);
    VImage in = view.image;
    const bool opaque32 = format == QImage::Format_RGB32;
    // The padding byte of RGB32 must stay 0xFF; resample the colour bands only.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (opaque32) in = in.extract_band(0, VImage::option()->set("n", 3));
#else
    if (opaque32) in = in.extract_band(1, VImage::option()->set("n", 3));
#endif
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
    if (opaque32) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
      out = out.bandjoin_const({255});
#else
      out = out.new_from_image(255.0).cast(VIPS_FORMAT_UCHAR).extract_band(0).bandjoin(out);
#endif
    }
    return FromVips(out, format);
  } catch (const VError& e) {
    qWarning("Resample failed: %s", qPrintable(internal::VipsErrorText(e)));
    return QImage();
  }
}

QImage Crop(const QImage& image, const QRect& rect) {
  const QRect clipped = rect.normalized() & image.rect();
  if (clipped.isEmpty()) return QImage();
  return image.copy(clipped);
}

QImage Rotate90(const QImage& image, int degrees_clockwise) {
  const int quarter = ((degrees_clockwise / 90) % 4 + 4) % 4;
  if (image.isNull() || quarter == 0) return image;
  if (quarter == 2) return image.mirrored(true, true);
  return image.transformed(QTransform().rotate(quarter * 90));
}

QImage RotateAny(const QImage& image, double degrees_counter_clockwise, const QColor& background) {
  if (image.isNull()) return image;
  const double turn = std::fmod(degrees_counter_clockwise, 360.0);
  const double quarters = turn / 90.0;
  if (std::abs(quarters - std::round(quarters)) < 1e-9) {
    return Rotate90(image, -int(std::lround(quarters)) * 90);
  }
  InitImaging();
  const QImage::Format format = ResultFormat(image);
  QImage source = image;
  if (format == QImage::Format_ARGB32) {
    source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  try {
    internal::VipsView view = internal::WrapQImage(source);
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
    qWarning("RotateAny failed: %s", qPrintable(internal::VipsErrorText(e)));
    return QImage();
  }
}

QImage Mirror(const QImage& image, bool horizontal, bool vertical) {
  if (image.isNull() || (!horizontal && !vertical)) return image;
  return image.mirrored(horizontal, vertical);
}

}  // namespace velmora
