#include "app/main_program.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/app_icon.h"
#include "app/frame_panel.h"
#include "app/page_control.h"
#include "app/settings_tab.h"
#include "app/skins.h"
#include "app/start_page.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "core/ui/status_texts.h"
#include "core/ui/url_opener.h"

namespace velmora {
namespace {

// Menu items as the window is designed: object name, design caption, shortcut.
struct MenuItem {
  const char* object;
  const char* caption;
  const char* shortcut;
};

QAction* AddItem(QMenu* menu, const MenuItem& item) {
  QAction* a = menu->addAction(QString::fromUtf8(item.caption));
  a->setObjectName(QString::fromLatin1(item.object));
  if (item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
  return a;
}

// Calls a hook when the tab that fills it is there.
template <typename F, typename... Args>
void Run(const F& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// The tab widget whose page `page` is, or null.
QTabWidget* TabWidgetOf(QWidget* page) {
  auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

constexpr int kClientWidth = 917;
constexpr int kClientHeight = 558;

}  // namespace

MainProgram::MainProgram(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), dialogs_(this, state.keep_running) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(state_.main_caption);
  setWindowIcon(AppIcon());
  BuildWindow();
  BuildMenus();
  BuildStatusBar();
  web_update_ = new WebUpdate(ReadUpdateConfig(state_.folders), this);
  ConnectWebUpdate();
}

MainProgram::~MainProgram() = default;

void MainProgram::BuildWindow() {
  pages_ = new PageControl(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  const std::pair<const char*, const char*> tabs[] = {
      {"TabStart", " Start"},    {"TabMachine", " Explorer"}, {"TabFrame", " Labeler"},
      {"TabFun", " Fun frames"}, {"TabTool", " Tools"},       {"TabSettings", " Settings"}};
  for (auto [object, caption] : tabs) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromLatin1(object));
    pages_->addTab(page, QString::fromLatin1(caption));
  }
  setCentralWidget(pages_);

  auto fill = [](QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  };
  start_page_ = new StartPage(state_);
  fill(tab_page(QStringLiteral("TabStart")), start_page_);
  settings_tab_ = new SettingsTab;
  fill(tab_page(QStringLiteral("TabSettings")), settings_tab_);

  // The fun frame editor's own page control; its tabs fill the seven pages.
  fun_pages_ = new QTabWidget;
  fun_pages_->setObjectName(QStringLiteral("PageControl2"));
  const std::pair<const char*, const char*> fun_tabs[] = {
      {"TabFrames", "Frames"},  {"TabArt", "Artwork"}, {"TabMasks", "Masks"},
      {"TabCalls", "Callouts"}, {"TabText", "Text"},   {"TabVideo", "Video"},
      {"TabFX", "FX"}};
  for (auto [object, caption] : fun_tabs) {
    auto* page = new QWidget(fun_pages_);
    page->setObjectName(QString::fromLatin1(object));
    fun_pages_->addTab(page, QString::fromLatin1(caption));
  }
  fill(tab_page(QStringLiteral("TabFun")), fun_pages_);

  // The frame panel stands at the top of the Labeler tab's control column until that tab
  // places it in its own layout.
  frame_panel_ = new FramePanel(
      state_, catalogue_, texts_,
      [this] { return hooks.preview_size ? hooks.preview_size() : QSize(); },
      tab_page(QStringLiteral("TabFrame")));
  KeepRollUpState(RollUpPlace::kFrame, frame_panel_);
  frame_panel_->setGeometry(8, 8, 236, 170);
  connect(frame_panel_, &FramePanel::frameSizeShown, this, [this] {
    UpdateBoundBox();
    Run(hooks.move_label_to_default);
  });

  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChange(); });
  connect(settings_tab_, &SettingsTab::explorerStyleChanged, this,
          [this](bool tree_style) { Run(hooks.apply_explorer_style, tree_style); });
}

QWidget* MainProgram::tab_page(const QString& object_name) const {
  QWidget* page = findChild<QWidget*>(object_name);
  return TabWidgetOf(page) ? page : nullptr;
}

