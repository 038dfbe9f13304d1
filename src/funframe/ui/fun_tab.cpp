/*
 * Hosts the fun frame editor: the tab builds its controls, wires them to a FunTabModel and mirrors
 * the model's state back into them. User edits go one way: a slider, list or button handler calls
 * the model. The model's signals come back the other way and refresh the view, the resource lists,
 * the preset list and the FX controls. Controls filled from code are set with their signals
 * blocked, so displaying a value never reaches the model as a new edit. Loading, saving and
 * printing go through the FunTabServices callbacks. Saving and printing first wait until the model
 * is idle, so the output matches what the controls show.
 */
#include "funframe/ui/fun_tab.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "core/text_ids.h"
#include "core/ui/input_box.h"
#include "core/ui/message_box.h"
#include "funframe/effect_tables.h"
#include "funframe/resource_library.h"
#include "funframe/ui/fun_view.h"
#include "funframe/ui/resource_list_widget.h"

namespace velmora {

namespace {

// The blocker lasts until the end of the function, so valueChanged is not emitted and the effect
// handler in Connect does not run for this value.
void SetQuietly(QSlider* slider, int value) {
  QSignalBlocker block(slider);
  slider->setValue(value);
}

// The box's signals are blocked for the call only, so the new index is shown without notifying any
// slot connected to the box.
void SetQuietly(QComboBox* box, int index) {
  QSignalBlocker block(box);
  box->setCurrentIndex(index);
}

}  // namespace

FunTab::FunTab(AppState& state, std::function<const LanguageTexts&()> texts,
               const Preferences& preferences, QTabWidget* pages, FunTabServices services,
               QWidget* parent)
    : QWidget(parent),
      state_(state),
      texts_(std::move(texts)),
      preferences_(preferences),
      services_(std::move(services)),
      model_(state.folders),
      pages_(pages) {
  // qFatal ends the program when any callback is empty, so every later call through services_ can
  // skip a null check.
  if (!services_.Complete()) qFatal("FunTab: a service is missing");
  setObjectName(QStringLiteral("FunTab"));
  // The Build steps create every control and object name that Connect looks up with findChild, so
  // they must all run before Connect.
  BuildCanvasPanel();
  BuildResourcePages();
  BuildTextPage();
  BuildFxPage();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->addWidget(fun_panel_, 1);
  // Reparenting moves the pages, and the buttons built on them, under this widget, so the
  // recursive findChild calls in Connect can reach LuckyBtn, ResetFXBtn and ResetBtn.
  pages_->setParent(this);
  pages_->setFixedWidth(450);
  row->addWidget(pages_);
  Connect();
}

FunTab::~FunTab() = default;

// --- wiring --------------------------------------------------------------------------------

void FunTab::Connect() {
  // The Fit, 1x and 2x buttons only move this slider; the zoom itself is always applied through
  // this connection.
  connect(zoom_bar_, &QSlider::valueChanged, this, &FunTab::SetZoom);
  connect(findChild<QToolButton*>(QStringLiteral("SpBtnFit")), &QToolButton::clicked, this,
          &FunTab::ZoomFit);
  connect(findChild<QToolButton*>(QStringLiteral("SpBtnOnce")), &QToolButton::clicked, this,
          [this] { zoom_bar_->setValue(100); });
  connect(findChild<QToolButton*>(QStringLiteral("SpBtnTwice")), &QToolButton::clicked, this,
          [this] { zoom_bar_->setValue(200); });
  // LoadInFun and SetPhotoCount change the stepper with signals blocked, so only the user's steps
  // reach ShowNextFunFrame.
  connect(stepper_, &QSpinBox::valueChanged, this, &FunTab::ShowNextFunFrame);
  connect(save_button_, &QPushButton::clicked, this, &FunTab::SaveEditResult);

  connect(&model_, &FunTabModel::layersChanged, view_, &FunView::RefreshLayers);
  connect(&model_, &FunTabModel::baseChanged, view_, &FunView::RefreshBase);
  connect(&model_, &FunTabModel::controlsChanged, this, &FunTab::ShowControls);
  // lists_ is indexed by kind; a kind that got no list in BuildResourcePages keeps a null entry
  // and is skipped.
  connect(&model_, &FunTabModel::listChanged, this, [this](ResourceKind kind) {
    if (ResourceListWidget* list = lists_[size_t(kind)]) list->Refill();
  });
  // The box is rebuilt with its signals blocked and the old index is clamped to the new count. For
  // example, index 5 with 3 entries left becomes 2, and an empty box's -1 becomes 0.
  connect(&model_, &FunTabModel::presetsChanged, this, [this] {
    QSignalBlocker block(preset_box_);
    const int keep = preset_box_->currentIndex();
    preset_box_->clear();
    const PresetList& p = model_.presets();
    // Entry 0 shows the language's "no effect" text when the language has one, otherwise the first
    // entry of the model's preset list.
    preset_box_->addItem(T(text::kNoEffect).isEmpty() ? p.items.value(0) : T(text::kNoEffect));
    for (int k = 1; k < p.items.size(); ++k) preset_box_->addItem(p.items[k]);
    preset_box_->setCurrentIndex(std::max(0, std::min(keep, preset_box_->count() - 1)));
  });
  connect(&model_, &FunTabModel::presetLoaded, this, [this](const QString& name) {
    // The preset name is padded with a space on each side for the status bar panel.
    services_.show_preset(QLatin1Char(' ') + name + QLatin1Char(' '));
  });
  connect(view_, &FunView::dropFailed, this, [this](const QString& error) {
    ShowMessage(this, T(text::kMakeValidSelection) + QStringLiteral("\n") + error,
                MessageType::kError, MessageButtons::kOk);
  });
  connect(view_, &FunView::textPressed, this, &FunTab::LoadTextControls);

  // The autoselect preference is read again on every edit, so a changed preference applies from
  // the next slider move. The labels are refreshed afterwards because they are read from the
  // sliders.
  auto effect = [this](QSlider* slider, EffectControl control) {
    connect(slider, &QSlider::valueChanged, this, [this, control](int v) {
      model_.set_autoselect(preferences_.autoselect());
      model_.ChangeEffect(control, v);
      ShowLabels();
    });
  };
  effect(filter_bar_, EffectControl::kFilterBar);
  effect(blur_bar_, EffectControl::kBlurBar);
  effect(saturate_bar_, EffectControl::kSaturateBar);
  effect(contrast_bar_, EffectControl::kContrastBar);
  effect(brightness_bar_, EffectControl::kBrightnessBar);
  effect(gamma_bar_, EffectControl::kGammaBar);
  effect(trans_bar_, EffectControl::kTransBar);
  // The lists: only the user's choice runs a handler (a choice made from code does not).
  auto choice = [this](QComboBox* box, EffectControl control) {
    connect(box, &QComboBox::activated, this, [this, control](int index) {
      model_.set_autoselect(preferences_.autoselect());
      model_.ChangeEffect(control, index);
    });
  };
  choice(color_box_, EffectControl::kColorFilter);
  choice(fx_box_, EffectControl::kPhotoFx);
  choice(effect_box_, EffectControl::kLayerEffect);
  // The index is the row of the preset box, where row 0 is the "no effect" entry.
  connect(preset_box_, &QComboBox::activated, this,
          [this](int index) { model_.ChoosePreset(index); });
  connect(findChild<QPushButton*>(QStringLiteral("LuckyBtn")), &QPushButton::clicked, this, [this] {
    // The transparency slider is zeroed quietly, so no separate transparency edit reaches the
    // model before FeelLucky gets its random 32-bit number.
    SetQuietly(trans_bar_, 0);
    model_.FeelLucky(QRandomGenerator::global()->generate());
  });
  connect(findChild<QPushButton*>(QStringLiteral("ResetFXBtn")), &QPushButton::clicked, this,
          [this] { model_.ChangeEffect(EffectControl::kResetLayer, 0); });
  connect(findChild<QPushButton*>(QStringLiteral("ResetBtn")), &QPushButton::clicked, this, [this] {
    // Without a loaded fun frame, Reset does nothing, not even moving the preset box.
    if (!model_.fun_frame_loaded()) return;
    // The preset box goes back to row 0 without a handler, so no preset is chosen.
    SetQuietly(preset_box_, 0);
    model_.ChangeEffect(EffectControl::kResetAll, 0);
  });
}

// Copies the model's current controls into the widgets with their handlers blocked. The labels
// come last because ShowLabels reads the sliders that were just set.
void FunTab::ShowControls() {
  const EffectControls& c = model_.editor().controls();
  SetQuietly(color_box_, c.color_filter);
  SetQuietly(fx_box_, c.photo_fx);
  SetQuietly(effect_box_, c.layer_effect);
  SetQuietly(filter_bar_, c.filter_strength);
  SetQuietly(blur_bar_, c.amount);
  // The amount slider stays visible but can be moved only when the model says the current photo FX
  // uses an amount.
  blur_bar_->setEnabled(c.amount_enabled);
  SetQuietly(saturate_bar_, c.tone.saturation);
  SetQuietly(contrast_bar_, c.tone.contrast);
  SetQuietly(brightness_bar_, c.tone.brightness);
  SetQuietly(gamma_bar_, c.tone.gamma);
  SetQuietly(trans_bar_, c.transparency);
  ShowLabels();
}

void FunTab::ShowLabels() {
  // What the sliders show, also while their edits still wait for the worker.
  ToneSettings tone;
  tone.saturation = saturate_bar_->value();
  tone.contrast = contrast_bar_->value();
  tone.brightness = brightness_bar_->value();
  tone.gamma = gamma_bar_->value();
  // A caption the language leaves empty falls back to the English word.
  auto caption = [this](int n, const char* fallback) {
    const QString t = T(n);
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
  };
  const ToneLabels l = AdjustmentLabels(tone, caption(text::kSaturationCaption, "Saturation"),
                                        caption(text::kContrastCaption, "Contrast"),
                                        caption(text::kBrightnessCaption, "Brightness"),
                                        caption(text::kGammaCaption, "Gamma"));
  // The label order (saturation, contrast, brightness, gamma) is the order BuildFxPage filled
  // value_labels_ in.
  value_labels_[0]->setText(l.saturation);
  value_labels_[1]->setText(l.contrast);
  value_labels_[2]->setText(l.brightness);
  value_labels_[3]->setText(l.gamma);
}

void FunTab::AssignTexts() {
  // An empty language text leaves the built-in English caption. A name is tried both as a button
  // and as a label, so either kind of control takes the text.
  auto set = [this](const char* name, int n) {
    const QString t = T(n);
    if (t.isEmpty()) return;
    if (auto* w = findChild<QAbstractButton*>(QString::fromLatin1(name))) w->setText(t);
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(t);
  };
  set("RotateFrameBtn", text::kRotateFrame);
  set("RotateMaskBtn", text::kRotateMask);
  set("FlipHorBtn", text::kFlipHorizontal);
  set("FlipVerBtn", text::kFlipVertical);
  set("FilterBarLbl", text::kFilterStrength);
  set("BlurBarLbl", text::kFxAmount);
  set("ResetFXBtn", text::kResetLayer);
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("PresetGroup"));
      g && !T(text::kPresetFx).isEmpty()) {
    // The leading space matches the padding of the built-in group titles.
    g->setTitle(QLatin1Char(' ') + T(text::kPresetFx));
  }
  if (!T(text::kNoEffect).isEmpty()) preset_box_->setItemText(0, T(text::kNoEffect));
  // The trash button has an icon and no caption, so its language text goes into the tooltip.
  findChild<QToolButton*>(QStringLiteral("bsSkinSpeedButton2"))->setToolTip(T(text::kDeleteText));
  color_button_->setToolTip(T(text::kTextColor));
  // The group's title joins two texts with "&", which a title would take for a shortcut.
  if (auto* g = findChild<QGroupBox*>(QStringLiteral("GroupBox9"))) {
    QString title = g->title();
    // The check keeps repeated calls from doubling again. For example, "A & B" becomes "A && B"
    // once, and a later call leaves it alone.
    if (!title.contains(QLatin1String("&&"))) g->setTitle(title.replace('&', QLatin1String("&&")));
  }
  // The text box keeps what the user typed; its first text comes from the language.
  const QString type_here = T(text::kTypeHereText);
  // A document the user has edited is marked modified, so the user's text survives a language
  // change.
  if (!type_here.isEmpty() && !label_edit_->document()->isModified()) {
    label_edit_->setPlainText(type_here);
  }
  // The language gave the value labels their bare captions.
  ShowLabels();
}

