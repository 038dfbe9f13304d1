#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "batch/output_names.h"
#include "core/app_state.h"
#include "core/frame_catalogue.h"
#include "core/settings.h"
#include "core/ui/preferences.h"
#include "core/ui/run_controller.h"
#include "core/ui/window_questions.h"
#include "labeler/label_layer.h"
#include "labeler/label_placement.h"
#include "labeler/label_style.h"
#include "labeler/labeling_run.h"
#include "labeler/preview_geometry.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QThread;
class QToolButton;

namespace velmora {

class LanguageTexts;
class PhotoList;
class ProgressWindow;
class RollUpPanel;
class RunTimeDialogs;
class TextView;
struct ShellHooks;

// The colour dialog ("Set color"); tests answer it without a human. Nothing means cancelled.
using ColorAnswerer = std::function<std::optional<QColor>(const QColor& initial)>;
void SetColorAnswerer(ColorAnswerer answerer);

// What the Labeler tab reads from the rest of the window. Every entry may be left empty; the tab
// then uses what the settings file's defaults would give, or does the work itself.
struct LabelerTabServices {
  // The photo list (the explorer's thumbnails) and the sizes its thumbnail list recorded.
  std::function<const PhotoList*()> photo_list;
  std::function<QSize(int index)> recorded_size;
  // The frame panel: its two size fields and FillModels (which orients the frame size like the
  // preview photo, updates the bound box and moves the label to its default place).
  std::function<FrameEdits()> frame_edits;
  std::function<void()> fill_models;
  // The window's bound box update (frame size from the fields, the bound box, the captions
  // that show the frame size).
  std::function<void()> update_bound_box;
  // The window's tab handler, which prepares the preview of a stale labeler.
  std::function<void()> page_change;
  // The Settings tab's hidden run log.
  std::function<void(const QString& line)> add_dump_line;
  // The status bar's first panel.
  std::function<void(const QString& text)> set_status;
  RunTimeDialogs* dialogs = nullptr;
  int run_threads = 0;  // photos labeled at once; 0 for one per core

  // Every service is required; a tab is never built without one.
  bool Complete() const {
    return photo_list && recorded_size && frame_edits && fill_models && update_bound_box &&
           page_change && add_dump_line && set_status && dialogs;
  }
};

// The Labeler tab: the preview with its bound box and draggable label, the label style
// controls, and "Start labeling", which runs the labeling run on a worker thread.
class LabelerTab : public QWidget {
  Q_OBJECT

 public:
  LabelerTab(AppState& state, const LanguageTexts& texts, const Preferences& preferences,
             LabelerTabServices services, QWidget* parent = nullptr);
  ~LabelerTab() override;

  // Puts the frame panel (GroupBox1) at the top of the tab's panel column.
  void HostFramePanel(QWidget* panel);
  // Puts the tab's part of the shell's work into `hooks` (hooks shared with other tabs, such
  // as the font lists, are chained).
  void InstallHooks(ShellHooks& hooks);

  // --- start-up ---
  void FillFontList(const QStringList& families);
  void SelectLabelFont(const QString& family);
  // The stored font size and the chosen font become the label's.
  void PrepareLabelFont(int stored_font_size);

  // --- label style ---
  void FontChange(LabelRedrawSource source);
  void SetFontSize(int step);
  void SetFontColor(bool text_color);
  void MoveShadow(int spread);
  void NoDateClick();
  void UpdateTextDraw(LabelRedrawSource source = LabelRedrawSource::kOther);

  // --- placement ---
  // The preview of CurrentPhoto; false when its file is gone or cannot be read.
  bool PreparePreview();
  // The labeler's part of the bound box update: frame area and bound box layer.
  void DrawBoundBoxLayer();
  // Where an attention crop would centre on the preview photo, by the Settings tab's choice.
  void FindAttention();
  void ClippedAreas();
  void MoveLabelToDefault();
  void SetAlignment(AlignButton button);
  void ShowNextLabelPhoto(int position);
  // After a folder load: photo `index` is the labeler's next photo; shown now when the tab
  // is on screen, else when it is entered.
  void LoadLabelerPhoto(int index);
  LabelOrientation StoreLabelFractions();

  // --- run ---
  void StartLabeling();

