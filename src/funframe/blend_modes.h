#pragma once

// The 38 layer effects as per-pixel formulas, and the one loop that draws a layer onto the
// picture below it with them.
//
// Channels are 0..255; b is the picture below (backdrop), s the layer (source); "/" truncates.
//   0 normal s                 1 add min(255, b+s)          2 difference |b-s|
//   3 divide s=0: (b=0 ? 0 : 255), else min(255, b*255/s)   4 multiply (b*s+127)/255
//   5 or b|s   6 and b&s   7 xor b^s   8 lighten max   9 darken min   10 average (b+s)/2
//  11 screen 255-((255-b)*(255-s)+127)/255     12 negation 255-|255-b-s|
//  13 exclusion b+s-(2*b*s+127)/255
//  14 overlay  b<128 ? (2*b*s+127)/255 : 255-(2*(255-b)*(255-s)+127)/255
//  15 hard light: overlay with b and s swapped
//  16 soft light ((255-b)*m + b*k + 127)/255 with m = multiply, k = screen
//  17 cross-fader (b*(255-s) + s*s + 127)/255: the layer fades itself in by its own value
//  18 colour edge min(255, 2*|b-s|)
//  19 colour burn s=0 ? 0 : max(0, 255-(255-b)*255/s)
//  20 inverse colour dodge b=255 ? 255 : min(255, s*255/(255-b))
//  21 inverse colour burn b=0 ? 0 : max(0, 255-(255-s)*255/b)
//  22 soft dodge b+s<256 ? (s=255 ? 255 : min(255, b*128/(255-s)))
//                        : (b=0 ? 0 : max(0, 255-(255-s)*128/b))
//  23 soft burn  b+s<256 ? (b=255 ? 255 : min(255, s*128/(255-b)))
//                        : (s=0 ? 0 : max(0, 255-(255-b)*128/s))
//  24 reflect s=255 ? 255 : min(255, b*b/(255-s))
//  25 glow    b=255 ? 255 : min(255, s*s/(255-b))
//  26 freeze  s=0 ? 0 : max(0, 255-(255-b)^2/s)
//  27 heat    b=0 ? 0 : max(0, 255-(255-s)^2/b)
//  28 subtractive max(0, b+s-255)
//  29 interpolation min(255, c(b)+c(s)), c(v) = round(64-64*cos(v*pi/255))
//  30 stamp clamp(b+2*s-256)
//  31..33 the layer's red, green or blue replaces the picture's; the other two stay
//  34..37 hue, saturation, colour, luminosity: the non-separable modes of the W3C compositing
//         model (Lum = 0.3r+0.59g+0.11b, ClipColor, SetLum, SetSat), rounded to the nearest.
//
// The result is mixed into the backdrop by a = round(alpha * opacity / 255):
//   out = round((b*(255-a) + f*a) / 255), channel by channel. The backdrop stays opaque.

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace velmora {

// f(b, s) of one pixel for `mode` 0..37 (alpha ignored); for tests and single pixels.
QRgb BlendPixel(int mode, QRgb below, QRgb layer);

// Draws `layer` (any format; straight alpha is used when it has one) with its top-left corner
// at `offset` onto `canvas` (Format_RGB32, changed in place), clipped to the canvas.
// `opacity` 0..255. An unknown mode draws as normal.
void BlendLayer(QImage* canvas, const QImage& layer, QPoint offset, int mode, int opacity);

}  // namespace velmora