// --- canvas --------------------------------------------------------------------------------

void FunTab::LoadInFun(int index, LoadMode mode) {
  const QString path = services_.photo_path(index);
  // Without a photo at this index nothing changes, not even the stepper.
  if (path.isEmpty()) return;
  {
    // The stepper is moved quietly so ShowNextFunFrame does not start the same load a second time.
    QSignalBlocker block(stepper_);
    stepper_->setValue(index);
  }
  // The model gets the selection's frame size, the warning and crop preferences, and a callback so
  // that it can ask the small-photo question only when it needs to.
  const LoadResult r =
      model_.LoadPhoto(path, mode, state_.selection.frame_size(), preferences_.show_warnings(),
                       preferences_.crop_anchor(), [this] { return ConfirmSmallPhoto(); });
  // The photo's name and size, and how the layers are handled.
  if (!ShowLoaded(r, QStringLiteral("%1 (%2 x %3 px)\n")
                         .arg(QFileInfo(path).fileName())
                         .arg(r.photo_size.width())
                         .arg(r.photo_size.height()))) {
    return;
  }
  // Only a photo from the list emits this signal; PlaceSnapshot never does.
  Q_EMIT photoLoaded();
}

bool FunTab::ShowLoaded(const LoadResult& r, const QString& hint) {
  // A cancelled load, such as a small photo the user declined, ends silently.
  if (r.cancelled) return false;
  if (!r.ok) {
    ShowMessage(this, T(text::kPhotoNotLoaded) + QStringLiteral(":\n") + r.error,
                MessageType::kError, MessageButtons::kOk);
    return false;
  }
  // The tooltip is the caller's hint followed by the layer hint. For a list photo that is "name (W
  // x H px)\n" and then the hint text.
  view_->setToolTip(hint + T(text::kLayerHint));
  services_.show_tab();
  ZoomFit();
  return true;
}

