#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "core/frame_catalogue.h"
#include "imaging/attention.h"
#include "imaging/defaults.h"

namespace velmora {

// The part of the preview photo the frame shows, in preview pixels.
struct FrameArea {
  QSize size = kDefaultFrameSize;  // Aw, Ah
  QPoint offset{0, 0};             // Ax, Ay
  bool operator==(const FrameArea&) const = default;
};

// The frame's shape fitted into the preview photo and centred: full height when the photo is
// at least as wide as the frame (by shape), else full width.
FrameArea ComputeFrameArea(QSize preview_size, QSize frame_size);

// Resamples a picture to exactly the given size.
using ResampleFunction = std::function<QImage(const QImage&, QSize)>;

// The preview's resampling: the imaging layer's fast linear filter.
QImage PreviewResample(const QImage& image, QSize size);

// White padding that gives a photo the frame's shape, as automatic enlargement adds it: bands
// above and below a landscape photo wider than the frame, left and right of a portrait photo
// narrower than the frame. `canvas` equals the photo's size when nothing is added.
struct PreviewPadding {
  QSize canvas;
  QPoint photo_offset;
};
PreviewPadding ComputePreviewPadding(QSize photo_size, QSize frame_size);

// The size automatic enlargement resamples the padded photo to: its long side becomes the
// frame's long side.
QSize EnlargedPreviewSize(QSize padded_size, QSize frame_size);

struct PreparedPreview {
  QImage image;                     // the preview photo
  bool smaller_than_frame = false;  // the photo was smaller than the frame (warn the user)
  QRect photo;                      // where the photo lies on it (inside any padding)
};

// The part of the photo lying at `photo` on the preview that a run cuts to `frame` keeps: the
// frame's shape fitted into it, centred or around `centre` (fractions of the photo).
QRect KeptPart(const QRect& photo, QSize frame, std::optional<QPointF> centre);

// The preview photo made from a loaded photo. With `auto_enlarge` the photo is padded with
// white to the frame's shape and resampled so its long side is the frame's long side;
// `frame_size` is the frame size as it stands (oriented like the previous preview photo),
// which is also what the "smaller than the frame" note compares with. Without it the photo is
// used as it is.
PreparedPreview PreparePreviewImage(const QImage& photo, bool auto_enlarge, QSize frame_size,
                                    const ResampleFunction& resample = PreviewResample);

// Where the preview panel and the controls around it go inside their parent, and the view's
// scale factor. The panel has the photo's shape and is 570 wide (landscape) or 440 high
// (portrait) at least; a larger parent gives it room to grow, keeping kPanelRoom free on
// each side for the controls around it.
struct LabelPanelLayout {
  QRect panel;           // LabelPanel inside Panel6
  QPoint this_only_box;  // CheckBox2 top left
  float scale = 1;       // preview pixels to screen pixels
  // The panel at its least size and its scale: the label's default place is measured on
  // these, so a window of any size puts the label at the same place on the photo.
  QSize guide_panel;
  float guide_scale = 1;
};
inline constexpr int kLandscapePanelWidth = 570;
inline constexpr int kPortraitPanelHeight = 440;
inline constexpr QSize kPanelRoom{12, 45};
LabelPanelLayout LayoutLabelPanel(QSize preview_size, QSize parent_size);

// The language text beside the start button: 141 "Landscape pictures only" for a landscape
// preview photo, else 142.
int OrientationTextNumber(QSize preview_size);

// The bound box layer: transparent, with the clipped areas in grey of brightness `clip`
// (0..255), or at 0 and 255 a 3-pixel frame line around the frame area. Landscape areas get
// bands above and below, portrait (and square) areas left and right.
QImage DrawBoundBox(QSize preview_size, const FrameArea& area, int clip);

// Inputs of the bound box update.
struct BoundBoxRequest {
  bool startup_complete = false;
  int last_photo_index = -1;
  bool filling_models = false;
  FrameEdits edits;    // the two frame size fields
  QSize preview_size;  // the preview photo
  int clip = 0;        // ClipBar
  // Where an attention crop centres the frame area (fractions of the preview); centred when
  // empty.
  std::optional<QPointF> centre;
};
struct BoundBoxUpdate {
  QSize frame_size;  // Fw, Fh from the fields
  FrameArea area;
  QImage bound_box;
};
// Nothing before start-up ends, with no photos, while models are being filled, or when a
// field is not a whole number: the frame area and bound box then stay as they are.
std::optional<BoundBoxUpdate> UpdateBoundBox(const BoundBoxRequest& request);

// The tools tab's frame size caption: language text 130 with "%s (%d x %d)".
QString FrameSizeCaption(const QString& text130, QSize frame_size);

}  // namespace velmora
