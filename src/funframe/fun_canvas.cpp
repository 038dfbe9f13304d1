/*
 * Keeps a layered composition built from one loaded photo and draws it flat. Loading cuts the
 * photo to a canvas sized by the load mode and turned to the photo's orientation, then creates
 * three fixed layers: the photo, a hidden FX copy of it and a hidden white filter layer drawn in
 * mode 36. Masks, frames and other resources dropped later either change those layers or add
 * layers above them. Each editing call checks loaded_, saves an undo step and then changes
 * layers_. Flatten blends the visible layers with BlendLayer and keeps the picture below the last
 * changed layer, so the next call can start from it.
 */
#include "funframe/fun_canvas.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "funframe/blend_modes.h"
#include "imaging/codec.h"
#include "imaging/resample.h"

namespace velmora {
namespace {

// Side lengths of the fun panel in view pixels: a landscape canvas gets a panel 492 wide, a
// portrait or square one a panel 440 tall (see FunPanelSize).
constexpr int kPanelLong = 492;
constexpr int kPanelShort = 440;

// Drops any alpha, so the result is always Format_RGB32 as BlendLayer's canvas and the cover fast
// path in Flatten need.
QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// Straight alpha: the colours stay as they are and only each pixel's alpha is replaced by the gray
// value at the same place. Pixels outside the gray image keep the alpha from the conversion, so
// callers pass a mask of the picture's size.
QImage WithAlpha(const QImage& picture, const QImage& gray) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QImage g = gray.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < out.height() && y < g.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    const uchar* a = g.constScanLine(y);
    for (int x = 0; x < out.width() && x < g.width(); ++x) {
      p[x] = qRgba(qRed(p[x]), qGreen(p[x]), qBlue(p[x]), a[x]);
    }
  }
  return out;
}

// A mask picture as 8-bit gray: white keeps the photo, black hides it. A transparent part of
// a mask file counts as black.
QImage MaskGray(const QImage& mask) {
  QImage flat(mask.size(), QImage::Format_RGB32);
  flat.fill(Qt::black);
  QImage argb = mask.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(flat.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const int a = qAlpha(s[x]);
      // Colour is scaled by alpha over black, e.g. white at alpha 128 gives 255*128/255 = 128, a
      // half-hiding gray.
      d[x] = qRgb(qRed(s[x]) * a / 255, qGreen(s[x]) * a / 255, qBlue(s[x]) * a / 255);
    }
  }
  return flat.convertToFormat(QImage::Format_Grayscale8);
}

// A layer with default settings and its display size equal to the bitmap size. The ARGB32 format
// is kept only when the source has an alpha channel.
CanvasLayer LayerOf(const QImage& bitmap) {
  CanvasLayer layer;
  layer.has_alpha = bitmap.hasAlphaChannel();
  layer.bitmap =
      bitmap.convertToFormat(layer.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  layer.display_size = layer.bitmap.size();
  return layer;
}

// A square counts as landscape here.
bool IsPortrait(QSize s) { return s.height() > s.width(); }

}  // namespace

// Compares every stored field, the bitmap pixels included.
bool CanvasLayer::operator==(const CanvasLayer& o) const {
  return bitmap == o.bitmap && has_alpha == o.has_alpha && pos_x == o.pos_x && pos_y == o.pos_y &&
         display_size == o.display_size && rotation == o.rotation && visible == o.visible &&
         opacity == o.opacity && blend_mode == o.blend_mode && cropped == o.cropped &&
         angle == o.angle && source_path == o.source_path;
}

