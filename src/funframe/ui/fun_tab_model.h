#pragma once

// The fun frame tab's state without widgets: the editor (canvas and effect controls), the text
// objects, the four resource collections with their selections, the drag and mouse flags, the
// zoom, and the effect work that runs on a worker thread. The widgets show this and turn the
// user's gestures into calls on it; tests drive it directly.

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/folders.h"
#include "funframe/fun_canvas.h"
#include "funframe/fun_editor.h"
#include "funframe/presets.h"
#include "funframe/text_objects.h"

namespace velmora {

inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 200;

// One of the four thumbnail lists: the pictures of its folder and the one chosen last.
struct ResourceList {
  QStringList files;
  int selected = 0;  // SelectedResource; 0 before any click
};

// The effect controls that run their handler when changed; each change is one pending edit of
// the worker's queue, and consecutive changes of one control replace each other.
enum class EffectControl {
  kFilterBar,
  kBlurBar,
  kSaturateBar,
  kGammaBar,
  kContrastBar,
  kBrightnessBar,
  kTransBar,
  kColorFilter,
  kPhotoFx,
  kLayerEffect,
  kResetLayer,
  kResetAll,
  kPreset,
  kLucky,
};

class FunTabModel : public QObject {
  Q_OBJECT

 public:
  explicit FunTabModel(Folders folders, QObject* parent = nullptr);
  ~FunTabModel() override;

  // --- state ---
  const FunEditor& editor() const { return editor_; }
  // Structural edits (drops, gestures, deletes) go through the calls below; this is for reads
  // and for tests that set up a canvas.
  FunEditor& editor() { return editor_; }
  const FunCanvas& canvas() const { return editor_.canvas(); }
  TextObjects& texts() { return texts_; }
  const TextObjects& texts() const { return texts_; }
  const Folders& folders() const { return folders_; }

  // Guard flags.
  bool fun_frame_loaded() const { return editor_.loaded(); }
  bool mouse_dragging() const { return mouse_dragging_ || texts_.dragging(); }
  void set_mouse_dragging(bool on) { mouse_dragging_ = on; }

  // --- resource collections ---
  const ResourceList& list(ResourceKind kind) const;
  // Every list from its folder (start-up, once).
  void FillResourceLibraries();
  // One list from its folder again; its selection stays, clamped to what the list now holds.
  void RefillList(ResourceKind kind);
  void SelectResource(ResourceKind kind, int index);
  // The file at the list's selection; empty when the list is empty.
  QString SelectedResourcePath(ResourceKind kind) const;
  // Copies `source` into the collection (never over a picture of the same name) and refills
  // that list; false with the file and the reason.
  bool AddNewResource(ResourceKind kind, const QString& source, QString* error);
  // Deletes the selected picture of the collection and refills the list; false with the file
  // and the reason.
  bool RemoveSelectedResource(ResourceKind kind, QString* error);

  // A press on a list starts a drag of its selected picture; the end of the drag, anywhere.
  void BeginDrag(ResourceKind kind);
  void EndDrag();
  ResourceKind drag_source() const { return drag_source_; }

  // --- canvas ---
  // Loads `path` (the question about a small photo asked through `confirm_small_photo`). No
  // answer or a failed decode leaves everything as it was.
  LoadResult LoadPhoto(const QString& path, LoadMode mode, QSize frame, bool show_warnings,
                       CropAnchor anchor, std::function<bool()> confirm_small_photo);
  // A snapshot of the video loaded as a new fun frame at the video's size (frame mode), with
  // the same question and guarantees as LoadPhoto.
  LoadResult LoadSnapshot(const QImage& picture, QSize video_size, bool show_warnings,
                          std::function<bool()> confirm_small_photo);
  // A later snapshot in place of the photo: frames, effects and texts stay.
  bool ReplaceSnapshot(const QImage& picture);
  // Drops the selected picture of the drag's list at a point in canvas pixels.
  DropResult Drop(ResourceKind kind, QPointF canvas_point);
  // A click on a layer: it becomes the selected layer. The transparency slider belongs to the
  // FX layer, so only a click on that layer shows its transparency there.
  void SelectLayer(int index);
  // The end of a move, resize or rotation of a layer: kept for a resource layer still over the
  // canvas, refused (and put back) otherwise. A rotation adds to the layer's recorded angle
  // once, modulo 360.
  bool FinishGesture(int index, QPointF position, QSize display_size, double rotation);
  // The Delete key on the selected layer.
  bool DeleteSelectedLayer();
  bool FillOutFrame();
  bool RotateFrame(QString* error);
  bool RotateMask();
  bool FlipSelected(bool horizontal);
  // Ctrl+Z: the last canvas step undone.
  bool Undo();

