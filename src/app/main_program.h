#pragma once

#include <QMainWindow>

#include "core/app_state.h"
#include "core/frame_catalogue.h"
#include "core/language_texts.h"
#include "core/settings.h"

class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTimer;

namespace velmora {

// The main window (object name TForm1): six tabs on the right, five menus, the status bar and
// the one-second clock. Its construction runs the start-up sequence.
class MainProgram : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainProgram(AppState& state, QWidget* parent = nullptr);

  // False when the installation check failed: the caller shows the fatal message and ends.
  bool installation_ok() const { return installation_ok_; }

  const Settings& settings() const { return settings_; }
  const LanguageTexts& texts() const { return texts_; }
  const FrameCatalogue& catalogue() const { return catalogue_; }
  QStringList language_names() const { return language_names_; }

  // File > Exit: asks when warnings are on, saves the settings and ends the application.
  void ExitClick();
  // Loads the language file of the current language and puts its texts on the controls.
  void LoadLanguage();
  // Language menu item `index` (0-based) was chosen.
  void SelectLanguage(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void BuildMenus();
  void BuildStatusBar();
  void BuildLanguageMenu();
  void ApplyTexts(const QString& form, QWidget* root);
  void SaveSettings();
  void UpdateClock();

  AppState& state_;
  Settings settings_;
  LanguageTexts texts_;
  FrameCatalogue catalogue_;
  QStringList language_names_;
  bool installation_ok_ = false;
  bool settings_saved_ = false;

  QTabWidget* pages_ = nullptr;
  QMenu* language_menu_ = nullptr;
  QActionGroup* language_group_ = nullptr;
  QLabel* prog_panel_ = nullptr;
  QProgressBar* prog_gauge_ = nullptr;
  QLabel* time_date_ = nullptr;
  QTimer* timer1_ = nullptr;
};

}  // namespace velmora