// Only an explicit Yes loads the photo.
bool FunTab::ConfirmSmallPhoto() {
  return ShowMessage(this, T(text::kSmallPhoto) + QStringLiteral("\n") + T(text::kLoadAnyway),
                     MessageType::kConfirmation, MessageButtons::kYesNo) == kButtonYes;
}

bool FunTab::PlaceSnapshot(const QImage& picture, QSize video_size, bool replace,
                           const QString& camera) {
  // A replaced snapshot keeps the current fun frame: there is no ShowLoaded, so the tooltip, tab
  // and zoom stay as they are. The camera name is kept only when the replacement succeeds.
  if (replace && model_.fun_frame_loaded()) {
    if (!model_.ReplaceSnapshot(picture)) return false;
    snapshot_camera_ = camera;
    return true;
  }
  // Otherwise the snapshot becomes a new fun frame at the video's size, handled like a photo load
  // except for the empty hint.
  const LoadResult r = model_.LoadSnapshot(picture, video_size, preferences_.show_warnings(),
                                           [this] { return ConfirmSmallPhoto(); });
  if (!ShowLoaded(r, QString())) return false;
  snapshot_camera_ = camera;
  return true;
}

void FunTab::ShowNextFunFrame() {
  // The stepper names the photo itself: no hover over a thumbnail is needed.
  const int index = stepper_->value();
  state_.selection.SetCurrent(index);
  // Before the first load there is no last mode, so the frame-size mode is used.
  LoadInFun(index, model_.canvas().loaded() ? model_.canvas().load_mode() : LoadMode::kFrame);
}

