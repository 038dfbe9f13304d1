#pragma once

// Neighbourhood filters on opaque pictures, done by libvips. Each takes any QImage, works on
// the colour channels only and returns Format_RGB32; a null input gives a null result. A window
// or radius that does nothing (0) returns the picture unchanged rather than failing.

#include <QImage>
#include <vector>

namespace velmora {

// Gaussian blur with standard deviation `sigma` pixels.
QImage GaussianBlur(const QImage& image, double sigma);

// Sobel edge magnitude per channel.
QImage SobelEdges(const QImage& image);

// Convolution with an integer kernel given row by row (`width` x `height`); each sum is
// divided by `divisor` (truncated) and clamped to 0..255. Edge pixels repeat outwards.
QImage Convolve(const QImage& image, const std::vector<int>& kernel, int width, int height,
                int divisor);

// Convolution with a real kernel that sums to 1 (rounded to the nearest value).
QImage ConvolveReal(const QImage& image, const std::vector<double>& kernel, int width, int height);

// Minimum (erode) or maximum (dilate) over a `window` x `window` square per channel.
QImage MinimumFilter(const QImage& image, int window);
QImage MaximumFilter(const QImage& image, int window);

}  // namespace velmora
