#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/settings.h"
#include "core/ui/preferences.h"
#include "core/ui/run_controller.h"
#include "core/ui/window_questions.h"
#include "tools/tool_geometry.h"
#include "tools/tools_run.h"
#include "tools/tools_view.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QThread;
class QToolButton;

namespace velmora {

class LanguageTexts;
class ProgressWindow;
class RollUpPanel;
class RunTimeDialogs;
class ToolsView;

// What the Tools tab reads from the rest of the window when it acts. Every entry may be left
// empty; the tab then uses the default that the settings file would give.
struct ToolsTabServices {
  // The label's date format (DateBox), which {d} of the rename pattern follows.
  std::function<int()> date_format;
  // The run-time dialogs of the main window.
  RunTimeDialogs* dialogs = nullptr;
  // The log of failed photos (Dump), one "Exception: %d = %s" line each.
  std::function<void(const QString& line)> add_dump_line;

  // Every service is required; a tab is never built without one.
  bool Complete() const { return date_format && dialogs && add_dump_line; }
};

// The Tools tab: the tools view with its orientation filter and sorts, the crop, resize and
// rename groups, and the two process buttons that run the tools run on a worker thread.
class ToolsTab : public QWidget {
  Q_OBJECT

 public:
  ToolsTab(AppState& state, const LanguageTexts& texts, const Preferences& preferences,
           ToolsTabServices services, QWidget* parent = nullptr);
  ~ToolsTab() override;

  // The photo folder's photos into the tools view (replacing or appending), as a folder load
  // fills it; sets LastToolsPhotoIndex.
  void LoadPhotos(const QStringList& paths, bool add_mode);

  // --- handlers ---
  // ProcessImages: BitBtn2 (`selected_only`) or BitBtn1.
  void ProcessImages(bool selected_only);
  // ToolViewOrientationSelect: the view refilled from the photo folder and filtered.
  void ToolViewOrientationSelect();
  // SortToolsView: by the menu item's key.
  void SortToolsView(ToolsSortKey key);
  // FNamEditChange: the new name under the rename pattern of the photo last chosen in the
  // tools view or the explorer.
  void FNamEditChange();
  // The explorer made `photo` current: the name preview shows its new name.
  void ShowNewNameOf(const QString& photo);
  // After a folder is opened the sort menu shows "Name" again.
  void ResetSort();
  // ToolsViewImageSelect: the name preview shows thumbnail `index`, which photoChosen offers
  // to the rest of the window as the current photo.
  void ToolsViewImageSelect(int index);

  // The choices of the crop and resize groups as the controls hold them (the resize edits
  // are not read here; see ReadResizeEdits).
  ToolOptions CropAndResizeChoices() const;
  RenameSettings Rename() const;

  bool running() const { return runs_ && runs_->active(); }
  // "Match with the selected Picture Frame" names the frame size.
  void ShowFrameSize(QSize frame);
  ToolsView* view() const { return view_; }
  RollUpPanel* crop_panel() const { return crop_group_; }
  RollUpPanel* resize_panel() const { return resize_group_; }
  const ToolsRunReport& last_report() const { return last_report_; }

 Q_SIGNALS:
  // A run ended (also when stopped); the output folder has been opened if asked for.
  void runFinished();
  // A thumbnail of the tools view was selected: `photo` is to become the current photo.
  void photoChosen(const QString& photo);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  void LayOut();
  void FinishRun();
  RunController& Runs();
  void ApplyFilter(OrientationFilter filter, std::vector<ToolsViewEntry> entries);
  RunTimeDialogs& Dialogs();
  QString LabelDateText(DayNumber date) const;
  DateSources DateRule() const;

  AppState& state_;
  const LanguageTexts& texts_;
  const Preferences& preferences_;
  ToolsTabServices services_;
  WindowQuestions questions_;

  // The run in progress.
  struct Job;
  std::shared_ptr<Job> job_;  // the run in progress, shared with its worker
  std::unique_ptr<RunController> runs_;
  ToolsRunReport last_report_;
  quint64 filter_generation_ = 0;  // a newer filter choice wins over a slower earlier one
  QString name_photo_;             // the photo whose new name the rename group shows

  QWidget* panel15_ = nullptr;
  ToolsView* view_ = nullptr;
  QToolButton* sort_button_ = nullptr;
  QMenu* sort_menu_ = nullptr;
  QAction* sort_items_[4] = {};
  QRadioButton* orientation_[3] = {};
  RollUpPanel* crop_group_ = nullptr;
  RollUpPanel* resize_group_ = nullptr;
  RollUpPanel* rename_group_ = nullptr;
  QRadioButton* crop_options_[5] = {};
  QComboBox* crop_shape_ = nullptr;
  QRadioButton* resize_options_[5] = {};
  QLineEdit* longest_edit_ = nullptr;
  QLineEdit* shortest_edit_ = nullptr;
  QLineEdit* percentage_edit_ = nullptr;
  QLineEdit* pattern_edit_ = nullptr;
  QLineEdit* start_number_edit_ = nullptr;
  QCheckBox* rename_box_ = nullptr;
  QLabel* new_name_label_ = nullptr;
  QPushButton* process_all_ = nullptr;
  QPushButton* process_selected_ = nullptr;
};

}  // namespace velmora