  // --- zoom ---
  int zoom() const { return zoom_; }
  // Clamped to 10..200; returns the zoom set.
  int SetZoom(int percent);
  // The zoom at which the canvas fits `viewport` with a small margin (98 %), clamped.
  int FitZoomFor(QSize viewport) const;

  // --- effects (run on the worker) ---
  // The control's new value, as the widget now shows it; its handler runs on the worker.
  void ChangeEffect(EffectControl control, int value);
  // Presets: the list, a choice from it, saving, "I feel lucky".
  const PresetList& presets() const { return presets_; }
  void ListPresets();
  void ChoosePreset(int index);
  SavePresetResult SavePresetAs(const std::optional<QString>& name,
                                const std::function<bool(const QString&)>& confirm_overwrite);
  void FeelLucky(unsigned seed);
  const QString& preset_name() const { return preset_name_; }
  // "Autoselect the default Layer FX when I select a Photo FX", for the edits queued from now.
  void set_autoselect(bool on) { autoselect_ = on; }

  // The photo with its FX and filter layers as the view shows it under the resource layers.
  const QImage& base_picture() const { return base_; }
  // Whether effect work is queued or running.
  bool busy() const { return in_flight_ || !pending_.empty(); }
  // Runs the event loop until the worker is idle (tests, saving); false on timeout.
  bool WaitIdle(int timeout_ms = 20000);

  // The tone labels of the FX tab in the given captions.
  ToneLabels Labels(const QString& saturation, const QString& contrast, const QString& brightness,
                    const QString& gamma) const;

 Q_SIGNALS:
  // The layers changed (loaded, dropped, moved, deleted, undone, rebuilt).
  void layersChanged();
  // A new base picture (photo with FX and filter) is ready.
  void baseChanged();
  // The effect controls changed by a handler (auto-select, resets, presets).
  void controlsChanged();
  void listChanged(ResourceKind kind);
  void presetsChanged();
  void presetLoaded(const QString& name);

 private:
  struct PendingEdit {
    EffectControl control;
    int value;
    QString text;  // the preset's name
    bool autoselect = true;
  };
  struct JobResult {
    quint64 epoch = 0;
    size_t edits = 0;
    FunEditor editor;
    QImage base;
    QString preset;  // the preset loaded last, if any
  };
  static void ApplyEdit(FunEditor& editor, const PendingEdit& edit, const QString& preset_folder,
                        QString* loaded_preset);
  static QImage ComposeBase(const FunEditor& editor);
  // Something other than an effect changed the canvas: a result computed before it is dropped
  // and the pending edits run again on the new canvas.
  void StructuralChange();
  void Dispatch();
  void JobDone();
  void Queue(PendingEdit edit);

  Folders folders_;
  FunEditor editor_;
  TextObjects texts_;
  std::array<ResourceList, 5> lists_;
  ResourceKind drag_source_ = ResourceKind::kNone;
  bool mouse_dragging_ = false;
  int zoom_ = 100;
  bool autoselect_ = true;

  PresetList presets_;
  QString preset_name_ = QStringLiteral("Default");

  // The effect queue: edits not yet part of editor_, in order. The first `dispatched_` of them
  // are being worked on.
  std::vector<PendingEdit> pending_;
  size_t dispatched_ = 0;
  bool in_flight_ = false;
  quint64 epoch_ = 0;  // bumped by every structural change
  QImage base_;
  QThreadPool pool_;
  QFutureWatcher<JobResult> watcher_;
};

}  // namespace velmora
