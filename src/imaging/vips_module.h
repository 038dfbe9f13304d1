#pragma once

// Internal: libvips and the hundred libraries it brings live in a module of their own
// (libvelmora-vips.so), loaded the first time a picture needs it. Plain JPEG photos, which a
// labeling or resizing run reads and writes, never do: they are decoded with libjpeg-turbo,
// resampled by our own reduction and encoded with TurboJPEG, so such a run starts without
// linking libvips at all (that linking alone took longer than one photo's decode).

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

// Raised whenever the table below changes, so that a module of another build is refused.
constexpr int kVipsModuleVersion = 1;

// What the module does. Every function may be called from several threads at once.
struct VipsModule {
  int version;
  // A file libvips recognises by its content; *no_loader (and nothing else) when none does.
  DecodeResult (*decode_file)(const QString& path, const DecodeOptions& options, bool* no_loader);
  // A file through ImageMagick, for the formats only the extension tells (TGA, ICO, ...).
  DecodeResult (*decode_magick)(const QString& path, const DecodeOptions& options);
  // Bytes in memory; *no_loader when libvips recognises none (or only ImageMagick would).
  // `name` stands for the picture in messages.
  DecodeResult (*decode_data)(const QByteArray& data, const QString& name,
                              const DecodeOptions& options, bool* no_loader);
  // The size from the header, oriented when `oriented`; *no_loader as for decode_file.
  std::optional<QSize> (*read_size)(const QString& path, bool oriented, QString* error,
                                    bool* no_loader);
  std::optional<QSize> (*magick_size)(const QString& path);
  // The picture in a format other than JPEG and BMP; alpha kept when `keep_alpha`.
  QByteArray (*encode)(const QImage& image, const QString& extension, int quality, bool keep_alpha,
                       QString* error);
  // The EXIF block (and XMP packet) of a container libvips reads (PNG, WebP, HEIF, TIFF).
  QByteArray (*container_exif)(const QString& path, const QByteArray& data, QSize* size,
                               QByteArray* xmp);
  QImage (*resample)(const QImage& image, QSize size, ResampleFilter filter);
  QImage (*rotate_any)(const QImage& image, double degrees_counter_clockwise,
                       const QColor& background);
  // The attention centre of a small RGB32 picture in its pixels; nothing when libvips fails.
  std::optional<QPointF> (*attention)(const QImage& small);
  QImage (*gaussian_blur)(const QImage& rgb32, double sigma);
  QImage (*sobel)(const QImage& rgb32);
  QImage (*convolve)(const QImage& rgb32, const std::vector<double>& kernel, int width, int height,
                     double divisor, double offset);
  QImage (*rank)(const QImage& rgb32, int window, int index);
  void (*clear_errors)();
};

// The module, loaded and started on the first call from any thread; null when it cannot be,
// with the reason in *why.
const VipsModule* Vips(QString* why = nullptr);

// The module when it is loaded already; never loads it.
const VipsModule* VipsIfLoaded();

// "cannot start the image library (reason)", for a failure message.
QString VipsMissing(const QString& why);

// The program name libvips is started with (argv[0]); before the module is loaded.
void SetVipsProgramName(const char* argv0);

}  // namespace velmora::internal

// The module's one entry point: starts libvips (`argv0` for its messages) and returns the table,
// or null with the reason in `error`.
extern "C" const velmora::internal::VipsModule* velmora_vips_start(const char* argv0, char* error,
                                                                   int error_size);
