/*
 * Keeps the fun frame tab's state for the widgets: resource lists refilled from their folders,
 * canvas edits passed to the editor, and effect edits run on a single worker thread. Effect
 * changes go into `pending_`; `Dispatch` hands a copy of `editor_` and every pending edit to the
 * worker, and `JobDone` adopts the returned editor and base picture. Only one job runs at a time.
 * Because `JobDone` replaces `editor_` wholesale, every other canvas change bumps `epoch_` through
 * `StructuralChange`. A result from an older epoch is then dropped and its edits replayed, rather
 * than overwriting that change.
 */
#include "funframe/ui/fun_tab_model.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "funframe/resource_library.h"

namespace velmora {

FunTabModel::FunTabModel(Folders folders, QObject* parent)
    : QObject(parent), folders_(std::move(folders)) {
  // One worker: edits run in the order they were made, and only the newest result is shown.
  pool_.setMaxThreadCount(1);
  // The watcher lives on the model's thread, so `JobDone`, and with it every write to `editor_`,
  // runs there rather than on the worker.
  connect(&watcher_, &QFutureWatcher<JobResult>::finished, this, &FunTabModel::JobDone);
}

FunTabModel::~FunTabModel() {
  // Disconnects first so a job finishing during the wait below cannot call `JobDone` on an object
  // being destroyed. The job's lambda holds only copies, never `this`, so letting it finish is
  // enough.
  watcher_.disconnect(this);
  pool_.waitForDone();
}

// --- resource collections ------------------------------------------------------------------

const ResourceList& FunTabModel::list(ResourceKind kind) const { return lists_[size_t(kind)]; }

void FunTabModel::FillResourceLibraries() {
  // `kNone` has a slot in `lists_` but no folder; it is skipped here and in `RefillList` and
  // `SelectResource`.
  for (ResourceKind kind : {ResourceKind::kMask, ResourceKind::kFrame, ResourceKind::kArtwork,
                            ResourceKind::kCallout}) {
    RefillList(kind);
  }
}

void FunTabModel::RefillList(ResourceKind kind) {
  if (kind == ResourceKind::kNone) return;
  ResourceList& l = lists_[size_t(kind)];
  l.files = ListResources(ResourceFolder(folders_, kind));
  // A picture removed from the end must not leave the selection past the list.
  l.selected = std::clamp(l.selected, 0, std::max(0, int(l.files.size()) - 1));
  Q_EMIT listChanged(kind);
}

void FunTabModel::SelectResource(ResourceKind kind, int index) {
  if (kind == ResourceKind::kNone) return;
  ResourceList& l = lists_[size_t(kind)];
  // An out-of-range index is ignored and the previous selection stays.
  if (index >= 0 && index < l.files.size()) l.selected = index;
}

QString FunTabModel::SelectedResourcePath(ResourceKind kind) const {
  const ResourceList& l = list(kind);
  return l.selected >= 0 && l.selected < l.files.size() ? l.files[l.selected] : QString();
}

bool FunTabModel::AddNewResource(ResourceKind kind, const QString& source, QString* error) {
  const bool ok = AddResource(source, ResourceFolder(folders_, kind), error);
  // Refilled whether or not the copy worked, so the list always matches what is on disk.
  RefillList(kind);
  return ok;
}

bool FunTabModel::RemoveSelectedResource(ResourceKind kind, QString* error) {
  const QString path = SelectedResourcePath(kind);
  bool ok = false;
  // An empty path can only come from an empty list, since the selection is clamped into range on
  // every refill.
  if (path.isEmpty()) {
    if (error)
      *error = QStringLiteral("%1: the collection is empty").arg(ResourceFolder(folders_, kind));
  } else {
    ok = RemoveResource(path, error);
  }
  // Refilled even on failure, for the same reason as in `AddNewResource`.
  RefillList(kind);
  return ok;
}

void FunTabModel::BeginDrag(ResourceKind kind) {
  mouse_dragging_ = true;
  // Only records the source; `mouse_dragging()` also reports true while a text object is being
  // dragged.
  drag_source_ = kind;
}

void FunTabModel::EndDrag() { mouse_dragging_ = false; }

// --- canvas --------------------------------------------------------------------------------

LoadResult FunTabModel::LoadPhoto(const QString& path, LoadMode mode, QSize frame,
                                  bool show_warnings, CropAnchor anchor,
                                  std::function<bool()> confirm_small_photo) {
  LoadRequest request;
  request.path = path;
  request.mode = mode;
  request.frame_size = frame;
  request.show_warnings = show_warnings;
  request.anchor = anchor;
  request.confirm_small_photo = std::move(confirm_small_photo);
  const LoadResult result = editor_.LoadInFun(request);
  if (result.ok) {
    // Only a successful load counts: it invalidates any effect job built on the previous canvas so
    // queued edits replay on the new photo.
    StructuralChange();
    Q_EMIT layersChanged();
  }
  return result;
}

LoadResult FunTabModel::LoadSnapshot(const QImage& picture, QSize video_size, bool show_warnings,
                                     std::function<bool()> confirm_small_photo) {
  LoadRequest request;
  // Frame mode with both the frame and the target size set to the video's size.
  request.mode = LoadMode::kFrame;
  request.frame_size = video_size;
  request.target_override = video_size;
  request.show_warnings = show_warnings;
  request.confirm_small_photo = std::move(confirm_small_photo);
  // No photo file behind it: saving writes the snapshot's own fields.
  const LoadResult result = editor_.LoadPicture(picture, QString(), request);
  if (result.ok) {
    StructuralChange();
    Q_EMIT layersChanged();
  }
  return result;
}

bool FunTabModel::ReplaceSnapshot(const QImage& picture) {
  if (!fun_frame_loaded()) return false;
  // Effects still queued run again on the new photo (a structural change), so the window
  // need not wait for them here.
  if (!editor_.ReplacePhoto(picture)) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

DropResult FunTabModel::Drop(ResourceKind kind, QPointF canvas_point) {
  // Cleared first so the drag flag ends even when nothing is loaded or the drop is refused.
  EndDrag();
  DropResult result;
  if (!fun_frame_loaded()) return result;
  const QString path = SelectedResourcePath(kind);
  // The canvas is its own view here: the point is in canvas pixels already.
  result = editor_.canvas().DropResource(kind, path, canvas_point,
                                         QSizeF(editor_.canvas().canvas_size()));
  if (result.ok) {
    StructuralChange();
    Q_EMIT layersChanged();
  }
  return result;
}

void FunTabModel::SelectLayer(int index) {
  if (index < 0 || index >= canvas().layer_count()) return;
  editor_.canvas().set_selected_layer(index);
  // A running job's copy holds the old selection and `JobDone` would write that copy back over
  // `editor_`. While effect work is queued or running, the selection is therefore treated as
  // structural so the edits rerun with the new layer. When idle there is nothing to redo.
  if (busy()) StructuralChange();
}

bool FunTabModel::FinishGesture(int index, QPointF position, QSize display_size, double rotation) {
  FunCanvas& c = editor_.canvas();
  if (index >= 0 && index < c.layer_count()) c.set_selected_layer(index);
  // Called even for an out-of-range index; the canvas decides whether to accept it.
  const bool ok = c.AcceptLayerGesture(index, position, display_size, rotation);
  // `EndRotation` only follows an accepted gesture that actually rotated.
  if (ok && rotation != 0.0) c.EndRotation();
  StructuralChange();
  // A refused gesture still redraws: the view puts the layer back where the model has it.
  Q_EMIT layersChanged();
  return ok;
}

bool FunTabModel::DeleteSelectedLayer() {
  if (!fun_frame_loaded()) return false;
  const int index = canvas().selected_layer();
  // The selection may point past the layers, so it is checked before deleting.
  if (index < 0 || index >= canvas().layer_count()) return false;
  if (!editor_.canvas().DeleteLayer(index)) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

bool FunTabModel::FillOutFrame() {
  if (!editor_.canvas().FillOutFrame()) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

bool FunTabModel::RotateFrame(QString* error) {
  const DropResult r = editor_.canvas().RotateFrame();
  if (!r.ok) {
    if (error) *error = r.error;
    return false;
  }
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

bool FunTabModel::RotateMask() {
  if (!editor_.canvas().RotateMask()) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

bool FunTabModel::FlipSelected(bool horizontal) {
  if (!editor_.canvas().FlipLayer(canvas().selected_layer(), horizontal)) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

bool FunTabModel::Undo() {
  if (!fun_frame_loaded() || !editor_.canvas().Undo()) return false;
  StructuralChange();
  Q_EMIT layersChanged();
  return true;
}

// --- zoom ----------------------------------------------------------------------------------

int FunTabModel::SetZoom(int percent) {
  // Example: 5 becomes 10 and 350 becomes 200.
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
  return zoom_;
}

int FunTabModel::FitZoomFor(QSize viewport) const {
  const QSize c = canvas().canvas_size();
  // An empty canvas or viewport has no ratio to fit, so 100 % is returned.
  if (c.isEmpty() || viewport.isEmpty()) return 100;
  const double fit =
      98.0 * std::min(double(viewport.width()) / c.width(), double(viewport.height()) / c.height());
  return std::clamp(int(RoundHalfEven(fit)), kMinZoom, kMaxZoom);
}

// --- effects -------------------------------------------------------------------------------

void FunTabModel::ChangeEffect(EffectControl control, int value) {
  Queue({control, value, QString()});
}

void FunTabModel::ListPresets() {
  // Qualified with the namespace because the member of the same name would hide the free function.
  presets_ = velmora::ListPresets(folders_.preset_folder);
  Q_EMIT presetsChanged();
}

void FunTabModel::ChoosePreset(int index) {
  if (index < 0 || index >= presets_.names.size()) return;
  preset_name_ = presets_.names[index];
  // The name is remembered even with no frame loaded, but then nothing is queued.
  if (!fun_frame_loaded()) return;
  Queue({EffectControl::kPreset, 0, preset_name_});
}

SavePresetResult FunTabModel::SavePresetAs(
    const std::optional<QString>& name,
    const std::function<bool(const QString&)>& confirm_overwrite) {
  // The values saved are those the controls show: every pending edit has run first.
  WaitIdle();
  SavePresetResult r =
      SavePreset(editor_, folders_.preset_folder, name, confirm_overwrite, &presets_);
  if (r.outcome == SavePresetOutcome::kSaved) {
    // Saving without a name keeps the current preset name.
    preset_name_ = name.value_or(preset_name_);
    Q_EMIT presetsChanged();
  }
  return r;
}

void FunTabModel::FeelLucky(unsigned seed) {
  if (!fun_frame_loaded()) return;
  preset_name_ = QStringLiteral("Lucky");
  // The seed travels in the int `value`, so the top bit is cleared to keep it non-negative.
  // Example: 0xFFFFFFFF becomes 0x7FFFFFFF, and `ApplyEdit` casts it back to unsigned.
  Queue({EffectControl::kLucky, int(seed & 0x7fffffff), QString()});
}

ToneLabels FunTabModel::Labels(const QString& saturation, const QString& contrast,
                               const QString& brightness, const QString& gamma) const {
  return AdjustmentLabels(editor_.controls().tone, saturation, contrast, brightness, gamma);
}

void FunTabModel::Queue(PendingEdit edit) {
  // The autoselect setting is fixed when the edit is queued, not when it runs.
  edit.autoselect = autoselect_;
  // Presets, lucky and resets each have to run once and in order, so they never replace an earlier
  // edit.
  const bool replaceable =
      edit.control != EffectControl::kPreset && edit.control != EffectControl::kLucky &&
      edit.control != EffectControl::kResetLayer && edit.control != EffectControl::kResetAll;
  // A slider dragged on: its newer position replaces the one still waiting.
  if (replaceable && pending_.size() > dispatched_ && pending_.back().control == edit.control) {
    pending_.back() = edit;
  } else {
    pending_.push_back(edit);
  }
  // Returns at once if a job is running; `JobDone` dispatches what remains.
  Dispatch();
}

void FunTabModel::ApplyEdit(FunEditor& e, const PendingEdit& edit, const QString& preset_folder,
                            QString* loaded_preset) {
  const int v = edit.value;
  e.SetAutoselect(edit.autoselect);
  switch (edit.control) {
    case EffectControl::kFilterBar:
      e.SetFilterBar(v);
      break;
    case EffectControl::kBlurBar:
      e.SetBlurBar(v);
      break;
    case EffectControl::kSaturateBar:
      e.SetSaturateBar(v);
      break;
    case EffectControl::kGammaBar:
      e.SetGammaBar(v);
      break;
    case EffectControl::kContrastBar:
      e.SetContrastBar(v);
      break;
    case EffectControl::kBrightnessBar:
      e.SetBrightnessBar(v);
      break;
    case EffectControl::kTransBar:
      e.SetTransBar(v);
      break;
    case EffectControl::kColorFilter:
      e.SelectColorFilter(v);
      break;
    case EffectControl::kPhotoFx:
      e.ChoosePhotoFx(v);
      break;
    case EffectControl::kLayerEffect:
      e.ChooseLayerEffect(v);
      break;
    case EffectControl::kResetLayer:
      e.ResetFXLayer(true);
      break;
    case EffectControl::kResetAll:
      e.ResetFX();
      break;
    case EffectControl::kPreset:
      // Set only on success; with several presets in one job the last one loaded wins.
      if (LoadPreset(e, preset_folder, edit.text)) *loaded_preset = edit.text;
      break;
    case EffectControl::kLucky: {
      e.SetTransBar(0);
      QString error;
      if (LuckyPreset(e, preset_folder, unsigned(v), &error)) {
        *loaded_preset = QStringLiteral("Lucky");
      } else {
        qWarning("%s", qPrintable(error));
      }
      break;
    }
  }
}

QImage FunTabModel::ComposeBase(const FunEditor& editor) {
  const FunCanvas& c = editor.canvas();
  if (!c.loaded()) return {};
  // The photo, FX and filter layers only: the resource layers are items of their own above.
  FunCanvas::State state = c.SaveState();
  // Keeps layers 0 to `kFilterLayer`; `min` stops `resize` from adding layers to a canvas that has
  // fewer.
  state.layers.resize(std::min<size_t>(state.layers.size(), kFilterLayer + 1));
  // Restored into a fresh canvas so the editor passed in stays unchanged.
  FunCanvas base;
  base.RestoreState(state);
  return base.Flatten();
}

void FunTabModel::StructuralChange() {
  ++epoch_;
  // Resetting `dispatched_` lets the queue replace edits of the now-stale job, which will be rerun
  // anyway. If a job is running, `Dispatch` returns and `JobDone` sees the epoch mismatch.
  dispatched_ = 0;
  Dispatch();
}

void FunTabModel::Dispatch() {
  if (in_flight_) return;
  in_flight_ = true;
  // Records how many edits this job covers; `JobDone` removes exactly that many.
  dispatched_ = pending_.size();
  std::vector<PendingEdit> edits(pending_.begin(), pending_.end());
  // The worker gets its own copy so `editor_` stays usable on this thread while the job runs.
  FunEditor snapshot = editor_;
  const quint64 epoch = epoch_;
  const QString folder = folders_.preset_folder;
  watcher_.setFuture(QtConcurrent::run(
      &pool_, [snapshot = std::move(snapshot), edits = std::move(edits), epoch, folder]() mutable {
        JobResult r;
        r.epoch = epoch;
        r.edits = edits.size();
        for (const PendingEdit& e : edits) ApplyEdit(snapshot, e, folder, &r.preset);
        r.base = ComposeBase(snapshot);
        r.editor = std::move(snapshot);
        return r;
      }));
}

void FunTabModel::JobDone() {
  in_flight_ = false;
  JobResult r = watcher_.result();
  if (r.epoch != epoch_) {
    // The canvas changed under the job: its edits run again on the canvas as it is now.
    dispatched_ = 0;
    Dispatch();
    return;
  }
  editor_ = std::move(r.editor);
  // Only the edits the job ran are removed; those queued meanwhile stay. The `dispatched_` check
  // in `Queue` kept them from replacing the ones in the job.
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(r.edits));
  dispatched_ = 0;
  base_ = r.base;
  Q_EMIT baseChanged();
  // `layersChanged` is skipped for an empty job, such as the rerun that `StructuralChange` starts
  // with nothing pending.
  if (r.edits > 0) Q_EMIT layersChanged();
  if (!r.preset.isEmpty()) Q_EMIT presetLoaded(r.preset);
  // `controlsChanged` is emitted only once the queue is empty, so the widgets do not jump through
  // intermediate values.
  if (pending_.empty()) {
    Q_EMIT controlsChanged();
  } else {
    Dispatch();
  }
}

bool FunTabModel::WaitIdle(int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  while (busy()) {
    if (deadline.hasExpired()) return false;
    // Each pass handles events for at most 20 ms so the deadline is checked often.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace velmora
