/*
 * Works out the preview's geometry: where the frame's shape sits in the preview photo, how
 * automatic enlargement pads and resamples a loaded photo, the panel layout and the bound box
 * image. ComputeFrameArea feeds KeptPart and UpdateBoundBox, and UpdateBoundBox hands its area to
 * DrawBoundBox. PreparePreviewImage applies ComputePreviewPadding and then EnlargedPreviewSize, in
 * that order. Products of sizes are held in long long so they cannot overflow int, and ratios are
 * rounded once through RoundRatio. The functions keep no shared state.
 */
#include "labeler/preview_geometry.h"

#include <QPainter>
#include <algorithm>

#include "core/rounding.h"
#include "core/text_ids.h"
#include "imaging/resample.h"

namespace velmora {

FrameArea ComputeFrameArea(QSize preview_size, QSize frame_size) {
  const long long wv = preview_size.width(), hv = preview_size.height();
  const long long fw = frame_size.width(), fh = frame_size.height();
  FrameArea area;
  // Any non-positive side gives the whole preview at offset (0, 0).
  if (wv <= 0 || hv <= 0 || fw <= 0 || fh <= 0) {
    area.size = preview_size;
    return area;
  }
  long long aw, ah;
  // The shapes are compared by cross-multiplying, with no division. Example: preview 800x600 and
  // frame 1000x500 give 400000 < 600000, so the else branch gives 800x400 at offset (0, 100).
  if (wv * fh >= fw * hv) {  // Wv / Hv >= Fw / Fh
    ah = hv;
    aw = RoundRatio(hv * fw, fh);
  } else {
    aw = wv;
    ah = RoundRatio(wv * fh, fw);
  }
  area.size = QSize(static_cast<int>(aw), static_cast<int>(ah));
  area.offset =
      QPoint(static_cast<int>(RoundRatio(wv - aw, 2)), static_cast<int>(RoundRatio(hv - ah, 2)));
  return area;
}

QImage PreviewResample(const QImage& image, QSize size) {
  return Resample(image, size, ResampleFilter::kFastLinear);
}

PreviewPadding ComputePreviewPadding(QSize photo_size, QSize frame_size) {
  const long long w = photo_size.width(), h = photo_size.height();
  PreviewPadding padding{photo_size, QPoint(0, 0)};
  if (w <= 0 || h <= 0 || frame_size.isEmpty()) return padding;
  const long long large = std::max(frame_size.width(), frame_size.height());
  const long long small = std::min(frame_size.width(), frame_size.height());
  const long long fw = w > h ? large : small;
  const long long fh = w > h ? small : large;
  // Example: photo 1200x600 and frame 1500x1000 give 900000 < 1200000. The canvas is then 1200x800
  // and the offset is (0, 100). The offset is the exact half-difference rounded once, so it is not
  // built from the rounded height. Square photos match neither branch and are never padded.
  if (w > h && fw * h < w * fh) {  // wider than the frame: bands above and below
    const long long new_h = RoundRatio(w * fh, fw);
    padding.canvas = QSize(static_cast<int>(w), static_cast<int>(new_h));
    padding.photo_offset = QPoint(0, static_cast<int>(RoundRatio(w * fh - h * fw, 2 * fw)));
  } else if (w < h && fw * h > w * fh) {  // narrower than the frame: bands left and right
    const long long new_w = RoundRatio(h * fw, fh);
    padding.canvas = QSize(static_cast<int>(new_w), static_cast<int>(h));
    padding.photo_offset = QPoint(static_cast<int>(RoundRatio(h * fw - w * fh, 2 * fh)), 0);
  }
  return padding;
}

// The long side becomes the frame's long side, which can also shrink a padded photo larger than
// the frame. Example: 1200x800 with a long side of 1500 gives 1500x1000. A square goes to the
// second branch and gives l x l.
QSize EnlargedPreviewSize(QSize padded_size, QSize frame_size) {
  const long long w = padded_size.width(), h = padded_size.height();
  const long long l = std::max(frame_size.width(), frame_size.height());
  if (w <= 0 || h <= 0 || l <= 0) return padded_size;
  if (h < w) return QSize(static_cast<int>(l), static_cast<int>(RoundRatio(h * l, w)));
  return QSize(static_cast<int>(RoundRatio(w * l, h)), static_cast<int>(l));
}

PreparedPreview PreparePreviewImage(const QImage& photo, bool auto_enlarge, QSize frame_size,
                                    const ResampleFunction& resample) {
  // The default result is the photo as it is, lying over its whole rect, with no warning.
  PreparedPreview prepared{photo, false, photo.rect()};
  if (!auto_enlarge || photo.isNull() || frame_size.isEmpty()) return prepared;

  const PreviewPadding padding = ComputePreviewPadding(photo.size(), frame_size);
  QImage padded = photo;
  // The canvas is white RGB32. Source composition copies the photo's pixels over the white without
  // blending in any alpha.
  if (padding.canvas != photo.size()) {
    padded = QImage(padding.canvas, QImage::Format_RGB32);
    padded.fill(Qt::white);
    QPainter painter(&padded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(padding.photo_offset, photo.convertToFormat(QImage::Format_RGB32));
  }
  // Compared with the frame size as it stands, before it is turned like this photo.
  prepared.smaller_than_frame =
      padded.width() < frame_size.width() || padded.height() < frame_size.height();
  const QSize target = EnlargedPreviewSize(padded.size(), frame_size);
  // The resample is skipped when the padded size already matches the target.
  prepared.image = target == padded.size() ? padded : resample(padded, target);
  // padded is not null at this point, so both widths are positive. The photo's rect is scaled by
  // the same factors as the canvas and then clipped to the image, so rounding cannot reach past
  // its edges.
  const double sx = double(target.width()) / padded.width();
  const double sy = double(target.height()) / padded.height();
  prepared.photo = QRect(static_cast<int>(std::lround(padding.photo_offset.x() * sx)),
                         static_cast<int>(std::lround(padding.photo_offset.y() * sy)),
                         static_cast<int>(std::lround(photo.width() * sx)),
                         static_cast<int>(std::lround(photo.height() * sy))) &
                   prepared.image.rect();
  return prepared;
}

QRect KeptPart(const QRect& photo, QSize frame, std::optional<QPointF> centre) {
  if (photo.isEmpty() || frame.isEmpty()) return photo;
  // The frame turned like the photo, as the run turns it.
  const int big = std::max(frame.width(), frame.height());
  const int small = std::min(frame.width(), frame.height());
  // A photo higher than wide gets the portrait frame. A square one gets big x small.
  const QSize turned = photo.height() > photo.width() ? QSize(small, big) : QSize(big, small);
  const FrameArea area = ComputeFrameArea(photo.size(), turned);
  // With a centre, the offset is the top-left of the window WindowAround returns. Without one, it
  // is the centred offset.
  const QPoint offset =
      centre ? WindowAround(photo.size(), area.size, *centre).topLeft() : area.offset;
  // The offset is relative to the photo, so the photo's top-left moves it into preview
  // coordinates.
  return QRect(photo.topLeft() + offset, area.size);
}

LabelPanelLayout LayoutLabelPanel(QSize preview_size, QSize parent_size) {
  LabelPanelLayout layout;
  // Sides are raised to at least 1, so the ratios below never divide by zero.
  const long long wv = std::max(1, preview_size.width());
  const long long hv = std::max(1, preview_size.height());
  // A square preview counts as portrait.
  const bool landscape = hv < wv;
  // The photo's shape at a given long side (landscape: width; else height).
  auto shaped = [&](long long side) {
    return landscape ? QSize(static_cast<int>(side), static_cast<int>(RoundRatio(hv * side, wv)))
                     : QSize(static_cast<int>(RoundRatio(wv * side, hv)), static_cast<int>(side));
  };
  auto scale_of = [&](QSize panel) {
    return static_cast<float>(std::min(static_cast<double>(panel.height()) / hv,
                                       static_cast<double>(panel.width()) / wv));
  };
  layout.guide_panel = shaped(landscape ? kLandscapePanelWidth : kPortraitPanelHeight);
  layout.guide_scale = scale_of(layout.guide_panel);

  // The largest panel of the photo's shape that leaves the room free, never below the guide.
  const long long room_w = parent_size.width() - 2LL * kPanelRoom.width();
  const long long room_h = parent_size.height() - 2LL * kPanelRoom.height();
  // Integer division floors here. Example: parent 1000x700 and preview 1500x1000 give room 976x610
  // and side min(976, 915) = 915. The panel is then 915x610 at (42, 45).
  long long side =
      landscape ? std::min(room_w, room_h * wv / hv) : std::min(room_h, room_w * hv / wv);
  // An empty or too small parent gives negative room, so the panel falls back to its least size.
  side = std::max<long long>(side, landscape ? kLandscapePanelWidth : kPortraitPanelHeight);
  const QSize size = shaped(side);

  const int top = (parent_size.height() - size.height()) / 2;
  const int left = (parent_size.width() - size.width()) / 2;
  layout.panel = QRect(QPoint(left, top), size);
  // The checkbox sits 5 pixels in from the panel's left edge and 10 pixels below its bottom.
  layout.this_only_box = QPoint(left + 5, top + size.height() + 10);
  layout.scale = scale_of(size);
  return layout;
}

int OrientationTextNumber(QSize preview_size) {
  return preview_size.height() < preview_size.width() ? text::kLandscapePicturesOnly
                                                      : text::kPortraitPicturesOnly;
}

QImage DrawBoundBox(QSize preview_size, const FrameArea& area, int clip) {
  // At least 1x1, so the image is never null.
  QImage box(preview_size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
  box.fill(qRgba(255, 255, 255, 0));
  const int p = std::clamp(clip, 0, 255);
  const QColor grey(p, p, p, 255);
  QPainter painter(&box);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Rectangles take their top and left edges and leave out the right and bottom ones.
  auto fill = [&](int x1, int y1, int x2, int y2) {
    // QRect's two-point form includes both corners, hence the x2 - 1 and y2 - 1.
    if (x2 > x1 && y2 > y1) painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), grey);
  };
  auto outline = [&](int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    fill(x1, y1, x2, y1 + 1);
    fill(x1, y2 - 1, x2, y2);
    fill(x1, y1, x1 + 1, y2);
    fill(x2 - 1, y1, x2, y2);
  };
  const int wv = preview_size.width(), hv = preview_size.height();
  const int ax = area.offset.x(), ay = area.offset.y();
  const int aw = area.size.width(), ah = area.size.height();
  // Only the two ends of the range draw a line. Any other value veils the cut bands.
  const bool line = p == 0 || p == 255;
  // A square area takes the else branch, with left and right edges.
  if (aw > ah) {
    if (line) {
      // These are three one-pixel outlines, each one pixel further in. They run across the full
      // preview width, along the area's top and bottom.
      for (int i = 0; i < 3; ++i) outline(i, ay + i, wv - i, ay + ah - i);
    } else {
      fill(0, 0, wv, ay);
      fill(0, ay + ah, wv, hv);
    }
  } else {
    if (line) {
      for (int i = 0; i < 3; ++i) outline(ax + i, i, ax + aw - i, hv - i);
    } else {
      fill(0, 0, ax, hv);
      fill(ax + aw, 0, wv, hv);
    }
  }
  return box;
}

std::optional<BoundBoxUpdate> UpdateBoundBox(const BoundBoxRequest& request) {
  if (!request.startup_complete || request.last_photo_index < 0 || request.filling_models) {
    return std::nullopt;
  }
  // An empty result from FrameSizeFromEdits leaves everything as it was.
  const std::optional<QSize> frame = FrameSizeFromEdits(request.edits);
  if (!frame || request.preview_size.isEmpty()) return std::nullopt;
  BoundBoxUpdate update;
  update.frame_size = *frame;
  update.area = ComputeFrameArea(request.preview_size, *frame);
  // Only the offset moves to the attention window. The size stays the fitted one.
  if (request.centre) {
    update.area.offset =
        WindowAround(request.preview_size, update.area.size, *request.centre).topLeft();
  }
  update.bound_box = DrawBoundBox(request.preview_size, update.area, request.clip);
  return update;
}

// The caption text, width and height fill %1, %2 and %3 in that order.
QString FrameSizeCaption(const QString& text130, QSize frame_size) {
  return QStringLiteral("%1 (%2 x %3)")
      .arg(text130, QString::number(frame_size.width()), QString::number(frame_size.height()));
}

}  // namespace velmora