  const LabelStyle& style() const { return style_; }
  const LabelAlignment& alignment() const { return alignment_; }
  const LabelFractions& label_fractions() const { return fractions_; }
  RollUpPanel* font_panel() const { return font_group_; }
  QSize preview_size() const { return preview_.size(); }
  const FrameArea& frame_area() const { return area_; }
  QPointF label_position() const { return label_position_; }
  float view_scale() const { return scale_; }
  const QString& label_text() const { return label_text_; }
  TextView* text_view() const { return text_view_; }
  bool running() const { return runs_ && runs_->active(); }
  const LabelingSummary& last_summary() const { return last_summary_; }

 Q_SIGNALS:
  // A labeling run ended (also when stopped); the output folder has been opened if asked for.
  void labelingFinished();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildFontGroup();
  QWidget* BuildTextGroup();
  void LayOut();
  void PlacePreviewPanel();
  void ShowAlignment();
  void ShowSwatches();
  void BeginDrag(QPoint mouse);
  void Drag(QPoint mouse);
  const PhotoList* Photos() const;
  FrameEdits CurrentFrameEdits() const;
  int LabelTextWidthWithBlank() const;
  QPointF DefaultPosition() const;
  // Draws the label layer of the current text at the label's place.
  void DrawLabelHere();
  void FinishLabeling();
  RunTimeDialogs& Dialogs();
  RunController& Runs();
  void SetStatus(const QString& text);

  AppState& state_;
  const LanguageTexts& texts_;
  const Preferences& preferences_;
  LabelerTabServices services_;
  WindowQuestions questions_;

  LabelStyle style_;
  LabelAlignment alignment_;
  LabelFractions fractions_;  // the label's place as the run takes it
  LabelDrag drag_;
  FrameArea area_;
  // Where an attention crop centres the frame on the preview photo (fractions); nothing for a
  // centred crop. `preview_anchor_` is the choice the preview was made with.
  std::optional<QPointF> attention_;
  CropAnchor preview_anchor_ = CropAnchor::kCentre;
  QRect preview_photo_;  // where the photo lies on the preview, inside any padding
  QImage preview_;
  QPointF label_position_;
  QString label_text_;
  float scale_ = 1;  // preview pixels to screen pixels
  // The panel at its least size and its scale, on which the label's default place is taken.
  QSize guide_panel_{kLandscapePanelWidth, kLandscapePanelWidth * 3 / 4};
  float guide_scale_ = 1;
  QColor last_dialog_color_ = Qt::black;  // the colour dialog opens with what it gave last

  struct Job;
  std::shared_ptr<Job> job_;  // the run in progress, shared with its worker
  std::unique_ptr<RunController> runs_;
  LabelingSummary last_summary_;

  QWidget* panel6_ = nullptr;
  QWidget* label_panel_ = nullptr;
  TextView* text_view_ = nullptr;
  QCheckBox* this_only_box_ = nullptr;
  QSpinBox* photo_stepper_ = nullptr;
  QWidget* frame_panel_ = nullptr;
  RollUpPanel* font_group_ = nullptr;
  RollUpPanel* text_group_ = nullptr;
  QComboBox* font_box_ = nullptr;
  QLabel* font_size_label_ = nullptr;
  QToolButton* left_btn_ = nullptr;
  QToolButton* center_btn_ = nullptr;
  QToolButton* right_btn_ = nullptr;
  QToolButton* top_btn_ = nullptr;
  QToolButton* bottom_btn_ = nullptr;
  QToolButton* bold_btn_ = nullptr;
  QToolButton* italic_btn_ = nullptr;
  QToolButton* outline_btn_ = nullptr;
  QToolButton* shadow_btn_ = nullptr;
  QLineEdit* pre_text_edit_ = nullptr;
  QLineEdit* post_text_edit_ = nullptr;
  QLabel* date_switch_ = nullptr;
  QComboBox* date_box_ = nullptr;
  QFrame* front_col_ = nullptr;
  QFrame* back_col_ = nullptr;
  QCheckBox* auto_colors_box_ = nullptr;
  QSpinBox* spread_box_ = nullptr;
  QWidget* clip_row_ = nullptr;
  QSlider* clip_bar_ = nullptr;
  QLabel* orientation_label_ = nullptr;
  QPushButton* start_button_ = nullptr;
};

}  // namespace velmora