// The result is always in landscape form; LoadPicture turns it with OrientCanvas. Example: frame
// 1800x1200 and a landscape photo give 492x328, a portrait photo gives 660x440, which is later
// turned to 440x660. An empty frame gives an invalid size that LoadPicture reports as unusable.
QSize MinimumLoadSize(QSize photo, QSize frame) {
  // The frame counts in its landscape form: the minimum size follows the photo being loaded,
  // whichever way the labeler's last photo turned the frame.
  const int fl = std::max(frame.width(), frame.height());
  const int fs = std::min(frame.width(), frame.height());
  if (fl <= 0 || fs <= 0) return {};
  if (photo.width() > photo.height()) {
    return {kPanelLong, int(RoundRatio(qint64(fs) * kPanelLong, fl))};
  }
  return {int(RoundRatio(qint64(fl) * kPanelShort, fs)), kPanelShort};
}

// The target's long side follows the photo's long side; a square photo gets the portrait form.
// Example: target 1800x1200 and a portrait photo give 1200x1800.
QSize OrientCanvas(QSize photo, QSize target) {
  const int mx = std::max(target.width(), target.height());
  const int mn = std::min(target.width(), target.height());
  return photo.width() > photo.height() ? QSize(mx, mn) : QSize(mn, mx);
}

QSize LoadCoverSize(QSize photo, QSize canvas) {
  const double w = photo.width(), h = photo.height();
  // Dividing by the smaller ratio makes both sides reach at least the canvas. Example: photo
  // 4000x3000 on canvas 1200x1800 gives s = min(3.33, 1.667), so 2400x1800.
  const double s = std::min(w / canvas.width(), h / canvas.height());
  int rw = int(RoundHalfEven(w / s)), rh = int(RoundHalfEven(h / s));
  // A square photo stays square after rounding.
  if (photo.width() == photo.height()) rw = rh;
  // The cut needs the whole canvas covered; a rounding a hair short is taken up here.
  return {std::max(rw, canvas.width()), std::max(rh, canvas.height())};
}

// Resamples only when the cover size differs from the photo, then cuts a canvas-sized window out
// of the result.
QImage CoverAndCut(const QImage& photo, QSize canvas, CropAnchor anchor) {
  const QSize cover = LoadCoverSize(photo.size(), canvas);
  QImage resized =
      cover == photo.size() ? photo : Resample(photo, cover, ResampleFilter::kFastLinear);
  if (resized.size() == canvas) return resized;
  if (anchor == CropAnchor::kAttention) {
    return resized.copy(WindowAround(resized.size(), canvas, AttentionCentre(resized)));
  }
  // Centred cut; with an odd excess the truncating division leaves the extra pixel on the right or
  // bottom.
  const int left = (resized.width() - canvas.width()) / 2;
  const int top = (resized.height() - canvas.height()) / 2;
  return resized.copy(left, top, canvas.width(), canvas.height());
}

// Example: canvas 1800x1200 gives 492 x round(1200*492/1800) = 492x328; a portrait canvas
// 1200x1800 gives 293x440.
QSize FunPanelSize(QSize canvas) {
  if (canvas.height() < canvas.width()) {
    return {kPanelLong, int(RoundRatio(qint64(canvas.height()) * kPanelLong, canvas.width()))};
  }
  return {int(RoundRatio(qint64(canvas.width()) * kPanelShort, canvas.height())), kPanelShort};
}

// A percentage zoom that fills 98% of the panel, limited to 10..200. Example: canvas 1800x1200,
// panel 492x328, scale 0.2733, so 26.8 rounds to 27.
int FitZoom(QSize canvas) {
  const QSize panel = FunPanelSize(canvas);
  const double zoom = 98.0 * std::min(double(panel.width()) / canvas.width(),
                                      double(panel.height()) / canvas.height());
  return std::clamp(int(RoundHalfEven(zoom)), 10, 200);
}

// Scales each axis by canvas size over view size in float. Example: view 492x328, canvas
// 1800x1200, point (246, 164) gives (900, 600).
QPoint ViewToCanvas(QPointF view_point, QSizeF view_size, QSize canvas) {
  const float sx = float(canvas.width()) / float(view_size.width());
  const float sy = float(canvas.height()) / float(view_size.height());
  return {int(RoundHalfEven(float(view_point.x()) * sx)),
          int(RoundHalfEven(float(view_point.y()) * sy))};
}

