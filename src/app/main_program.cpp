#include "app/main_program.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/rounding.h"
#include "core/ui/message_box.h"

namespace velmora {
namespace {

// Menu items as the window is designed: object name, design caption, shortcut.
struct MenuItem {
  const char* object;
  const char* caption;
  const char* shortcut;
};

const char* const kSkinNames[kSkinCount] = {"Bionix",     "GameStyle", "iMetal dark", "IPX",
                                            "Optima",     "FineVector", "VisionEx",   "Cooller",
                                            "2010 Black", "iMetal",    "Mercury",     "Smart style"};

QAction* AddItem(QMenu* menu, const MenuItem& item) {
  QAction* a = menu->addAction(QString::fromUtf8(item.caption));
  a->setObjectName(QString::fromLatin1(item.object));
  if (item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
  return a;
}

}  // namespace

MainProgram::MainProgram(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(state_.main_caption);
  BuildWindow();
  BuildMenus();
  BuildStatusBar();
  prog_panel_->setText(QStringLiteral(" Initializing..."));

  // Installation check: nothing is read or written when the catalogue or settings are missing.
  installation_ok_ = InstallationComplete(state_.folders);
  if (!installation_ok_) return;
  IniFile ini(state_.folders.SettingsFile());

  settings_ = LoadSettings(ini, state_.folders.my_documents_folder);
  state_.photo_folder = settings_.photo_path;
  state_.save_folder = settings_.save_path;
  state_.force_dutch = settings_.force_dutch;
  state_.language_name = settings_.language;
  state_.skin_index = settings_.skin;

  BuildLanguageMenu();
  UpdateClock();
  if (QAction* skin = findChild<QAction*>(QStringLiteral("Skin%1").arg(state_.skin_index))) {
    skin->setChecked(true);
  }
  LoadLanguage();

  catalogue_ = LoadFrameCatalogue(IniFile(state_.folders.CatalogueFile()));

  prog_panel_->setText(texts_.Text(101));
  state_.startup_complete = true;
}

void MainProgram::BuildWindow() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::East);
  const std::pair<const char*, const char*> tabs[] = {
      {"TabStart", " Start"}, {"TabMachine", " Explorer"}, {"TabFrame", " Labeler"},
      {"TabFun", " Fun frames"}, {"TabTool", " Tools"},    {"TabSettings", " Settings"}};
  for (auto [object, caption] : tabs) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromLatin1(object));
    pages_->addTab(page, QString::fromLatin1(caption));
  }
  setCentralWidget(pages_);
  setFixedSize(917, 558 + 48);  // the client area plus menu and status bar
}

void MainProgram::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("File1"));
  AddItem(file, {"Openfolder1", "Open folder", "Ctrl+O"});
  AddItem(file, {"Addfolder1", "Add folder", nullptr});
  AddItem(file, {"Printasposter1", "Print funframe", "Ctrl+P"});
  file->addSeparator();
  QAction* exit = AddItem(file, {"Exit1", "Exit", "Alt+F4"});
  connect(exit, &QAction::triggered, this, &MainProgram::ExitClick);

  QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
  tools->setObjectName(QStringLiteral("Tools1"));
  AddItem(tools, {"Savepreset1", "Save preset", nullptr});
  AddItem(tools, {"GPSlocations1", "GPS locations", nullptr});

  auto radio_menu = [&](const char* object, const char* title,
                        std::initializer_list<MenuItem> items) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(title));
    menu->setObjectName(QString::fromLatin1(object));
    auto* group = new QActionGroup(menu);
    for (const MenuItem& item : items) {
      QAction* a = AddItem(menu, item);
      a->setCheckable(true);
      group->addAction(a);
    }
    group->actions().first()->setChecked(true);
    return menu;
  };
  radio_menu("View1", "View", {{"List1", "List", nullptr}, {"Smallicons1", "Small icons", nullptr},
                               {"Icons1", "Icons", nullptr}, {"Images1", "Images", nullptr}});
  radio_menu("Sort1", "Sort", {{"Date1", "Date", nullptr}, {"Name1", "Name", nullptr},
                               {"Fsiz1", "Size", nullptr}, {"Size1", "Pixel size", nullptr}});

  QMenu* support = bar->addMenu(QStringLiteral("Support"));
  support->setObjectName(QStringLiteral("Support1"));
  AddItem(support, {"Help1", "Help", "Ctrl+H"});
  AddItem(support, {"Checkforupdate1", "Check for update", nullptr});
  language_menu_ = support->addMenu(QStringLiteral("Language"));
  language_menu_->setObjectName(QStringLiteral("Language1"));
  language_group_ = new QActionGroup(language_menu_);
  QMenu* skins = support->addMenu(QStringLiteral("Skin"));
  skins->setObjectName(QStringLiteral("Skin1"));
  auto* skin_group = new QActionGroup(skins);
  for (int i = 0; i < kSkinCount; ++i) {
    QAction* a = skins->addAction(QString::fromLatin1(kSkinNames[i]));
    a->setObjectName(QStringLiteral("Skin%1").arg(i));
    a->setCheckable(true);
    skin_group->addAction(a);
  }
  support->addSeparator();
  AddItem(support, {"Aboutus1", "About us", nullptr});
}

