#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

#include "labeler/preview_geometry.h"

namespace velmora {

// Stored label place as fractions of the frame area, one set per orientation: left edge, top
// edge and right end of the text.
struct LabelFractions {
  float landscape_x = 0, landscape_y = 0, landscape_right = 0;
  float portrait_x = 0, portrait_y = 0, portrait_right = 0;
};

// Horizontal and vertical alignment of the label and the five tool buttons showing it.
struct LabelAlignment {
  int h_align = 1;  // 1 left, 2 centre, 3 right
  int v_align = 2;  // 1 top, 2 bottom, 3 keep the current height
  bool left_down = true;
  bool center_down = false;
  bool right_down = false;
  bool top_down = false;
  bool bottom_down = true;
};

enum class AlignButton { kLeft, kCenter, kRight, kTop, kBottom };

// A button press: the height is kept unless a vertical button is pressed; the pressed button
// goes down and the others of its group up. The caller redraws, which moves the label.
void SetAlignment(LabelAlignment& alignment, AlignButton pressed);

inline constexpr double kLabelSideMargin = 35;
inline constexpr double kLabelTopMargin = 5;
inline constexpr double kLabelBottomMargin = 35;

// Where the alignment puts the label (its top left corner, preview pixels). `text_width` is
// the width of the label text plus one blank in the preview font, `scale` the view's scale
// factor, `panel_size` the preview panel in screen pixels. The current position comes back
// for an empty frame area, for a kept height (v_align 3) in Y, and when the panel is too small
// for its guide size.
QPointF DefaultLabelPosition(QPointF current, const FrameArea& area, int text_width, float scale,
                             QSize panel_size, int h_align, int v_align);

// Dragging the label with the mouse; mouse positions in control pixels.
struct LabelDrag {
  bool dragging = false;
  QPoint grab_offset;
};
// Button down: the label keeps its height from now on (v_align 3) and follows the mouse.
void BeginLabelDrag(LabelDrag& drag, LabelAlignment& alignment, QPoint mouse, float scale,
                    QPointF label_position);
// Mouse move: the new label position while dragging, else the current one.
QPointF DragLabel(const LabelDrag& drag, QPoint mouse, float scale, QPointF label_position);
void EndLabelDrag(LabelDrag& drag);

// Which orientation a set of fractions was stored for.
// kSquare: the frame area was square, so the label's place holds for photos of both
// orientations alike.
enum class LabelOrientation { kUnknown, kLandscape, kPortrait, kSquare };

// Stores the label's place as fractions of the frame area for a run: the orientation of the
// area gets its left, top and right-end fractions, the other orientation's left and top
// become 0 (its right end keeps its value). A square area gives both orientations the same
// fractions (kSquare): such a frame turns with no photo, and labels both kinds. `text_width` is
// the width of the label text without a trailing blank in the preview font. Returns the
// orientation stored, kUnknown for a square area.
LabelOrientation StoreLabelFractions(LabelFractions& fractions, const FrameArea& area,
                                     QPointF label_position, int text_width);

// Whether a run labels a photo of `size`: a landscape preview labels photos wider than high,
// a portrait one photos higher than wide, squares never. The orientation the fractions were
// stored for decides; without one (square frame area) the zero left fraction does, as the
// stored fractions show it. Deciding by the stored orientation keeps a label placed exactly
// on the frame area's left edge (fraction 0) from switching the run to the other photos.
bool RunLabelsPhoto(const LabelFractions& fractions, LabelOrientation stored, QSize size);

// The check a run makes from the size the photo list recorded, before loading: true when the
// photo is surely not labeled. Unknown sizes (0) never skip.
bool RunSkipsRecordedSize(const LabelFractions& fractions, LabelOrientation stored, QSize recorded);

}  // namespace velmora
