#pragma once

// The label's place worked out as the labeler preview would put it for one photo, without a
// window: what the command line uses to carry a label to every output.

#include <QPointF>
#include <QSize>
#include <QString>

#include "labeler/label_placement.h"
#include "labeler/label_render.h"
#include "labeler/label_style.h"
#include "labeler/preview_geometry.h"

namespace velmora {

struct PreviewPlacementInput {
  QSize photo_size;          // the photo shown, upright
  bool auto_enlarge = true;  // " Automatically enlarge small pictures ..."
  QSize frame_size;          // the frame, either order
  LabelStyle style;
  QString label_text;        // the preview label for that photo (preview mode)
  LabelAlignment alignment;  // h_align 1..3, v_align 1 or 2
};

struct PreviewPlacement {
  QSize preview_size;
  QSize frame_size;  // turned like the preview photo
  FrameArea area;
  LabelPanelLayout panel;
  QPointF position;  // the label's default position
  LabelFractions fractions;
  LabelOrientation orientation = LabelOrientation::kUnknown;
};

// The frame size turned like a photo: long side across for a photo wider than high.
QSize OrientFrameSize(QSize frame_size, QSize photo_size);

// The preview photo's size, its frame area, the label's default position and the fractions a
// run would store from it.
PreviewPlacement PlaceLabelAsPreview(const PreviewPlacementInput& input);

// Which horizontal buttons are down for an alignment.
HorizontalButtons ButtonsOf(const LabelAlignment& alignment);

}  // namespace velmora
