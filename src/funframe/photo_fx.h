#pragma once

// The 23 photo FX of the FX tab, applied to a copy of the photo.

#include <QImage>

namespace velmora {

// `photo` with photo FX `code` (0..22) at `amount` (0..100); `canvas_width` sizes the speed
// effect's runs. Code 0, an unknown code, and a window or radius of 0 give the photo
// unchanged. The result is opaque Format_RGB32.
QImage ApplyPhotoFx(const QImage& photo, int code, int amount, int canvas_width);

// The run parameter of the speed effect: round(canvas_width * amount / 100 / 25).
int SpeedRun(int canvas_width, int amount);

// The pieces of the FX the editor does not take from libvips, for tests and reuse.
QImage WallisFilter(const QImage& image, int radius, double mean, double deviation, double gain,
                    double brightness_ratio);
QImage FloydSteinbergBw(const QImage& image);
QImage OrderedBw(const QImage& image);
QImage ReduceColors(const QImage& image, int colors);
QImage WaveImage(const QImage& image, int amplitude, int wavelength);
QImage MotionBlur(const QImage& image, int radius, double sigma, double angle_degrees);

}  // namespace velmora