void MainProgram::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File1"));
  connect(AddItem(file, {"Openfolder1", "Open folder", "Ctrl+O"}), &QAction::triggered, this,
          [this] { Run(hooks.open_folder); });
  connect(AddItem(file, {"Addfolder1", "Add folder", nullptr}), &QAction::triggered, this,
          [this] { Run(hooks.add_folder); });
  // The fun frame items are enabled once the fun frame tab has set their hooks.
  QAction* print = AddItem(file, {"Printasposter1", "Print funframe", "Ctrl+P"});
  connect(print, &QAction::triggered, this, [this] { Run(hooks.print_fun_frame); });
  connect(file, &QMenu::aboutToShow, this,
          [this, print] { print->setEnabled(static_cast<bool>(hooks.print_fun_frame)); });
  file->addSeparator();
  connect(AddItem(file, {"Exit1", "Exit", "Alt+F4"}), &QAction::triggered, this,
          &MainProgram::ExitClick);

  QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("Tools1"));
  QAction* save_preset = AddItem(tools, {"Savepreset1", "Save preset", nullptr});
  connect(save_preset, &QAction::triggered, this, [this] { Run(hooks.save_preset); });
  QAction* locator = AddItem(tools, {"GPSlocations1", "GPS locations", nullptr});
  connect(locator, &QAction::triggered, this, [this] { Run(hooks.show_locator); });
  // Enabled once the locator has set its hook (after the menus are built).
  connect(tools, &QMenu::aboutToShow, this, [this, locator, save_preset] {
    locator->setEnabled(static_cast<bool>(hooks.show_locator));
    save_preset->setEnabled(static_cast<bool>(hooks.save_preset));
  });

  auto radio_menu = [&](const char* object, const char* title,
                        std::initializer_list<MenuItem> items, int checked, auto handler) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(title));
    menu->setObjectName(QString::fromLatin1(object));
    auto* group = new QActionGroup(menu);
    int k = 0;
    for (const MenuItem& item : items) {
      QAction* a = AddItem(menu, item);
      a->setCheckable(true);
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, handler, k] { handler(this, k); });
      ++k;
    }
    group->actions().at(checked)->setChecked(true);
  };
  radio_menu("View1", "View",
             {{"List1", "List", nullptr},
              {"Smallicons1", "Small icons", nullptr},
              {"Icons1", "Icons", nullptr},
              {"Images1", "Images", nullptr}},
             3,  // the explorer opens on its thumbnails
             [](MainProgram* w, int k) { Run(w->hooks.set_list_view_mode, k); });
  radio_menu("Sort1", "Sort",
             {{"Date1", "Date", nullptr},
              {"Name1", "Name", nullptr},
              {"Fsiz1", "Size", nullptr},
              {"Size1", "Pixel size", nullptr}},
             0, [](MainProgram* w, int k) { Run(w->hooks.sort_multi_view, k); });

  QMenu* support = bar->addMenu(QStringLiteral("Support"));
  support->setObjectName(QStringLiteral("Support1"));
  connect(AddItem(support, {"Help1", "Help", "Ctrl+H"}), &QAction::triggered, this,
          &MainProgram::ShowHelp);
  connect(AddItem(support, {"Checkforupdate1", "Check for update", nullptr}), &QAction::triggered,
          this, &MainProgram::ShowWebUpdate);
  language_menu_ = support->addMenu(QStringLiteral("Language"));
  language_menu_->setObjectName(QStringLiteral("Language1"));
  language_group_ = new QActionGroup(language_menu_);
  QMenu* skins = support->addMenu(QStringLiteral("Skin"));
  skins->setObjectName(QStringLiteral("Skin1"));
  skin_group_ = new QActionGroup(skins);
  for (int i = 0; i < kSkinCount; ++i) {
    QAction* a = skins->addAction(QString::fromLatin1(kSkinNames[i]));
    a->setObjectName(QStringLiteral("SkinItem%1").arg(i));
    a->setCheckable(true);
    skin_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { SelectSkin(i); });
  }
  support->addSeparator();
  connect(AddItem(support, {"Aboutus1", "About us", nullptr}), &QAction::triggered, this,
          &MainProgram::ShowAboutUs);
}

