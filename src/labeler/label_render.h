#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include "labeler/label_placement.h"
#include "labeler/label_style.h"

namespace velmora {

// Which of the three horizontal alignment buttons are down.
struct HorizontalButtons {
  bool left = true;
  bool center = false;
  bool right = false;
};

// The preview font size over the frame area's short side, in single precision as the run
// carries it (18 / 480 is 0.0375000015).
float ComputeFontRatio(int font_size, QSize frame_area);

// The label's font size in points on an output of `output` pixels.
int OutputFontPoints(QSize output, float font_ratio);

// The shadow distance on an output `output_width` wide: the spread scaled from the frame area.
int ShadowDistance(int spread, int output_width, int frame_area_width);

// Where and how large RenderLabel draws.
struct RenderedLabelPlace {
  int points = 0;      // font size
  int text_width = 0;  // pixels at that size
  QPoint origin;       // top left of the text cell
  int shadow = 0;      // shadow distance
};
RenderedLabelPlace PlaceOutputLabel(QSize output, const QString& text, const LabelStyle& style,
                                    const LabelFractions& fractions, float font_ratio,
                                    int frame_area_width, HorizontalButtons buttons);

// Draws the label into an output picture of the frame's size, in place: the fractions of the
// picture's orientation give the place, the font ratio the size; outline copies at ±1 pixel,
// the shadow at the scaled spread, then the letters. Text over the edges is cut off.
void RenderLabel(QImage& image, const QString& text, const LabelStyle& style,
                 const LabelFractions& fractions, float font_ratio, int frame_area_width,
                 HorizontalButtons buttons);

}  // namespace velmora
