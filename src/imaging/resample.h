#pragma once

// Pixel operations on decoded pictures. Thread-safe; inputs are never changed. Every function
// accepts any QImage format and returns Format_RGB32, Format_ARGB32, Format_ARGB32_Premultiplied
// or Format_Grayscale8 as it came in (other formats come back as RGB32 or ARGB32).

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace velmora {

// The named resampling filters of the labeler and the tools (libvips kernels; each reduction
// is antialiased, the kernel widened by the scale).
enum class ResampleFilter {
  kNearest,     // "Draft"
  kFastLinear,  // "Speed": the linear kernel (as kBilinear; libvips' linear is the fast one)
  kBilinear,    // linear kernel
  kTriangle,    // same kernel as bilinear; the name used for EXIF thumbnails
  kBicubic,     // Catmull-Rom cubic
  kMitchell,    // Mitchell-Netravali cubic
  kLanczos3,    // "Sharp"
};

// The picture resampled to exactly `size` (both sides >= 1). Transparent pixels do not bleed
// colour into their neighbours. A null image or an invalid size gives a null image.
QImage Resample(const QImage& image, QSize size, ResampleFilter filter);

// Crop(Resample(image, size, filter), window), working out only the window's pixels. A
// reduction of an opaque or premultiplied 32-bit picture is done here with 14-bit weights on
// SSE2; it is within a level or two of libvips' result, which the other cases get.
QImage ResampleWindow(const QImage& image, QSize size, const QRect& window, ResampleFilter filter);

// The part of the picture inside `rect`, clipped to the picture.
QImage Crop(const QImage& image, const QRect& rect);

// Turned clockwise by 90, 180 or 270 degrees (any multiple of 90; negative is counter-clockwise).
QImage Rotate90(const QImage& image, int degrees_clockwise);

// Turned counter-clockwise by any angle with antialiasing (bilinear); the result is the bounding
// box of the turned picture, with `background` in the corners (its alpha kept for ARGB pictures).
QImage RotateAny(const QImage& image, double degrees_counter_clockwise, const QColor& background);

// Mirrored left-right (`horizontal`) and/or top-bottom (`vertical`).
QImage Mirror(const QImage& image, bool horizontal, bool vertical);

// The picture turned upright from the way it is stored under EXIF Orientation 1..8 (any other
// value leaves it as it is).
QImage Upright(const QImage& stored, int orientation);

}  // namespace velmora