void MainProgram::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  prog_panel_ = new QLabel(bar);
  prog_panel_->setObjectName(QStringLiteral("ProgPanel"));
  prog_panel_->setFixedWidth(105);
  prog_gauge_ = new QProgressBar(bar);
  prog_gauge_->setObjectName(QStringLiteral("ProgGauge"));
  prog_gauge_->setTextVisible(false);
  prog_gauge_->setValue(0);
  auto* video = new QLabel(QStringLiteral(" OFF"), bar);
  video->setObjectName(QStringLiteral("VideoPanel"));
  video->setFixedWidth(55);
  auto* popup = new QLabel(QStringLiteral("PopUpPanel"), bar);
  popup->setObjectName(QStringLiteral("PopUpPanel"));
  popup->setFixedWidth(48);
  time_date_ = new QLabel(bar);
  time_date_->setObjectName(QStringLiteral("TimeDate"));
  bar->addWidget(prog_panel_);
  bar->addWidget(prog_gauge_, 1);
  bar->addWidget(video);
  bar->addWidget(popup);
  bar->addWidget(time_date_);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  connect(timer1_, &QTimer::timeout, this, &MainProgram::UpdateClock);
  timer1_->start(1000);
}

void MainProgram::UpdateClock() {
  QString text = QLocale().toString(QDateTime::currentDateTime(),
                                    QStringLiteral(" d MMMM yyyy   hh:mm"));
  time_date_->setText(text);
  time_date_->setFixedWidth(static_cast<int>(RoundHalfEven(text.size() * 5.75)));
}

void MainProgram::BuildLanguageMenu() {
  language_names_ = ListLanguages(state_.folders.language_folder);
  for (int k = 0; k < language_names_.size(); ++k) {
    QAction* a = language_menu_->addAction(LanguageMenuCaption(k + 1, language_names_[k]));
    a->setCheckable(true);
    a->setChecked(language_names_[k] == state_.language_name);
    language_group_->addAction(a);
    connect(a, &QAction::triggered, this, [this, k] { SelectLanguage(k); });
  }
}

void MainProgram::LoadLanguage() {
  texts_ = LanguageTexts::Load(
      LanguageFileName(state_.folders.language_folder, state_.language_name));
  state_.applying_language = true;
  ApplyTexts(QStringLiteral("TForm1"), this);
  state_.applying_language = false;
}

void MainProgram::ApplyTexts(const QString& form, QWidget* root) {
  for (const ControlAssignment& a : ControlAssignments(texts_, form)) {
    switch (a.kind) {
      case ControlTextKind::kMenuItem:
        if (auto* action = root->findChild<QAction*>(a.object)) action->setText(a.text);
        if (auto* menu = root->findChild<QMenu*>(a.object)) menu->setTitle(a.text);
        break;
      case ControlTextKind::kWindowCaption:
        root->setWindowTitle(a.text);
        break;
      case ControlTextKind::kEditText:
        if (auto* edit = root->findChild<QLineEdit*>(a.object)) edit->setText(a.text);
        break;
      case ControlTextKind::kListEntries:
        if (auto* combo = root->findChild<QComboBox*>(a.object)) {
          combo->clear();
          combo->addItems(a.text.split(QLatin1Char('\n')));
          combo->setCurrentIndex(0);
        }
        break;
      case ControlTextKind::kCaption:
      case ControlTextKind::kDialogTitle: {
        int tab = pages_->indexOf(root->findChild<QWidget*>(a.object));
        if (tab >= 0) {
          pages_->setTabText(tab, a.text);
        } else if (QObject* o = root->findChild<QObject*>(a.object)) {
          if (o->metaObject()->indexOfProperty("text") >= 0) {
            o->setProperty("text", a.text);
          } else if (o->metaObject()->indexOfProperty("title") >= 0) {
            o->setProperty("title", a.text);
          }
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
  ShowMessage(this, texts_.Text(265), MessageType::kInformation, MessageButtons::kOk);
}

void MainProgram::SaveSettings() {
  if (settings_saved_ || !installation_ok_) return;
  settings_saved_ = true;
  Settings s = settings_;
  s.photo_path = state_.photo_folder;
  s.save_path = state_.save_folder;
  s.language = state_.language_name;
  s.skin = state_.skin_index;
  IniFile ini(state_.folders.SettingsFile());
  velmora::SaveSettings(ini, s, {settings_.make, settings_.model});
}

void MainProgram::ExitClick() {
  if (settings_.show_warnings &&
      ShowMessage(this, texts_.Text(261) + QLatin1Char('\n') + texts_.Text(262),
                  MessageType::kConfirmation, MessageButtons::kYesNo) == kButtonNo) {
    return;
  }
  SaveSettings();
  QApplication::quit();
}

void MainProgram::closeEvent(QCloseEvent* event) {
  SaveSettings();
  event->accept();
}

}  // namespace velmora