LoadResult FunCanvas::LoadInFun(const LoadRequest& request) {
  LoadResult result;
  if (request.path.isEmpty()) {
    result.error = QStringLiteral("no photo given");
    return result;
  }
  DecodeResult decoded = DecodeImage(request.path);
  if (!decoded.ok()) {
    // Falls back to a generic message when the decoder gives none.
    result.error = decoded.error.isEmpty()
                       ? QStringLiteral("%1: the picture cannot be read").arg(request.path)
                       : decoded.error;
    return result;
  }
  return LoadPicture(decoded.image, request.path, request);
}

// Every check comes before the first member is set, so an error or a cancel leaves the previous
// composition untouched.
LoadResult FunCanvas::LoadPicture(const QImage& picture, const QString& source_path,
                                  const LoadRequest& request) {
  LoadResult result;
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
    result.error = QStringLiteral("%1: the picture is empty").arg(source_path);
    return result;
  }
  const QSize photo = picture.size();
  result.photo_size = photo;
  QSize target;
  switch (request.mode) {
    case LoadMode::kFull:
      target = photo;
      break;
    case LoadMode::kMinimum:
      target = MinimumLoadSize(photo, request.frame_size);
      break;
    case LoadMode::kFrame:
      // In frame mode a valid override wins over the frame size.
      target = request.target_override.isValid() ? request.target_override : request.frame_size;
      break;
  }
  if (target.width() < 1 || target.height() < 1) {
    result.error = QStringLiteral("%1: the frame size %2 x %3 is not usable")
                       .arg(source_path)
                       .arg(target.width())
                       .arg(target.height());
    return result;
  }
  // The question comes before any change: a No keeps the whole previous composition.
  if (request.mode != LoadMode::kFull && request.show_warnings &&
      (double(photo.width()) / target.width() < 0.5 ||
       double(photo.height()) / target.height() < 0.5)) {
    // The ratio is checked against the target before it is turned. Example: an 800x600 photo on
    // 1800x1200 gives 0.44 and asks. With no confirm callback the answer counts as No.
    if (!request.confirm_small_photo || !request.confirm_small_photo()) {
      result.cancelled = true;
      return result;
    }
  }
  const QSize canvas = OrientCanvas(photo, target);
  const QImage cut = Opaque(CoverAndCut(picture, canvas, request.anchor));
  if (cut.isNull()) {
    result.error = QStringLiteral("%1: the picture cannot be resampled").arg(source_path);
    return result;
  }
  // Commit point. Old undo steps belong to the previous canvas and are dropped.
  loaded_ = true;
  source_photo_path_ = source_path;
  load_mode_ = request.mode;
  loaded_size_ = photo;
  canvas_size_ = canvas;
  photo_image_ = cut;
  undo_.clear();
  RebuildLayers(request.filter_strength);
  result.ok = true;
  return result;
}

// Swaps the picture under an existing composition. The other layers stay, and the mask is
// reapplied to the new photo.
bool FunCanvas::ReplacePhoto(const QImage& picture) {
  if (!loaded_ || layers_.size() < 2 || picture.isNull()) return false;
  const QImage cut = Opaque(CoverAndCut(picture, canvas_size_));
  if (cut.isNull()) return false;
  // The mask must be read before the photo layer's bitmap is overwritten below, since MaskAlpha
  // reads that layer's alpha.
  const QImage mask = mask_applied_ ? MaskAlpha() : QImage();
  photo_image_ = cut;
  // The FX layer goes back to the plain new photo, so an applied FX is dropped.
  fx_image_ = cut;
  CanvasLayer& photo = layers_[kPhotoLayer];
  photo.bitmap = cut;
  photo.has_alpha = false;
  photo.display_size = cut.size();
  CanvasLayer& fx = layers_[kFxLayer];
  fx.bitmap = cut;
  fx.has_alpha = false;
  fx.display_size = cut.size();
  if (!mask.isNull()) ApplyMask(mask);
  // A snapshot has no photo file behind it.
  source_photo_path_.clear();
  loaded_size_ = picture.size();
  return true;
}

