#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "app/shell_hooks.h"
#include "app/web_update.h"
#include "core/app_state.h"
#include "core/frame_catalogue.h"
#include "core/language_texts.h"
#include "core/settings.h"
#include "core/ui/roll_up_panel.h"
#include "core/ui/run_time_dialogs.h"

class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTimer;

namespace velmora {

class FramePanel;
class SettingsTab;
class StartPage;

// The main window (object name TForm1): six tabs on the right, five menus, the status bar and
// the one-second clock. Building it makes the window and the shell's own tabs (Start,
// Settings) and the frame panel; the working tabs then fill their pages and hooks, and
// FormCreate runs the start-up sequence.
class MainProgram : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainProgram(AppState& state, QWidget* parent = nullptr);
  ~MainProgram() override;

  // The working tabs' part in start-up and in the window's events.
  ShellHooks hooks;

  // The start-up sequence. Returns false when the installation is incomplete: then nothing
  // was read or written and the caller shows the fatal message and ends.
  bool FormCreate();
  bool installation_ok() const { return installation_ok_; }
  // Run each time the window becomes the active window.
  void FormActivate();

  AppState& state() { return state_; }
  // The settings as read at start-up; values that live in no control (the label font size)
  // are kept here while the program runs and saved from here.
  Settings& settings() { return settings_; }
  const LanguageTexts& texts() const { return texts_; }
  const FrameCatalogue& catalogue() const { return catalogue_; }
  QStringList language_names() const { return language_names_; }
  RunTimeDialogs& dialogs() { return dialogs_; }
  SettingsTab* settings_tab() const { return settings_tab_; }
  FramePanel* frame_panel() const { return frame_panel_; }
  StartPage* start_page() const { return start_page_; }
  WebUpdate* web_update() const { return web_update_; }
  QTabWidget* pages() const { return pages_; }
  // The page of a tab of either page control ("TabMachine", "TabFrames", ...), for the working
  // tabs to fill.
  QWidget* tab_page(const QString& object_name) const;
  // The fun frame editor's page control (PageControl2), which the fun frame tab fills.
  QTabWidget* fun_pages() const { return fun_pages_; }
  QLabel* prog_panel() const { return prog_panel_; }
  QProgressBar* prog_gauge() const { return prog_gauge_; }

  // --- handlers ---
  // File > Exit: asks when warnings are on, saves the settings and ends the application.
  void ExitClick();
  // Loads the language file of the current language and puts its texts on the controls.
  void LoadLanguage();
  // Language menu item `index` (0-based) was chosen.
  void SelectLanguage(int index);
  // The active tab changed: prepares the labeler when its photo is stale, refreshes the
  // locator.
  void PageChange();
  // Skin menu item `index` was chosen; -1 is start-up's call, which only lays out.
  void SelectSkin(int index);
  void ShowHelp();
  void ShowAboutUs();
  // Timer1: the clock and, during a run, the remaining time.
  void ShowDateTime();
  // The panels whose roll-up state the settings keep ("RollUpState"), by their place there.
  // Each tab restacks its own column when one of its panels rolls.
  enum class RollUpPlace { kFunEffects, kFunFilters, kFrame, kLabelFont, kCrop, kResize };
  void KeepRollUpState(RollUpPlace place, RollUpPanel* panel);
  // The shell's part of the bound box update: FrameSize from Edit1 and Edit2, the labeler's
  // bound box, the caption of Res_4 and the frame summary.
  void UpdateBoundBox();
  void UpdateFrameSummary();

  // --- web update (Support > Check for update) ---
  void ShowWebUpdate();
  void StartDownload();
  // Where the update page is and the key downloads are checked with; tests point it at a
  // local server.
  static WebUpdateConfig ReadUpdateConfig(const Folders& folders);
  // The installation's update settings: where the update page is and the maker's key.
  static QString UpdateSettingsFile(const Folders& folders);
  // What "Check for update" says when the installation names no update page.
  QString NoUpdateSourceText() const;

  // A secondary window (the locator) lives as long as the main window and goes before it.
  void KeepWindow(std::unique_ptr<QWidget> window) { own_windows_.push_back(std::move(window)); }

  // Settings save: writes every key from the controls. Done once per run of the program.
  void SaveSettings();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildWindow();
  void BuildMenus();
  void BuildStatusBar();
  void BuildLanguageMenu();
  void ApplyTexts(const QString& form, QWidget* root);
  void LoadGeneralSettings(const IniFile& ini);
  void RestorePanels();
  void ShowClock(bool at_start);
  void ConnectWebUpdate();
  void AfterGetInfo(bool ok, const QString& error);
  void UpdateAvailable();

  AppState& state_;
  Settings settings_;
  LanguageTexts texts_;
  FrameCatalogue catalogue_;
  QStringList language_names_;
  RunTimeDialogs dialogs_;
  bool installation_ok_ = false;
  bool settings_saved_ = false;

  QTabWidget* pages_ = nullptr;
  QTabWidget* fun_pages_ = nullptr;
  StartPage* start_page_ = nullptr;
  SettingsTab* settings_tab_ = nullptr;
  FramePanel* frame_panel_ = nullptr;
  QMenu* language_menu_ = nullptr;
  QActionGroup* language_group_ = nullptr;
  QActionGroup* skin_group_ = nullptr;
  QLabel* prog_panel_ = nullptr;
  QProgressBar* prog_gauge_ = nullptr;
  std::array<QPointer<RollUpPanel>, 6> roll_up_panels_;
  QLabel* time_date_ = nullptr;
  QTimer* timer1_ = nullptr;
  WebUpdate* web_update_ = nullptr;
  // Last, so that these windows go first: they use the dialogs and state above.
  std::vector<std::unique_ptr<QWidget>> own_windows_;
};

}  // namespace velmora
