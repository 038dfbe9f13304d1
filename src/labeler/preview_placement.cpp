/*
 * Repeats, without a window or pixels, the preview's steps for one photo. It takes the enlarged
 * preview size, the frame turned like it, and the frame area. It then takes the panel at its least
 * size, the label's default position and the fractions a run stores from that position.
 */
#include "labeler/preview_placement.h"

#include <algorithm>

#include "labeler/label_layer.h"

namespace velmora {

QSize OrientFrameSize(QSize frame_size, QSize photo_size) {
  const int frame_long = std::max(frame_size.width(), frame_size.height());
  const int frame_short = std::min(frame_size.width(), frame_size.height());
  // The frame's long side goes across when IsLandscape holds for the photo, and down otherwise.
  return IsLandscape(photo_size) ? QSize(frame_long, frame_short) : QSize(frame_short, frame_long);
}

PreviewPlacement PlaceLabelAsPreview(const PreviewPlacementInput& input) {
  PreviewPlacement placement;
  placement.preview_size = input.photo_size;
  // This uses the same two size steps as PreparePreviewImage, without making any image.
  if (input.auto_enlarge) {
    const PreviewPadding padding = ComputePreviewPadding(input.photo_size, input.frame_size);
    placement.preview_size = EnlargedPreviewSize(padding.canvas, input.frame_size);
  }
  // The frame is turned like the preview size, after enlargement.
  placement.frame_size = OrientFrameSize(input.frame_size, placement.preview_size);
  placement.area = ComputeFrameArea(placement.preview_size, placement.frame_size);
  // The label's default place is measured on the panel at its least size, whatever the window.
  placement.panel = LayoutLabelPanel(placement.preview_size, QSize());
  const QFont font = LabelFont(input.style, input.style.font_size);
  // The position is measured with a trailing blank, but the fractions are stored from the bare
  // text width.
  const int width_with_blank = LabelTextWidth(font, input.label_text + QLatin1Char(' '));
  placement.position = DefaultLabelPosition(
      QPointF(0, 0), placement.area, width_with_blank, placement.panel.guide_scale,
      placement.panel.guide_panel, input.alignment.h_align, input.alignment.v_align);
  placement.orientation =
      StoreLabelFractions(placement.fractions, placement.area, placement.position,
                          LabelTextWidth(font, input.label_text));
  return placement;
}

HorizontalButtons ButtonsOf(const LabelAlignment& alignment) {
  return HorizontalButtons{alignment.left_down, alignment.center_down, alignment.right_down};
}

}  // namespace velmora
