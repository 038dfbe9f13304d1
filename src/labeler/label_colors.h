#pragma once

// Automatic label colours: white or black letters, whichever stands out more from the photo
// under the label, with the outline and shadow in the other.

#include <QColor>
#include <QImage>
#include <QRect>

#include "labeler/label_style.h"

namespace velmora {

// WCAG 2's relative luminance of an sRGB colour: 0 for black .. 1 for white.
double RelativeLuminance(QRgb colour);

// WCAG 2's contrast ratio of two relative luminances: 1 (none) .. 21 (black on white).
double ContrastRatio(double a, double b);

// The mean relative luminance of the pixels of `box` (clipped to the picture); 0.5 when the box
// holds none.
double MeanLuminance(const QImage& image, const QRect& box);

// `style` with its two colours chosen for a label over `box` of `image` when its colours are
// automatic; as it is otherwise.
LabelStyle WithAutoColors(LabelStyle style, const QImage& image, const QRect& box);

}  // namespace velmora