// Layer order is photo, FX copy, then filter. The FX and filter layers start hidden, and the
// filter is white with the strength (clamped to 0..255) as its alpha. Any frame layer is forgotten
// and layer 1 is selected.
void FunCanvas::RebuildLayers(int filter_strength) {
  fx_image_ = photo_image_;
  layers_.clear();
  layers_.push_back(LayerOf(photo_image_));
  CanvasLayer fx = LayerOf(fx_image_);
  fx.visible = false;
  layers_.push_back(fx);
  QImage filter(canvas_size_, QImage::Format_ARGB32);
  filter.fill(qRgba(255, 255, 255, std::clamp(filter_strength, 0, 255)));
  CanvasLayer filter_layer = LayerOf(filter);
  filter_layer.visible = false;
  filter_layer.blend_mode = 36;
  layers_.push_back(filter_layer);
  frame_layer_ = -1;
  selected_layer_ = 1;
}

// Called by each editing method before it changes anything. Once the history passes kUndoSteps the
// oldest steps are dropped.
void FunCanvas::SaveUndoStep() {
  undo_.push_back({layers_, selected_layer_, frame_layer_, mask_applied_, mask_source_, fx_image_});
  while (int(undo_.size()) > kUndoSteps) undo_.pop_front();
}

// Only what a step holds comes back; the canvas size, the photo image and last_rotation_ are not
// part of it.
bool FunCanvas::Undo() {
  if (undo_.empty()) return false;
  UndoStep& step = undo_.back();
  layers_ = std::move(step.layers);
  selected_layer_ = step.selected_layer;
  frame_layer_ = step.frame_layer;
  mask_applied_ = step.mask_applied;
  mask_source_ = step.mask_source;
  fx_image_ = step.fx_image;
  undo_.pop_back();
  return true;
}

// The photo layer's alpha as an 8-bit gray image, or a null image when the photo has no alpha (no
// mask). Relabelling keeps the same bytes, since both formats are one byte per pixel.
QImage FunCanvas::MaskAlpha() const {
  if (layers_.empty() || !layers_[0].has_alpha) return {};
  QImage alpha = layers_[0].bitmap.convertToFormat(QImage::Format_Alpha8);
  alpha.reinterpretAsFormat(QImage::Format_Grayscale8);
  return alpha;
}

// The FX picture gets the photo's mask as its alpha, so both layers are cut alike. fx_image_ is
// not changed here.
void FunCanvas::SetFxPicture(const QImage& image) {
  if (layers_.size() < 2) return;
  CanvasLayer& fx = layers_[kFxLayer];
  const QImage mask = MaskAlpha();
  fx.bitmap = mask.isNull() ? Opaque(image) : WithAlpha(image, mask);
  fx.has_alpha = !mask.isNull();
  fx.display_size = fx.bitmap.size();
}

// Builds the photo layer from the unmasked photo_image_, so a new mask replaces the old one
// instead of stacking on it. The mask must be canvas sized.
void FunCanvas::ApplyMask(const QImage& canvas_sized_mask) {
  const QImage gray = MaskGray(canvas_sized_mask);
  CanvasLayer& photo = layers_[kPhotoLayer];
  photo.bitmap = WithAlpha(photo_image_, gray);
  photo.has_alpha = true;
  // The FX layer is cut by the same mask, whenever the mask changes.
  SetFxPicture(layers_[kFxLayer].bitmap);
}

