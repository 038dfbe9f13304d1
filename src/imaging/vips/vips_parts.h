/*
 * Declares the libvips-backed functions that other files of the module share: decoding from a
 * file, through ImageMagick or from memory, header sizes, encoding, container metadata, and pixel
 * work. A function taking no_loader sets it when libvips recognises no format, so a caller can
 * fall back. Others report failure through an error string, empty bytes, std::nullopt, or a null
 * or unchanged image.
 */
#pragma once

// Internal to the libvips module: the functions its table points at.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "imaging/codec.h"
#include "imaging/resample.h"

namespace velmora::internal {

DecodeResult VipsDecodeFile(const QString& path, const DecodeOptions& options, bool* no_loader);
DecodeResult VipsDecodeMagick(const QString& path, const DecodeOptions& options);
DecodeResult VipsDecodeData(const QByteArray& data, const QString& name,
                            const DecodeOptions& options, bool* no_loader);
std::optional<QSize> VipsReadSize(const QString& path, bool oriented, QString* error,
                                  bool* no_loader);
std::optional<QSize> VipsMagickSize(const QString& path);
QByteArray VipsEncode(const QImage& image, const QString& extension, int quality, bool keep_alpha,
                      QString* error);
QByteArray VipsContainerExif(const QString& path, const QByteArray& data, QSize* size,
                             QByteArray* xmp);

QImage VipsResample(const QImage& image, QSize size, ResampleFilter filter);
QImage VipsRotateAny(const QImage& image, double degrees_counter_clockwise,
                     const QColor& background);
// Returns the attention point in small's pixel coordinates, or std::nullopt on a vips error.
std::optional<QPointF> VipsAttention(const QImage& small);
QImage VipsGaussianBlur(const QImage& rgb32, double sigma);
QImage VipsSobel(const QImage& rgb32);
QImage VipsConvolve(const QImage& rgb32, const std::vector<double>& kernel, int width, int height,
                    double divisor, double offset);
QImage VipsRank(const QImage& rgb32, int window, int index);

}  // namespace velmora::internal