void FunTab::SetZoom(int percent) {
  // The label shows the zoom the model returns, which may differ from the requested percent.
  const int z = model_.SetZoom(percent);
  zoom_label_->setText(QStringLiteral("%1%").arg(z));
  view_->ApplyZoom();
}

void FunTab::ZoomFit() {
  const int z = model_.FitZoomFor(view_->viewport()->size());
  // setValue emits nothing when the slider already holds z, so SetZoom is called directly. For
  // example, if fit gives 100 and the slider is at 100, only the direct call refits the view.
  if (zoom_bar_->value() == z) {
    SetZoom(z);
  } else {
    zoom_bar_->setValue(z);
  }
}

void FunTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The viewport has its real size only once the tab is shown, so the fit is computed again then.
  if (model_.fun_frame_loaded()) ZoomFit();
}

// --- resource collections ------------------------------------------------------------------

void FunTab::FillResourceLibraries() {
  // Once per run: later photo folder loads leave the lists alone.
  if (libraries_filled_) return;
  libraries_filled_ = true;
  model_.FillResourceLibraries();
}

// Maps the current page to its resource kind by object name. The text and FX pages, or no current
// page, give kNone.
ResourceKind FunTab::ActiveKind() const {
  const QString page = pages_->currentWidget() ? pages_->currentWidget()->objectName() : QString();
  if (page == QLatin1String("TabMasks")) return ResourceKind::kMask;
  if (page == QLatin1String("TabFrames")) return ResourceKind::kFrame;
  if (page == QLatin1String("TabArt")) return ResourceKind::kArtwork;
  if (page == QLatin1String("TabCalls")) return ResourceKind::kCallout;
  return ResourceKind::kNone;
}

