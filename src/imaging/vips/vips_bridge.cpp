/*
 * Moves pixels between QImage and libvips in both directions, and brings decoded pictures to 8-bit
 * sRGB. WrapQImage shows a QImage's bytes to vips as they are when the format is one of the four
 * it works in, and packs the rows first only when the line length differs from the row length.
 * ToQImage renders a vips pipeline into one buffer and lets the QImage own it where the row layout
 * allows. A decode runs ToSrgb8, then ToMemoryOrder, then ToQImage, so colour work happens in R,
 * G, B order and the QImage byte layout is reached last. VipsErrorText turns a caught VError into
 * one line and clears the vips error buffer.
 */
#include "imaging/vips/vips_bridge.h"

#include <QtEndian>
#include <cstring>

namespace velmora::internal {

using vips::VError;
using vips::VImage;

VipsView WrapQImage(const QImage& image) {
  VipsView view;
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
      view.source = image;
      break;
    default:
      view.source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                  : QImage::Format_RGB32);
  }
  const int w = view.source.width();
  const int h = view.source.height();
  const int bands = view.source.format() == QImage::Format_Grayscale8 ? 1 : 4;
  const qsizetype row = qsizetype(w) * bands;
  const uchar* bits = view.source.constBits();
  // Only a line length that differs from w * bands needs the packed copy. For example, a
  // Grayscale8 picture 5 pixels wide has 8-byte lines against a 5-byte row. A 32-bit line of w * 4
  // bytes normally matches and is wrapped in place.
  if (view.source.bytesPerLine() != row) {
    view.packed.resize(row * h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(view.packed.data() + y * row, view.source.constScanLine(y), row);
    }
    bits = reinterpret_cast<const uchar*>(view.packed.constData());
  }
  // new_from_memory wraps these bytes without copying them, so view.source or view.packed must
  // stay alive in the returned struct for as long as view.image is used.
  view.image = VImage::new_from_memory(const_cast<uchar*>(bits), size_t(row) * h, w, h, bands,
                                       VIPS_FORMAT_UCHAR);
  return view;
}

QImage ToQImage(const VImage& image, QImage::Format format) {
  size_t size = 0;
  // write_to_memory evaluates the whole pipeline into a newly allocated, tightly packed buffer of
  // w * bands bytes per row, which this function must free with g_free.
  void* buf = image.write_to_memory(&size);
  const int w = image.width();
  const int h = image.height();
  const int bands = image.bands();
  if (bands == 1) {
    // QImage wants 4-byte aligned rows for grey; copy row by row.
    QImage out(w, h, QImage::Format_Grayscale8);
    // The grey QImage owns its own lines, so the vips buffer is freed right after the copy.
    for (int y = 0; y < h; ++y) std::memcpy(out.scanLine(y), static_cast<uchar*>(buf) + y * w, w);
    g_free(buf);
    return out;
  }
  // Rows of four bands are w * 4 bytes, already aligned, so the buffer is adopted as it stands;
  // the cleanup function frees it when the last QImage sharing it is destroyed.
  return QImage(
      static_cast<uchar*>(buf), w, h, w * bands, format, [](void* p) { g_free(p); }, buf);
}

VImage ToMemoryOrder(const VImage& rgb) {
  const bool alpha = rgb.bands() == 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  // On little-endian, a QRgb 0xAARRGGBB lies in memory as B, G, R, A, so the colour bands are
  // reversed. Without alpha, a constant 255 fills the fourth byte that RGB32 expects.
  VImage bgr = VImage::bandjoin({rgb.extract_band(2), rgb.extract_band(1), rgb.extract_band(0)});
  return alpha ? bgr.bandjoin(rgb.extract_band(3)) : bgr.bandjoin_const({255});
#else
  // Big-endian memory order is A, R, G, B; without alpha a constant-255 band is made from band 0's
  // shape.
  VImage a = alpha ? rgb.extract_band(3)
                   : rgb.extract_band(0).new_from_image(255.0).cast(VIPS_FORMAT_UCHAR);
  return VImage::bandjoin({a, rgb.extract_band(0), rgb.extract_band(1), rgb.extract_band(2)});
#endif
}

VImage ToSrgb8(VImage image) {
  VipsInterpretation interpretation = image.guess_interpretation();
  const bool has_icc = image.get_typeof(VIPS_META_ICC_NAME) != 0;
  // A CMYK guess with fewer than four bands is left to the generic colourspace step below.
  if (interpretation == VIPS_INTERPRETATION_CMYK && image.bands() >= 4) {
    // CMYK JPEGs and TIFFs: the embedded profile, else a generic CMYK profile.
    image = image.icc_transform("srgb", VImage::option()
                                            ->set("embedded", true)
                                            ->set("input_profile", "cmyk")
                                            ->set("intent", VIPS_INTENT_RELATIVE));
  } else if (has_icc && (interpretation == VIPS_INTERPRETATION_sRGB ||
                         interpretation == VIPS_INTERPRETATION_RGB16 ||
                         interpretation == VIPS_INTERPRETATION_B_W ||
                         interpretation == VIPS_INTERPRETATION_GREY16)) {
    // Wide-gamut photos (Adobe RGB, Display P3) would look dull on a frame without this.
    try {
      VImage converted = image.icc_transform(
          "srgb", VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_RELATIVE));
      image = converted;
    } catch (const VError&) {
      vips_error_clear();  // a broken profile: keep the numbers as they are
    }
  }
  // Guessed again because an ICC transform changes what the bands mean.
  interpretation = image.guess_interpretation();
  try {
    // Anything not yet 8-bit sRGB, such as 16-bit RGB or Lab, goes through colourspace.
    if (interpretation != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR) {
      image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
  } catch (const VError&) {
    vips_error_clear();
    // When colourspace fails, only one- or two-band pictures are turned into RGB by hand; others
    // keep their bands.
    if (image.bands() <= 2) {
      VImage grey = image.extract_band(0);
      VImage rgb = VImage::bandjoin({grey, grey, grey});
      image = image.bands() == 2 ? rgb.bandjoin(image.extract_band(1)) : rgb;
    }
  }
  if (image.format() == VIPS_FORMAT_USHORT) {
    // 16-bit values keep their top byte: 65535 becomes 255, 32768 becomes 128.
    image = (image >> 8).cast(VIPS_FORMAT_UCHAR);
  } else if (image.format() != VIPS_FORMAT_UCHAR) {
    image = image.cast(VIPS_FORMAT_UCHAR);
  }
  // Bands past the fourth are dropped, keeping the first four.
  if (image.bands() > 4) image = image.extract_band(0, VImage::option()->set("n", 4));
  if (image.bands() == 2) {  // grey + alpha that colourspace left alone
    VImage grey = image.extract_band(0);
    image = VImage::bandjoin({grey, grey, grey, image.extract_band(1)});
  } else if (image.bands() == 1) {
    image = VImage::bandjoin({image, image, image});
  }
  return image;
}

QString VipsErrorText(const VError& e) {
  QString text = QString::fromUtf8(e.what()).trimmed();
  vips_error_clear();
  const int nl = text.indexOf('\n');
  // Only the first line of a multi-line vips message is kept.
  if (nl > 0) text = text.left(nl).trimmed();
  return text;
}

}  // namespace velmora::internal
