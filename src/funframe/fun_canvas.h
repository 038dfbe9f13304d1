#pragma once

// The fun frame composition: one photo cut to the canvas, the FX layer, the colour filter layer
// and the decorative layers dropped from the resource libraries, with the operations the canvas
// view offers on them. No widgets: the view shows a FunCanvas and turns gestures into calls.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "imaging/attention.h"
#include "imaging/defaults.h"

namespace velmora {

// The four resource collections; codes below 3 cover the whole canvas.
enum class ResourceKind { kNone = 0, kMask = 1, kFrame = 2, kArtwork = 3, kCallout = 4 };

enum class LoadMode { kFull = 0, kMinimum = 1, kFrame = 2 };

inline constexpr int kPhotoLayer = 0;
inline constexpr int kFxLayer = 1;
inline constexpr int kFilterLayer = 2;
inline constexpr int kUndoSteps = 10;

struct CanvasLayer {
  QImage bitmap;  // Format_ARGB32 when has_alpha, else Format_RGB32
  bool has_alpha = false;
  double pos_x = 0, pos_y = 0;  // canvas pixels, top-left corner
  QSize display_size;           // drawn at this size; the bitmap's own size by default
  double rotation = 0;          // free rotation in degrees, counter-clockwise, not yet baked
  bool visible = true;
  int opacity = 255;
  int blend_mode = 0;  // 0..37
  bool cropped = false;
  int angle = 0;  // recorded quarter turns of a frame or mask, 0..359
  QString source_path;

  bool operator==(const CanvasLayer& other) const;
};

// --- Load arithmetic -------------------------------------------------------------------

// The minimum-size target for a photo of `photo` size with the frame `frame` (either
// orientation): 492 wide for a landscape photo, 440 high otherwise, in the frame's proportions.
QSize MinimumLoadSize(QSize photo, QSize frame);
// The canvas: `target` turned to the photo's orientation.
QSize OrientCanvas(QSize photo, QSize target);
// The size the photo is resampled to so that it covers `canvas` (before the centred cut).
QSize LoadCoverSize(QSize photo, QSize canvas);
// The photo resampled (fast linear) to cover `canvas` and cut to it: centred, or around its
// most interesting part.
QImage CoverAndCut(const QImage& photo, QSize canvas, CropAnchor anchor = CropAnchor::kCentre);
// The editor panel's size for a canvas: 492 wide when landscape, else 440 high.
QSize FunPanelSize(QSize canvas);
// The zoom that fits the canvas into its panel: round(98 * min(...)), clamped to 10..200.
int FitZoom(QSize canvas);
// A point in view pixels as canvas pixels for a view of `view_size` showing the whole canvas.
QPoint ViewToCanvas(QPointF view_point, QSizeF view_size, QSize canvas);

struct LoadRequest {
  QString path;
  LoadMode mode = LoadMode::kFrame;
  QSize frame_size = kDefaultFrameSize;  // the picture frame's size, either orientation
  QSize target_override;                 // a snapshot's video size (mode kFrame)
  bool show_warnings = true;
  int filter_strength = 64;                 // alpha of the filter layer after the rebuild
  CropAnchor anchor = CropAnchor::kCentre;  // where the photo is cut to the canvas
  // Asked before anything changes when the photo is much smaller than the target; false
  // leaves the canvas exactly as it was.
  std::function<bool()> confirm_small_photo;
};

struct LoadResult {
  bool ok = false;
  bool cancelled = false;  // the size question was answered No
  QString error;           // names the file and the reason
  QSize photo_size;        // W x H of the photo as decoded, upright
};

struct DropResult {
  bool ok = false;
  QString error;
  int layer = -1;  // the layer that received the resource
};

class FunCanvas {
 public:
  // Loads a photo into the canvas (decode, orient the target, cover, cut, rebuild the
  // layers). A photo that fails to decode, or a No to the size question, changes nothing.
  LoadResult LoadInFun(const LoadRequest& request);
  // The same with a picture already in memory (the snapshot, tests).
  LoadResult LoadPicture(const QImage& picture, const QString& source_path,
                         const LoadRequest& request);

  // A later snapshot of the video: `picture`, covered and cut to the canvas as it is (which
  // may be a photo's size by then), becomes the photo and the FX layer's picture; the mask is
  // cut into it again, and frames, artwork and callouts stay. False when nothing is loaded or
  // the picture is empty. The caller runs the photo FX on it.
  bool ReplacePhoto(const QImage& picture);

  // Layers 0..2 afresh from the photo; resource layers and the mask are gone.
  void RebuildLayers(int filter_strength);

  // A resource dropped at `view_point` of a view `view_size` showing the whole canvas.
  DropResult DropResource(ResourceKind kind, const QString& path, QPointF view_point,
                          QSizeF view_size);

  // The Delete key on `index`: 0 removes the mask, 1 and 2 nothing, a resource layer goes.
  // Returns whether anything changed.
  bool DeleteLayer(int index);
  // A quarter turn (clockwise on screen) of the frame, reloaded from its file, or of the mask.
  DropResult RotateFrame();
  bool RotateMask();
  bool FlipLayer(int index, bool horizontal);
  bool FillOutFrame();
  // A move, resize or free rotation finished by the user: accepted for a resource layer whose
  // box still overlaps the canvas (the rotation is baked into its bitmap), else refused and
  // the layer left where it was.
  bool AcceptLayerGesture(int index, QPointF position, QSize display_size, double rotation);