void FunTab::AddNewResources(ResourceKind kind) {
  QStringList patterns;
  // The first filter holds every extension the add dialog accepts, for example "All
  // (*.jpg;*.png)".
  for (const QString& ext : AddDialogExtensions()) patterns << QStringLiteral("*.") + ext;
  QStringList filters{QStringLiteral("%1 (%2)").arg(T(text::kFilterAll), patterns.join(';'))};
  const std::pair<const char*, int> kinds[] = {{"jpg", text::kFilterJpegs},
                                               {"bmp", text::kFilterBitmaps},
                                               {"png", text::kFilterPng},
                                               {"emf", text::kFilterEmf},
                                               {"wmf", text::kFilterWmf}};
  // Then each of the five known extensions that the dialog accepts gets its own entry, always in
  // this fixed order.
  for (auto [ext, n] : kinds) {
    const QString e = QString::fromLatin1(ext);
    if (AddDialogExtensions().contains(e)) filters << QStringLiteral("%1 (*.%2)").arg(T(n), e);
  }
  const QString source = services_.open_picture(T(text::kOpenPicture), filters);
  // An empty path means the dialog was cancelled.
  if (source.isEmpty()) return;
  QString error;
  if (!model_.AddNewResource(kind, source, &error)) {
    ShowMessage(this, T(text::kPictureNotAdded) + QStringLiteral(":\n") + error,
                MessageType::kError, MessageButtons::kOk);
  }
}

void FunTab::RemoveResource() {
  const ResourceKind kind = ActiveKind();
  // The context menu can open only over a list, but a page without a resource kind removes
  // nothing.
  if (kind == ResourceKind::kNone) return;
  const QString path = model_.SelectedResourcePath(kind);
  const QString question = T(text::kDeleteFromCollection) + QStringLiteral(":\n\"") + path +
                           QStringLiteral("\"\n") + T(text::kDeleteFromCollection) +
                           QStringLiteral(" ?");
  // Only an explicit Yes removes the picture; the model reports any failure through `error`.
  if (ShowMessage(this, question, MessageType::kConfirmation, MessageButtons::kYesNo) !=
      kButtonYes) {
    return;
  }
  QString error;
  if (!model_.RemoveSelectedResource(kind, &error)) {
    ShowMessage(this, T(text::kPictureNotRemoved) + QStringLiteral(":\n") + error,
                MessageType::kError, MessageButtons::kOk);
  }
}

// --- save and print ------------------------------------------------------------------------