void MainProgram::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  prog_panel_ = new QLabel(bar);
  prog_panel_->setObjectName(QStringLiteral("ProgPanel"));
  prog_panel_->setFixedWidth(105);
  prog_gauge_ = new QProgressBar(bar);
  prog_gauge_->setObjectName(QStringLiteral("ProgGauge"));
  prog_gauge_->setTextVisible(false);
  prog_gauge_->setValue(0);
  prog_gauge_->setMaximumHeight(14);
  // The design widths are minimums: a wider font or a longer translation still shows whole.
  auto* video = new QLabel(QStringLiteral(" OFF"), bar);
  video->setObjectName(QStringLiteral("VideoPanel"));
  video->setMinimumWidth(55);
  auto* popup = new QLabel(QStringLiteral("PopUpPanel"), bar);
  popup->setObjectName(QStringLiteral("PopUpPanel"));
  popup->setMinimumWidth(48);
  time_date_ = new QLabel(bar);
  time_date_->setObjectName(QStringLiteral("TimeDate"));
  bar->addWidget(prog_panel_);
  bar->addWidget(prog_gauge_, 1);
  bar->addWidget(video);
  bar->addWidget(popup);
  bar->addWidget(time_date_);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &MainProgram::ShowDateTime);
  timer1_->start();

  // The client area (tabs and status bar) is 917 x 558 at first and at least; the menu bar
  // comes on top of it. The tabs lay themselves out for any larger size (maximised).
  const QSize design(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  setMinimumSize(design);
  resize(design);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void MainProgram::ShowClock(bool at_start) {
  const QString text = ClockText(QDateTime::currentDateTime(), QLocale(), !at_start);
  time_date_->setText(text);
  // The panel's design width is set at start; it is never narrower than the text in the font
  // in use, which a skin may change at any time (a bold skin font would cut the time off).
  const int needed = std::max(ClockPanelWidth(text),
                              time_date_->fontMetrics().horizontalAdvance(text + "   ") + 8);
  if (at_start || time_date_->width() < needed) time_date_->setFixedWidth(needed);
}

void MainProgram::ShowDateTime() { ShowClock(false); }

void MainProgram::BuildLanguageMenu() {
  language_names_ = ListLanguages(state_.folders.language_folder);
  for (int k = 0; k < language_names_.size(); ++k) {
    QAction* a = language_menu_->addAction(LanguageMenuCaption(k + 1, language_names_[k]));
    a->setObjectName(QStringLiteral("LanguageItem%1").arg(k));
    a->setCheckable(true);
    a->setChecked(language_names_[k] == state_.language_name);
    language_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, k] { SelectLanguage(k); });
  }
}

void MainProgram::LoadLanguage() {
  texts_ =
      LanguageTexts::Load(LanguageFileName(state_.folders.language_folder, state_.language_name));
  dialogs_.SetDialogTexts(texts_.DialogTexts());
  state_.applying_language = true;
  ApplyTexts(QStringLiteral("TForm1"), this);
  state_.applying_language = false;
  // The texts gave "Match with the selected Picture Frame" back without the frame's size, and
  // the summary's captions are in the new language.
  Run(hooks.show_frame_size, state_.selection.frame_size());
  UpdateFrameSummary();
  // The new pre- and post-text reached the labeler while its redraws were held back: the
  // preview shows the label the run will write. (Start-up draws it at its own step.)
  if (state_.startup_complete) Run(hooks.draw_label_preview);
}