  // The end of a free rotation (the key that held it released): the recorded angle of the
  // selected layer gains the last accepted rotation, once per rotation, modulo 360 (not for
  // the photo layer). Further key releases add nothing until the next rotation.
  void EndRotation();

  // Undo of the last of at most 10 steps; false when there is none.
  bool Undo();
  int UndoDepth() const { return int(undo_.size()); }
  // Records the current layers as an undo step (the effect handlers call it before changing).
  void SaveUndoStep();

  // The visible layers drawn over white at the canvas size (cropped to the photo layer), or
  // the union of all layer boxes (`whole_layers`, as printing wants it).
  QImage Flatten(bool whole_layers = false) const;

  // State.
  bool loaded() const { return loaded_; }
  const QString& source_photo_path() const { return source_photo_path_; }
  LoadMode load_mode() const { return load_mode_; }
  QSize loaded_size() const { return loaded_size_; }
  QSize canvas_size() const { return canvas_size_; }
  int canvas_width() const { return canvas_size_.width(); }
  int canvas_height() const { return canvas_size_.height(); }
  const std::vector<CanvasLayer>& layers() const { return layers_; }
  std::vector<CanvasLayer>& layers() { return layers_; }
  int layer_count() const { return int(layers_.size()); }
  CanvasLayer& layer(int i) { return layers_[size_t(i)]; }
  const CanvasLayer& layer(int i) const { return layers_[size_t(i)]; }
  int selected_layer() const { return selected_layer_; }
  void set_selected_layer(int i) { selected_layer_ = i; }
  int frame_layer() const { return frame_layer_; }
  bool mask_applied() const { return mask_applied_; }
  int last_rotation() const { return last_rotation_; }
  const QImage& photo_image() const { return photo_image_; }
  const QImage& fx_image() const { return fx_image_; }
  void set_fx_image(const QImage& image) { fx_image_ = image; }
  const QImage& mask_source() const { return mask_source_; }

  // The mask as 8-bit gray (the photo layer's alpha), null when there is none.
  QImage MaskAlpha() const;
  // `image` as the FX layer's picture, carrying the photo's mask.
  void SetFxPicture(const QImage& image);

  // Everything, for the layer file.
  struct State {
    bool loaded = false;
    QString source_photo_path;
    LoadMode load_mode = LoadMode::kFrame;
    QSize loaded_size, canvas_size;
    std::vector<CanvasLayer> layers;
    int selected_layer = 1, frame_layer = -1, last_rotation = 0;
    bool mask_applied = false;
    QImage photo_image, fx_image, mask_source;
  };
  State SaveState() const;
  void RestoreState(const State& state);

 private:
  struct UndoStep {
    std::vector<CanvasLayer> layers;
    int selected_layer, frame_layer;
    bool mask_applied;
    QImage mask_source, fx_image;
  };
  void ApplyMask(const QImage& canvas_sized_mask);

  // What Flatten draws from one layer: its picture (by QImage::cacheKey, which changes with
  // every write to the pixels) and every field that places or mixes it.
  struct LayerKey {
    qint64 picture = 0;
    bool visible = false, has_alpha = false;
    double pos_x = 0, pos_y = 0, rotation = 0;
    QSize display_size;
    int opacity = 0, blend_mode = 0;
    bool operator==(const LayerKey&) const = default;
  };
  static LayerKey KeyOf(const CanvasLayer& layer);

  // The composite of the layers below the one that changed last, kept between Flattens: a
  // slider drag changes the same layer again and again, and the layers under it need not be
  // drawn each time. A copy of the canvas starts with no cache.
  struct FlattenCache {
    FlattenCache() = default;
    FlattenCache(const FlattenCache&) {}
    FlattenCache& operator=(const FlattenCache&) { return *this; }
    std::mutex mutex;                 // Flatten is const and may be called from any thread
    std::vector<LayerKey> last_keys;  // the layers of the last Flatten
    std::vector<LayerKey> below_keys;
    QImage below;  // the layers of below_keys drawn, when not null
  };

  bool loaded_ = false;
  QString source_photo_path_;
  LoadMode load_mode_ = LoadMode::kFrame;
  QSize loaded_size_, canvas_size_;
  std::vector<CanvasLayer> layers_;
  int selected_layer_ = 1;
  int frame_layer_ = -1;
  bool mask_applied_ = false;
  int last_rotation_ = 0;
  bool rotation_pending_ = false;  // an accepted rotation not yet added to its layer's angle
  QImage photo_image_, fx_image_;
  // The mask picture as dropped (its file's pixels), so a quarter turn starts from the mask
  // itself and not from whatever resource was dropped last.
  QImage mask_source_;
  std::deque<UndoStep> undo_;
  mutable FlattenCache flatten_cache_;
};

// A layer's picture as it is drawn: rotation baked in, resampled to its display size; `offset`
// receives the top-left corner in canvas pixels.
QImage PreparedBitmap(const CanvasLayer& layer, QPoint* offset);

}  // namespace velmora