void FunTab::SaveEditResult() {
  if (!model_.fun_frame_loaded()) return;
  model_.WaitIdle();  // the picture saved is the one the controls show
  const QString source = model_.canvas().source_photo_path();
  const QFileInfo info(source);
  // The last save folder wins; before the first save the copy is proposed next to its photo.
  const QString folder = state_.save_folder.isEmpty() ? info.absolutePath() : state_.save_folder;
  // A snapshot has no photo file to name the copy after.
  const QString proposed =
      source.isEmpty()
          ? QDir(state_.folders.my_documents_folder).filePath(QStringLiteral("Snapshot.jpg"))
          : folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(" copy");
  const QStringList filters{QStringLiteral("%1 (*.jpg *.bmp)").arg(T(text::kFilterAll)),
                            QStringLiteral("JPEGs (*.jpg)"),
                            QStringLiteral("%1 (*.bmp)").arg(T(text::kFilterBitmaps))};
  const std::optional<FunTabServices::SaveChoice> choice =
      services_.save_picture(T(text::kSaveFile), proposed, filters);
  // A cancelled dialog leaves the save folder unchanged.
  if (!choice || choice->path.isEmpty()) return;
  // The folder is remembered as soon as a path is chosen, even if the save then fails.
  state_.save_folder = QFileInfo(choice->path).absolutePath();
  SaveRequest request;
  request.chosen_path = choice->path;
  request.filter = choice->filter;
  request.jpeg_quality = preferences_.jpeg_quality();
  request.now = QDateTime::currentDateTime();
  request.camera_name = snapshot_camera_;  // written only for a picture without a photo file
  // The dialog asked about the name it returned; a name the filter changed is asked here.
  request.confirm_overwrite = [this, chosen = choice->path](const QString& path) {
    // The path the dialog returned was already confirmed there, so only a different final path,
    // such as one with an added extension, is asked about.
    if (path == chosen) return true;
    return ShowMessage(this,
                       path + QLatin1Char(' ') + T(text::kAlreadyExists) + QStringLiteral("\n") +
                           T(text::kOverwriteQuestion),
                       MessageType::kConfirmation, MessageButtons::kYesNo) == kButtonYes;
  };
  // The namespace qualifier calls the free save function; without it the call would resolve to
  // this member and recurse.
  const SaveResult r = velmora::SaveEditResult(model_.canvas(), model_.texts().objects(), request);
  // A cancelled save, such as a declined overwrite, reports nothing.
  if (!r.ok && !r.cancelled) {
    ShowMessage(this, T(text::kFunFrameNotSaved) + QStringLiteral(":\n") + r.error,
                MessageType::kError, MessageButtons::kOk);
  }
}

bool FunTab::PrintFunFrame(QPrinter* printer) {
  if (!model_.fun_frame_loaded()) return false;
  model_.WaitIdle();
  std::unique_ptr<QPrinter> chosen;
  // With no printer given, the dialog's printer is owned by `chosen` and is destroyed when this
  // function returns.
  if (!printer) {
    chosen = services_.choose_printer();
    printer = chosen.get();
  }
  if (!printer) return false;
  // Every layer whole, no text objects; one page without margins.
  const QImage picture = model_.canvas().Flatten(true);
  printer->setFullPage(true);
  printer->setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(printer)) {
    ShowMessage(this, T(text::kFunFrameNotPrinted), MessageType::kError, MessageButtons::kOk);
    return false;
  }
  // The page rectangle is the full page in device pixels at the printer's resolution;
  // PrintPlacement fits the picture into it and drawImage scales it smoothly.
  const QRect page(QPoint(0, 0),
                   printer->pageLayout().fullRectPixels(printer->resolution()).size());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(PrintPlacement(picture.size(), page), picture);
  painter.end();
  return true;
}

// --- presets -------------------------------------------------------------------------------

void FunTab::ListPresets() { model_.ListPresets(); }