// Every check and the decode come before SaveUndoStep, so a failed drop leaves no undo step
// behind.
DropResult FunCanvas::DropResource(ResourceKind kind, const QString& path, QPointF view_point,
                                   QSizeF view_size) {
  DropResult result;
  if (!loaded_) {
    result.error = QStringLiteral("no photo is loaded");
    return result;
  }
  if (kind == ResourceKind::kNone || path.isEmpty() || !QFileInfo(path).isFile()) {
    result.error = QStringLiteral("%1: Please make a valid selection").arg(path);
    return result;
  }
  DecodeResult decoded = DecodeImage(path);
  if (!decoded.ok()) {
    result.error = decoded.error;
    return result;
  }
  QImage t = decoded.image;
  SaveUndoStep();
  if (kind == ResourceKind::kMask || kind == ResourceKind::kFrame) {
    // Turned a quarter only when its orientation differs from the canvas's: a resource that
    // already matches is stretched without distortion.
    if (t.width() != t.height() && IsPortrait(t.size()) != IsPortrait(canvas_size_)) {
      // Only non-square resources are turned, and only when their orientation differs from the
      // canvas's.
      t = Rotate90(t, -90);
    }
    t = Resample(t, canvas_size_, ResampleFilter::kFastLinear);
  }
  if (kind == ResourceKind::kMask) {
    mask_applied_ = true;
    mask_source_ = decoded.image;
    // The mask's turn counts from this drop; RotateMask steps it from 0.
    layers_[kPhotoLayer].angle = 0;
    ApplyMask(t);
    selected_layer_ = layer_count() - 1;
    result.ok = true;
    result.layer = kPhotoLayer;
    return result;
  }
  int n;
  if (kind == ResourceKind::kFrame && frame_layer_ >= 0) {
    n = frame_layer_;  // a second frame replaces the picture of the first, in its layer
  } else {
    layers_.push_back(CanvasLayer());
    n = layer_count() - 1;
    if (kind == ResourceKind::kFrame) frame_layer_ = n;
  }
  selected_layer_ = n;
  CanvasLayer layer = LayerOf(t);
  layer.source_path = path;
  layer.angle = 0;
  // Frames keep their canvas size and default position. Other resources get their top-left at the
  // drop point, mapped to canvas pixels and kept within 10%..90% of each side. Example: view 492
  // wide, canvas 1800, x = 10 gives 36.6, clamped to 180.
  if (kind != ResourceKind::kFrame) {
    const float cw = float(canvas_size_.width()), ch = float(canvas_size_.height());
    float x = cw * float(view_point.x()) / float(view_size.width());
    float y = ch * float(view_point.y()) / float(view_size.height());
    x = std::clamp(x, 0.1f * cw, 0.9f * cw);
    y = std::clamp(y, 0.1f * ch, 0.9f * ch);
    layer.pos_x = double(RoundHalfEven(x));
    layer.pos_y = double(RoundHalfEven(y));
  }
  // The whole entry is replaced, so a frame that replaces another starts with fresh settings.
  layers_[size_t(n)] = layer;
  result.ok = true;
  result.layer = n;
  return result;
}

// The FX and filter layers are never removed. Deleting the photo layer removes only its mask, and
// it fails when there is none.
bool FunCanvas::DeleteLayer(int index) {
  if (!loaded_ || index < 0 || index >= layer_count()) return false;
  if (index == kFxLayer || index == kFilterLayer) return false;  // fixed roles stay
  SaveUndoStep();
  if (index == kPhotoLayer) {
    if (!layers_[0].has_alpha) {
      // Nothing changed, so the step just saved is taken back.
      undo_.pop_back();
      return false;
    }
    layers_[0].bitmap = Opaque(layers_[0].bitmap);
    layers_[0].has_alpha = false;
    SetFxPicture(layers_[kFxLayer].bitmap);
    return true;
  }
  // Keeps frame_layer_ pointing at the same layer after the erase below shifts later indices down
  // by one.
  if (index == frame_layer_) {
    frame_layer_ = -1;
  } else if (frame_layer_ > index) {
    --frame_layer_;
  }
  layers_.erase(layers_.begin() + index);
  // The selection moves to the layer under the deleted one.
  selected_layer_ = index - 1;
  return true;
}

