#include "labeler/label_placement.h"

#include <cmath>

#include "core/rounding.h"

namespace velmora {

void SetAlignment(LabelAlignment& alignment, AlignButton pressed) {
  alignment.v_align = 3;
  switch (pressed) {
    case AlignButton::kLeft:
      alignment.h_align = 1;
      alignment.left_down = true;
      alignment.center_down = alignment.right_down = false;
      break;
    case AlignButton::kCenter:
      alignment.h_align = 2;
      alignment.center_down = true;
      alignment.left_down = alignment.right_down = false;
      break;
    case AlignButton::kRight:
      alignment.h_align = 3;
      alignment.right_down = true;
      alignment.left_down = alignment.center_down = false;
      break;
    case AlignButton::kTop:
      alignment.v_align = 1;
      alignment.top_down = true;
      alignment.bottom_down = false;
      break;
    case AlignButton::kBottom:
      alignment.v_align = 2;
      alignment.bottom_down = true;
      alignment.top_down = false;
      break;
  }
}

QPointF DefaultLabelPosition(QPointF current, const FrameArea& area, int text_width, float scale,
                             QSize panel_size, int h_align, int v_align) {
  const double aw = area.size.width(), ah = area.size.height();
  const double ax = area.offset.x(), ay = area.offset.y();
  if (aw == 0 || ah == 0) return current;
  const long long area_w = area.size.width(), area_h = area.size.height();
  long long guide_w, guide_h;
  if (area_h < area_w) {
    guide_w = panel_size.width() - 2LL * area.offset.x();
    guide_h = RoundRatio(guide_w * area_h, area_w);
  } else {
    guide_h = panel_size.height() - 2LL * area.offset.y();
    guide_w = RoundRatio(guide_h * area_w, area_h);
  }
  const double gw = static_cast<double>(guide_w), gh = static_cast<double>(guide_h);
  // A panel smaller than twice the offset leaves no guide to divide by.
  if (gw <= 0 || gh <= 0) return current;
  const double s = scale;
  const double tw = text_width;
  double x = current.x(), y = current.y();
  switch (h_align) {
    case 1:
      x = ax + aw * (kLabelSideMargin / gw) * s;
      break;
    case 2:
      x = ax + aw * ((aw - tw) * 0.5 / gw) * s;
      break;
    case 3:
      x = ax + aw * ((aw - tw - kLabelSideMargin) / gw) * s;
      break;
    default:
      break;
  }
  switch (v_align) {
    case 1:
      y = ay + ah * (kLabelTopMargin / gh);
      break;
    case 2:
      y = ay + ah * ((gh - kLabelBottomMargin) / gh);
      break;
    default:
      break;
  }
  // The position is held in single precision.
  return QPointF(static_cast<float>(x), static_cast<float>(y));
}

void BeginLabelDrag(LabelDrag& drag, LabelAlignment& alignment, QPoint mouse, float scale,
                    QPointF label_position) {
  alignment.v_align = 3;
  drag.dragging = true;
  const double s = scale;
  drag.grab_offset = QPoint(static_cast<int>(RoundHalfEven(mouse.x() / s - label_position.x())),
                            static_cast<int>(RoundHalfEven(mouse.y() / s - label_position.y())));
}

QPointF DragLabel(const LabelDrag& drag, QPoint mouse, float scale, QPointF label_position) {
  if (!drag.dragging) return label_position;
  const double s = scale;
  return QPointF(static_cast<float>(mouse.x() / s - drag.grab_offset.x()),
                 static_cast<float>(mouse.y() / s - drag.grab_offset.y()));
}

void EndLabelDrag(LabelDrag& drag) { drag.dragging = false; }

LabelOrientation StoreLabelFractions(LabelFractions& fractions, const FrameArea& area,
                                     QPointF label_position, int text_width) {
  const double aw = area.size.width(), ah = area.size.height();
  const double ax = area.offset.x(), ay = area.offset.y();
  const double x = label_position.x(), y = label_position.y();
  if (ah < aw) {
    fractions.portrait_x = 0;
    fractions.portrait_y = 0;
    fractions.landscape_x = static_cast<float>((x - ax) / aw);
    fractions.landscape_y = static_cast<float>((y - ay) / ah);
    fractions.landscape_right = static_cast<float>((text_width + x - ax) / aw);
    return LabelOrientation::kLandscape;
  }
  if (aw < ah) {
    fractions.landscape_x = 0;
    fractions.landscape_y = 0;
    fractions.portrait_x = static_cast<float>((x - ax) / aw);
    fractions.portrait_y = static_cast<float>((y - ay) / ah);
    fractions.portrait_right = static_cast<float>((text_width + x - ax) / aw);
    return LabelOrientation::kPortrait;
  }
  fractions.landscape_x = fractions.portrait_x = static_cast<float>((x - ax) / aw);
  fractions.landscape_y = fractions.portrait_y = static_cast<float>((y - ay) / ah);
  fractions.landscape_right = fractions.portrait_right =
      static_cast<float>((text_width + x - ax) / aw);
  return LabelOrientation::kSquare;
}

bool RunLabelsPhoto(const LabelFractions& fractions, LabelOrientation stored, QSize size) {
  const int w = size.width(), h = size.height();
  switch (stored) {
    case LabelOrientation::kLandscape:
      return h < w;
    case LabelOrientation::kPortrait:
      return h > w;
    case LabelOrientation::kSquare:
      return w > 0 && h > 0;
    case LabelOrientation::kUnknown:
      break;
  }
  return (fractions.portrait_x == 0 && h < w) || (fractions.landscape_x == 0 && h > w);
}

bool RunSkipsRecordedSize(const LabelFractions& fractions, LabelOrientation stored,
                          QSize recorded) {
  // The same rule as the one applied after loading: the plan and the run must agree.
  if (recorded.width() <= 0 || recorded.height() <= 0) return false;
  return !RunLabelsPhoto(fractions, stored, recorded);
}

}  // namespace velmora