void FunTab::SavePresetFromMenu() {
  if (!model_.fun_frame_loaded()) return;
  // The name is passed on even when the dialog was cancelled; SavePresetAs decides what an empty
  // optional means.
  const std::optional<QString> name =
      AskText(this, T(text::kNameOfPresetTitle), T(text::kNameOfPresetPrompt) + QLatin1Char(':'),
              T(text::kMyPreset));
  const SavePresetResult r = model_.SavePresetAs(name, [this](const QString& file) {
    return ShowMessage(this,
                       file + QStringLiteral(".set ") + T(text::kAlreadyExists) +
                           QStringLiteral("\n") + T(text::kOverwriteQuestion),
                       MessageType::kConfirmation, MessageButtons::kYesNo) == kButtonYes;
  });
  // Only a failed save or a refused name is reported; every other outcome ends silently.
  if (r.outcome == SavePresetOutcome::kFailed || r.outcome == SavePresetOutcome::kRefusedName) {
    ShowMessage(this, T(text::kPresetNotSaved) + QStringLiteral(":\n") + r.error,
                MessageType::kError, MessageButtons::kOk);
  }
}

// --- text objects --------------------------------------------------------------------------

void FunTab::FillFontList(const QStringList& families) {
  // Signals are blocked so the list change does not raise currentFontChanged and reformat the
  // selected text.
  QSignalBlocker block(font_box_);
  font_box_->setWritingSystem(QFontDatabase::Any);
  Q_UNUSED(families);  // the font box lists the installed families itself, sorted
}

// Both the font box and the edit box's own font follow the family, and blocking keeps FormatText
// from running.
void FunTab::SelectTextFont(const QString& family) {
  QSignalBlocker block(font_box_);
  font_box_->setCurrentFont(QFont(family));
  QFont f = label_edit_->font();
  f.setFamily(family);
  label_edit_->setFont(f);
}

void FunTab::SetPhotoCount(int count) {
  QSignalBlocker block(stepper_);
  // The stepper holds zero-based photo indices; a count of 0 or 1 gives the range 0..0.
  stepper_->setRange(0, std::max(0, count - 1));
}

TextFormat FunTab::FormatFromControls() const {
  TextFormat f;
  f.family = font_box_->currentFont().family();
  f.color = text_color_;
  f.bold = bold_->isChecked();
  f.italic = italic_->isChecked();
  // Left is checked first, so left wins if more than one button is down. Center is used only when
  // neither left nor right is down.
  f.align = align_[0]->isChecked()   ? TextAlign::kLeft
            : align_[2]->isChecked() ? TextAlign::kRight
                                     : TextAlign::kCenter;
  return f;
}

void FunTab::ShowTextColor() {
  // A swatch, so the colour shows in every skin.
  QPixmap swatch(16, 16);
  swatch.fill(text_color_);
  QPainter p(&swatch);
  p.setPen(Qt::gray);
  // On a 16 px swatch, the rectangle from 0 to 15 draws a one-pixel grey border on the outer
  // pixels.
  p.drawRect(0, 0, 15, 15);
  color_button_->setIcon(QIcon(swatch));
}

void FunTab::CreateNewLabel() {
  if (!model_.fun_frame_loaded()) return;
  // The last argument is a random number from 0 to 9.
  model_.texts().CreateNewLabel(label_edit_->toPlainText(), FormatFromControls(),
                                model_.canvas().canvas_size(),
                                QRandomGenerator::global()->bounded(10));
  view_->RefreshTexts();
}

void FunTab::DeleteText() {
  // The view is redrawn only when the model reports that a text was deleted.
  if (model_.texts().DeleteText()) view_->RefreshTexts();
}

void FunTab::FormatText(FontControl control) {
  if (model_.texts().SetEditFont(control, FormatFromControls(), label_edit_->toPlainText(),
                                 model_.canvas().canvas_size())) {
    view_->RefreshTexts();
  }
  size_label_->setText(QString::number(model_.texts().text_size()));
}

void FunTab::LoadTextControls(int index) {
  const TextObject& object = model_.texts().objects()[size_t(index)];
  // The drag is under way: the format handlers these settings raise do nothing.
  label_edit_->setPlainText(TextLines(object.text).join(QLatin1Char('\n')));
  // The colour is set directly and its swatch is redrawn, because no signal carries the colour.
  text_color_ = object.format.color;
  ShowTextColor();
  bold_->setChecked(object.format.bold);
  italic_->setChecked(object.format.italic);
  font_box_->setCurrentFont(QFont(object.format.family));
}

}  // namespace velmora
