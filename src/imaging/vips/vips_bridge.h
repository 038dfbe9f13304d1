#pragma once

// Internal: moving pictures between QImage and libvips. Only .cpp files of src/imaging include
// this (it pulls in the vips headers).

#include <QImage>
#include <QString>
#include <vips/vips8>

namespace velmora::internal {

// A vips view of a QImage's pixels: 4 bands in memory order (B, G, R, A/X on little-endian
// machines) for 32-bit formats, 1 band for Grayscale8. The view is valid while the struct lives
// (it holds the pixels). Formats other than RGB32, ARGB32, ARGB32_Premultiplied and Grayscale8
// are converted first (to ARGB32 when they have alpha, else RGB32).
struct VipsView {
  QImage source;       // the pixels, in `source.format()`
  QByteArray packed;   // a row-packed copy when QImage's row padding gets in the way
  vips::VImage image;  // the view
};
VipsView WrapQImage(const QImage& image);

// Materialises a 4-band (memory order as above) or 1-band uchar vips image as a QImage of
// `format` without a further copy.
QImage ToQImage(const vips::VImage& image, QImage::Format format);

// A decoded photo in sRGB, 8 bits: 3 bands, or 4 with alpha, in R, G, B(, A) order, turned into
// memory order for QImage (B, G, R, A/255). `has_alpha` tells which format applies.
vips::VImage ToMemoryOrder(const vips::VImage& rgb_or_rgba);

// Brings any loaded image to sRGB uchar with 3 bands, or 4 when it has alpha.
vips::VImage ToSrgb8(vips::VImage image);

// The vips error text, one line, and clears vips' error buffer.
QString VipsErrorText(const vips::VError& e);

}  // namespace velmora::internal