void MainProgram::ApplyTexts(const QString& form, QWidget* root) {
  for (const ControlAssignment& a : ControlAssignments(texts_, form)) {
    switch (a.kind) {
      case ControlTextKind::kMenuItem:
        if (auto* action = root->findChild<QAction*>(a.object)) action->setText(a.text);
        // A menu keeps its title when the language file has none for it: an empty title
        // takes the whole menu off the menu bar (and with it the way to another language).
        if (auto* menu = root->findChild<QMenu*>(a.object); menu && !a.text.trimmed().isEmpty()) {
          menu->setTitle(a.text);
        }
        break;
      case ControlTextKind::kWindowCaption:
        root->setWindowTitle(a.text);
        break;
      case ControlTextKind::kEditText:
        if (auto* edit = root->findChild<QLineEdit*>(a.object)) {
          edit->setText(a.text);
          // A text longer than its edit shows its beginning, not its end ("Voortekst", not
          // "/oortekst").
          edit->setCursorPosition(0);
        }
        break;
      case ControlTextKind::kListEntries:
        if (auto* combo = root->findChild<QComboBox*>(a.object)) {
          combo->clear();
          combo->addItems(a.text.split(QLatin1Char('\n')));
          combo->setCurrentIndex(0);
        }
        break;
      case ControlTextKind::kDialogTitle:
        if (auto* dialog = root->findChild<QWidget*>(a.object)) dialog->setWindowTitle(a.text);
        break;
      case ControlTextKind::kCaption: {
        QWidget* widget = root->findChild<QWidget*>(a.object);
        if (QTabWidget* tabs = TabWidgetOf(widget)) {
          tabs->setTabText(tabs->indexOf(widget), a.text);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
          group->setTitle(a.text);
        } else if (widget && widget->metaObject()->indexOfProperty("text") >= 0) {
          widget->setProperty("text", a.text);
        }
        break;
      }
    }
  }
}

void MainProgram::SelectLanguage(int index) {
  if (index < 0 || index >= language_names_.size()) return;
  language_group_->actions().at(index)->setChecked(true);
  state_.language_name = language_names_[index];
  LoadLanguage();
  Run(hooks.assign_viewer_texts);
  ShowMessage(this, texts_.Text(text::kLanguageInUse), MessageType::kInformation,
              MessageButtons::kOk);
}

void MainProgram::PageChange() {
  if (!state_.selection.labeler_stale() || state_.selection.last_index() < 0 ||
      state_.selection.labeler_photo() == state_.selection.current()) {
    return;
  }
  if (!QFileInfo(state_.photo_folder).isDir()) {
    state_.photo_folder = state_.folders.my_documents_folder;
    return;
  }
  if (pages_->currentWidget() == tab_page(QStringLiteral("TabFrame")) && hooks.prepare_preview &&
      !hooks.prepare_preview()) {
    return;  // the photo's file is gone: the labeler keeps its own, the locator too
  }
  Run(hooks.refresh_locator);
}

void MainProgram::SelectSkin(int index) {
  if (state_.startup_complete && index >= 0 && index < kSkinCount) {
    ActivateSkin(index);
    skin_group_->actions().at(index)->setChecked(true);
    // The user's choice is what the next start shows.
    state_.skin_index = index;
  }
}

void MainProgram::ShowHelp() {
  const QString page =
      QDir(state_.folders.installation_data_folder).filePath(QStringLiteral("Help/index.html"));
  if (!QFileInfo(page).isFile()) {
    ShowMessage(
        this,
        texts_.TextOr(text::kHelpPageMissing, QStringLiteral("%1: the help page is missing."))
            .arg(page),
        MessageType::kError, MessageButtons::kOk);
    return;
  }
  OpenUrl(QUrl::fromLocalFile(page));
}

void MainProgram::ShowAboutUs() {
  AboutBox::Content content;
  auto* picture = findChild<QLabel*>(QStringLiteral("AboutImg"));
  content.image = picture ? picture->pixmap() : AppIconPixmap(48);
  content.caption = texts_.Text(text::kAbout) + QStringLiteral(" Velmora");
  content.version = QString::fromLatin1(kInstalledVersion);
  content.description = texts_.Text(text::kAboutDescription);
  content.line2 = texts_.Text(text::kWebsite);
  content.line3 = texts_.Text(text::kSupport);
  dialogs_.ShowAboutBox(content);
}

void MainProgram::ExitClick() {
  if (settings_tab_->show_warnings() &&
      ShowMessage(this,
                  texts_.Text(text::kSettingsWillBeSaved) + QLatin1Char('\n') +
                      texts_.Text(text::kExitQuestion),
                  MessageType::kConfirmation, MessageButtons::kYesNo) == kButtonNo) {
    return;
  }
  SaveSettings();
  QApplication::quit();
}

void MainProgram::closeEvent(QCloseEvent* event) {
  SaveSettings();
  event->accept();
  // Closing the main window ends the program even while the viewer or the locator is open.
  if (installation_ok_) QApplication::quit();
}

void MainProgram::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QMainWindow::changeEvent(event);
}

}  // namespace velmora