// Decodes the frame's source file again each time, so turns do not stack resampling losses. The
// decode comes before SaveUndoStep, so a failure adds no step.
DropResult FunCanvas::RotateFrame() {
  DropResult result;
  if (!loaded_ || frame_layer_ < 0) return result;
  CanvasLayer& frame = layers_[size_t(frame_layer_)];
  DecodeResult decoded = DecodeImage(frame.source_path);
  if (!decoded.ok()) {
    result.error = decoded.error;
    return result;
  }
  SaveUndoStep();
  // Steps a quarter turn back, kept in 0..359: 0, 270, 180, 90, 0.
  int angle = frame.angle - 90;
  if (angle < 0) angle += 360;
  frame.angle = angle;
  const QImage turned = RotateAny(decoded.image, angle, Qt::transparent);
  // The turned frame is stretched to the canvas size whatever the angle.
  CanvasLayer fresh = LayerOf(Resample(turned, canvas_size_, ResampleFilter::kFastLinear));
  frame.bitmap = fresh.bitmap;
  frame.has_alpha = fresh.has_alpha;
  frame.display_size = canvas_size_;
  result.ok = true;
  result.layer = frame_layer_;
  return result;
}

bool FunCanvas::RotateMask() {
  if (!loaded_ || !mask_applied_ || mask_source_.isNull() || !layers_[0].has_alpha) return false;
  SaveUndoStep();
  CanvasLayer& photo = layers_[kPhotoLayer];
  int angle = photo.angle - 90;
  if (angle < 0) angle += 360;
  photo.angle = angle;
  // Turns the original mask file's picture. A black fill makes the uncovered corners hide the
  // photo.
  const QImage turned = RotateAny(mask_source_, angle, Qt::black);
  ApplyMask(Resample(turned, canvas_size_, ResampleFilter::kFastLinear));
  return true;
}

bool FunCanvas::FlipLayer(int index, bool horizontal) {
  if (!loaded_ || index < 0 || index >= layer_count()) return false;
  SaveUndoStep();
  CanvasLayer& layer = layers_[size_t(index)];
  // horizontal mirrors left-right only; otherwise the layer is mirrored top-bottom only.
  layer.bitmap = Mirror(layer.bitmap, horizontal, !horizontal);
  return true;
}

bool FunCanvas::FillOutFrame() {
  if (!loaded_ || frame_layer_ < 0) return false;
  SaveUndoStep();
  CanvasLayer& frame = layers_[size_t(frame_layer_)];
  // Puts the frame back over the whole canvas at the origin.
  frame.display_size = canvas_size_;
  frame.pos_x = frame.pos_y = 0;
  return true;
}

bool FunCanvas::AcceptLayerGesture(int index, QPointF position, QSize display_size,
                                   double rotation) {
  // Only layers above the fixed three can be moved. A box lying wholly off the canvas or with an
  // empty side is refused, and no undo step is saved.
  if (!loaded_ || index <= kFilterLayer || index >= layer_count()) return false;
  const QRectF box(position, QSizeF(display_size));
  const bool overlaps = box.left() < canvas_size_.width() && box.right() > 0 &&
                        box.top() < canvas_size_.height() && box.bottom() > 0;
  if (!overlaps || display_size.width() < 1 || display_size.height() < 1) return false;
  SaveUndoStep();
  CanvasLayer& layer = layers_[size_t(index)];
  layer.pos_x = position.x();
  layer.pos_y = position.y();
  layer.display_size = display_size;
  layer.rotation = rotation;
  last_rotation_ = int(RoundHalfEven(rotation));
  rotation_pending_ = last_rotation_ != 0;
  // A turn is baked into the bitmap with its rounded offset and the rotation is reset, so the next
  // gesture starts from the turned picture.
  if (rotation != 0.0) {
    QPoint offset;
    QImage baked = PreparedBitmap(layer, &offset);
    layer.bitmap = baked;
    layer.has_alpha = true;
    layer.display_size = baked.size();
    layer.pos_x = offset.x();
    layer.pos_y = offset.y();
    layer.rotation = 0;
  }
  return true;
}

