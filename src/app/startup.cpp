// The start-up sequence, the settings flow between the file and the controls, and the shell's
// part of the frame size updates.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include "app/frame_panel.h"
#include "app/main_program.h"
#include "app/settings_tab.h"
#include "app/skins.h"
#include "app/start_page.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "core/ui/roll_up_panel.h"
#include "explorer/photo_info.h"
#include "labeler/label_style.h"

namespace velmora {
namespace {

template <typename F, typename... Args>
void Run(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

bool MainProgram::FormCreate() {
  // 1. The shared state starts with its initial values: AppState is made fresh for the run.
  state_.startup_complete = false;
  // 2.
  state_.main_caption = QStringLiteral("Velmora");
  setWindowTitle(state_.main_caption);
  pages_->setCurrentWidget(tab_page(QStringLiteral("TabStart")));
  fun_pages_->setCurrentIndex(0);
  start_page_->PlaceFrontPicture();
  start_page_->SetPictureSources(
      {state_.folders.installation_data_folder + QStringLiteral("/Samples"),
       state_.folders.installation_data_folder + QStringLiteral("/Resources")});
  prog_panel_->setText(QStringLiteral(" Initializing..."));
  // 5. and 7.: the folders were computed from the program's place and the environment.
  // 6. Installation check: nothing is read or written when the catalogue or settings are
  // missing.
  installation_ok_ = InstallationComplete(state_.folders);
  if (!installation_ok_) return false;
  const IniFile ini(state_.folders.SettingsFile());
  // 8.
  LoadGeneralSettings(ini);
  // 9.
  BuildLanguageMenu();
  // 10.
  ShowClock(true);
  // 11.
  if (QAction* skin = skin_group_->actions().value(state_.skin_index)) skin->setChecked(true);
  ActivateSkin(state_.skin_index);
  SelectSkin(-1);
  // 12.
  Run(hooks.apply_explorer_style, settings_.explorer_type);
  // 13.
  LoadLanguage();
  // 14.
  const QStringList families = InstalledFontFamilies();
  Run(hooks.fill_font_lists, families);
  // 15.
  RestorePanels();
  // 16.
  Run(hooks.select_label_font, ChooseLabelFontFamily(settings_.font_name, families));
  // 17. and 18.
  Run(hooks.create_preview_layers);
  Run(hooks.prepare_label_font, settings_.font_size);
  // 19.
  catalogue_ = LoadFrameCatalogue(IniFile(state_.folders.CatalogueFile()));
  if (!catalogue_.problems.isEmpty()) {
    ShowMessage(this,
                QStringLiteral("%1: these entries were skipped:\n%2")
                    .arg(state_.folders.CatalogueFile(), catalogue_.problems.join('\n')),
                MessageType::kError, MessageButtons::kOk);
  }
  frame_panel_->FillMakes();
  // 20.
  Run(hooks.load_photo_folder, state_.photo_folder);
  // 21.
  frame_panel_->RestoreChoice(settings_);
  // A stored manual size goes into the edits without the panel's update: FrameSize follows it
  // here. The summary is written also when the stored edits hold no size.
  UpdateBoundBox();
  UpdateFrameSummary();
  // 22.
  Run(hooks.draw_label_preview);
  // 23.
  prog_panel_->setText(texts_.Text(text::kReady));
  state_.startup_complete = true;
  return true;
}

void MainProgram::LoadGeneralSettings(const IniFile& ini) {
  settings_ = LoadSettings(ini, state_.folders.my_documents_folder);
  state_.photo_folder = settings_.photo_path;
  state_.save_folder = settings_.save_path;
  // The controls in the file's order; each one's handler runs as it is set.
  settings_tab_->LoadFromSettings(settings_,
                                  [this](int clipped) { Run(hooks.load_clipped_areas, clipped); });
  state_.force_dutch = settings_.force_dutch;
  Run(hooks.load_date_format, settings_.date_format);
  Run(hooks.load_label_colors, settings_.auto_colors);
  state_.language_name = settings_.language;
  state_.skin_index = settings_.skin;
  Run(hooks.point_explorer_at, state_.photo_folder);
}

void MainProgram::KeepRollUpState(RollUpPlace place, RollUpPanel* panel) {
  roll_up_panels_[static_cast<size_t>(place)] = panel;
}

void MainProgram::RestorePanels() {
  for (size_t k = 0; k < roll_up_panels_.size(); ++k) {
    if (roll_up_panels_[k]) roll_up_panels_[k]->setRolledUp(settings_.rolled_up[k]);
  }
}

void MainProgram::FormActivate() {
  if (!state_.startup_complete) return;
  Run(hooks.assign_viewer_texts);
  prog_gauge_->setValue(0);
  Run(hooks.activate_work_windows);
  if (state_.selection.last_index() > 0) Run(hooks.select_photo, 0);
}

void MainProgram::UpdateBoundBox() {
  if (state_.filling_models) return;
  const std::optional<QSize> size = FrameSizeFromEdits(frame_panel_->edits());
  if (!size) return;
  // FrameSize follows the edits from start-up on, photos listed or not: the tools' "Match with
  // the selected Picture Frame" and the summary must not show the default until the labeler
  // has drawn its bound box once. Only the drawing waits for a finished start and a photo.
  state_.selection.SetFrameSize(*size);
  if (state_.startup_complete && state_.selection.last_index() >= 0) Run(hooks.draw_bound_box);
  Run(hooks.show_frame_size, *size);
  UpdateFrameSummary();
}

void MainProgram::UpdateFrameSummary() {
  settings_tab_->ShowFrameSummary(
      velmora::UpdateFrameSummary(texts_, frame_panel_->make_text(), frame_panel_->model_text(),
                                  frame_panel_->edits(), state_.photo_folder));
}

void MainProgram::SaveSettings() {
  if (settings_saved_ || !installation_ok_) return;
  settings_saved_ = true;
  Settings s = settings_;
  s.photo_path = state_.photo_folder;
  s.save_path = state_.save_folder;
  s.manual_size = frame_panel_->manual();
  s.manual_width = frame_panel_->edits().edit1;
  s.manual_height = frame_panel_->edits().edit2;
  // The working tabs write what they hold; without them the values read at start-up stay.
  Run(hooks.save_label_settings, &s);
  for (size_t k = 0; k < roll_up_panels_.size(); ++k) {
    if (roll_up_panels_[k]) s.rolled_up[k] = roll_up_panels_[k]->rolledUp();
  }
  s.language = state_.language_name;
  s.skin = state_.skin_index;
  settings_tab_->ReadInto(&s);

  IniFile ini(state_.folders.SettingsFile());
  if (!velmora::SaveSettings(ini, s, {frame_panel_->make_index(), frame_panel_->model_index()})) {
    ShowMessage(
        this,
        texts_
            .TextOr(text::kSettingsNotSaved, QStringLiteral("The settings could not be saved: %1"))
            .arg(ini.error()),
        MessageType::kError, MessageButtons::kOk);
  }
}

}  // namespace velmora