// Adds the last gesture's rounded turn to the selected layer's angle, once per gesture. It acts on
// the selection, not on the index the gesture used. Examples: 350 + 20 gives 10, and 10 - 30 gives
// 340.
void FunCanvas::EndRotation() {
  if (!loaded_ || !rotation_pending_ || selected_layer_ <= kPhotoLayer ||
      selected_layer_ >= layer_count()) {
    return;
  }
  rotation_pending_ = false;
  CanvasLayer& layer = layers_[size_t(selected_layer_)];
  layer.angle = ((layer.angle + last_rotation_) % 360 + 360) % 360;
}

// Used by Flatten and AcceptLayerGesture. The bitmap is resized to its display size first, then
// turned, and the offset is the top-left where it is drawn.
QImage PreparedBitmap(const CanvasLayer& layer, QPoint* offset) {
  QImage bitmap = layer.bitmap;
  double x = layer.pos_x, y = layer.pos_y;
  if (layer.display_size.isValid() && layer.display_size != bitmap.size()) {
    bitmap = Resample(bitmap, layer.display_size, ResampleFilter::kFastLinear);
  }
  if (layer.rotation != 0.0) {
    // Turned about its centre; the box grows and its corner moves out by half the growth.
    const QSize before = bitmap.size();
    bitmap =
        RotateAny(bitmap.convertToFormat(QImage::Format_ARGB32), layer.rotation, Qt::transparent);
    // Example: a 100x50 bitmap turned 90 degrees becomes 50x100, so x moves by +25 and y by -25.
    x -= (bitmap.width() - before.width()) / 2.0;
    y -= (bitmap.height() - before.height()) / 2.0;
  }
  // Rounds half up, so -2.5 becomes -2.
  if (offset) *offset = QPoint(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
  return bitmap;
}

// Everything that changes a layer's drawn look. cacheKey stays the same for an unchanged shared
// image and changes when its pixels are changed.
FunCanvas::LayerKey FunCanvas::KeyOf(const CanvasLayer& l) {
  return {l.bitmap.cacheKey(), l.visible,      l.has_alpha, l.pos_x,     l.pos_y,
          l.rotation,          l.display_size, l.opacity,   l.blend_mode};
}

// whole_layers grows the output to hold every layer, even parts beyond the canvas, and bypasses
// the cache. Otherwise the lock is held to the end of the call, since the cache is also written
// while layers are blended.
QImage FunCanvas::Flatten(bool whole_layers) const {
  if (!loaded_) return {};
  // Only the canvas-sized picture is kept between calls (printing's whole layers are rare).
  std::unique_lock<std::mutex> lock(flatten_cache_.mutex, std::defer_lock);
  std::vector<LayerKey> keys;
  size_t cached = 0, snapshot_at = 0;
  if (!whole_layers) {
    lock.lock();
    FlattenCache& cache = flatten_cache_;
    for (const CanvasLayer& layer : layers_) keys.push_back(KeyOf(layer));
    // The stored picture covers layers 0..n-1. It is reused when those keys match this call's
    // first n and at least one layer lies above them.
    if (!cache.below.isNull() && cache.below.size() == canvas_size_ &&
        cache.below_keys.size() < keys.size() &&
        std::equal(cache.below_keys.begin(), cache.below_keys.end(), keys.begin())) {
      cached = cache.below_keys.size();
    }
    // The first layer that differs from the last call is the one to keep the layers below of.
    snapshot_at =
        std::mismatch(keys.begin(), keys.end(), cache.last_keys.begin(), cache.last_keys.end())
            .first -
        keys.begin();
    // Zero means no new snapshot: either nothing changed since the last call or the stored picture
    // already ends at the changed layer. Example: the last change was at layer 3 of 5, so layers
    // 0..2 are stored, and a drag of layer 3 then blends only layers 3 and 4.
    if (snapshot_at == keys.size() || snapshot_at == cached) snapshot_at = 0;
    cache.last_keys = keys;
  }
  std::vector<std::pair<QImage, QPoint>> prepared(layers_.size());
  QRect bounds(QPoint(0, 0), canvas_size_);
  for (size_t i = cached; i < layers_.size(); ++i) {
    const CanvasLayer& layer = layers_[i];
    if (!layer.visible || layer.bitmap.isNull()) continue;
    QPoint offset;
    prepared[i] = {PreparedBitmap(layer, &offset), offset};
    // Offsets are shifted by the bounds' corner when blending, so layers left of or above the
    // canvas fit.
    if (whole_layers) bounds |= QRect(offset, prepared[i].first.size());
  }
  QImage out;
  size_t first = cached;
  const CanvasLayer& photo = layers_[kPhotoLayer];
  if (cached > 0) {
    out = flatten_cache_.below.copy();
  } else if (!prepared.empty() && prepared[0].first.format() == QImage::Format_RGB32 &&
             prepared[0].second == QPoint(0, 0) && prepared[0].first.size() == bounds.size() &&
             bounds.topLeft() == QPoint(0, 0) && photo.blend_mode == 0 && photo.opacity == 255) {
    // An unmasked photo covers the white background completely: start from a copy of it.
    out = prepared[0].first.copy();
    first = 1;
  } else {
    out = QImage(bounds.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
  }
  for (size_t i = first; i < layers_.size(); ++i) {
    // Taken before layer i is blended, so the copy holds exactly the layers below i. The check
    // comes before the skip of hidden layers.
    if (i == snapshot_at && snapshot_at > 0) {
      flatten_cache_.below = out.copy();
      flatten_cache_.below_keys.assign(keys.begin(), keys.begin() + i);
    }
    if (prepared[i].first.isNull()) continue;
    BlendLayer(&out, prepared[i].first, prepared[i].second - bounds.topLeft(),
               layers_[i].blend_mode, layers_[i].opacity);
  }
  return out;
}

// A full copy of the composition, including the parts an undo step leaves out.
FunCanvas::State FunCanvas::SaveState() const {
  State s;
  s.loaded = loaded_;
  s.source_photo_path = source_photo_path_;
  s.load_mode = load_mode_;
  s.loaded_size = loaded_size_;
  s.canvas_size = canvas_size_;
  s.layers = layers_;
  s.selected_layer = selected_layer_;
  s.frame_layer = frame_layer_;
  s.last_rotation = last_rotation_;
  s.mask_applied = mask_applied_;
  s.photo_image = photo_image_;
  s.fx_image = fx_image_;
  s.mask_source = mask_source_;
  return s;
}

void FunCanvas::RestoreState(const State& s) {
  loaded_ = s.loaded;
  source_photo_path_ = s.source_photo_path;
  load_mode_ = s.load_mode;
  loaded_size_ = s.loaded_size;
  canvas_size_ = s.canvas_size;
  layers_ = s.layers;
  selected_layer_ = s.selected_layer;
  frame_layer_ = s.frame_layer;
  last_rotation_ = s.last_rotation;
  mask_applied_ = s.mask_applied;
  photo_image_ = s.photo_image;
  fx_image_ = s.fx_image;
  mask_source_ = s.mask_source;
  // Old undo steps belong to the state being replaced and are dropped.
  undo_.clear();
}

}  // namespace velmora
