// Start-up, settings load and save, language switching and exit of the main window.
#include "app/main_program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/frame_panel.h"
#include "app/settings_tab.h"
#include "core/ui/roll_up_panel.h"
#include "shell_fixture.h"

namespace velmora {
namespace {

using test::ShellTest;

TEST_F(ShellTest, AnIncompleteInstallationStopsAndCreatesNothing) {
  struct Case {
    const char* name;
    bool catalogue, settings;
  } cases[] = {{"settings missing", true, false}, {"catalogue missing", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the folder first gives each case a clean start, so a file written by the previous
    // case cannot stand in for the one this case leaves out.
    QDir(data_.filePath("Settings")).removeRecursively();
    if (c.catalogue) WriteCatalogue("[Make]\n1=Philips\n");
    if (c.settings) WriteSettings("[Settings]\nSkin=5\n");
    const QStringList before = QDir(data_.filePath("Settings")).entryList(QDir::Files);
    EXPECT_FALSE(Start());
    EXPECT_FALSE(state_.startup_complete);
    // The close goes through the window's own close path; because startup_complete is false, the
    // checks that follow expect the settings folder to hold exactly the files listed before Start.
    window().close();  // the close button saves only a started program
    window_.reset();
    EXPECT_EQ(QDir(data_.filePath("Settings")).entryList(QDir::Files), before);
    if (c.settings) {
      // Only the case that wrote settings can compare their text; "Skin=5" must come back
      // unchanged, showing the stored file was neither rewritten nor extended.
      EXPECT_EQ(SettingsText(), "[Settings]\nSkin=5\n");
    }
  }
}

// An empty string passed to Install yields a settings file with no keys, so every value checked
// below is the fallback: the documents folder for both photo and save folder, English, skin 3,
// JPEG quality 85 and most option boxes on.
TEST_F(ShellTest, AnEmptySettingsFileGivesEveryDefault) {
  Install("");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(state_.startup_complete);
  EXPECT_EQ(state_.photo_folder, docs_.path());
  EXPECT_EQ(state_.save_folder, docs_.path());
  EXPECT_EQ(state_.language_name, "English");
  EXPECT_EQ(state_.skin_index, 3);
  EXPECT_TRUE(Find<QAction>("SkinItem3")->isChecked());
  EXPECT_EQ(Find<QSlider>("JpgQualityBar")->value(), 85);
  // The label shows the slider's value followed by " %", so 85 becomes "85 %".
  EXPECT_EQ(Find<QLabel>("JPGLbl")->text(), "85 %");
  EXPECT_TRUE(Find<QRadioButton>("RB2")->isChecked());
  for (const char* box : {"FolderBox", "WarnBox", "AutoBox", "DeleteBox", "AutoSelBox",
                          "KeepEXIFBox", "Lossless", "NameDateBox"}) {
    EXPECT_TRUE(Find<QCheckBox>(box)->isChecked()) << box;
  }
  EXPECT_FALSE(Find<QCheckBox>("ExplorerBox")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("ManCheck")->isChecked());
  EXPECT_EQ(Find<QComboBox>("MakeBox")->currentIndex(), 0);
  EXPECT_EQ(Find<QComboBox>("ModelBox")->currentIndex(), 0);
  // The leading blank in " Ready" is part of the expected status text.
  EXPECT_EQ(Find<QLabel>("ProgPanel")->text(), " Ready");
  EXPECT_EQ(window().windowTitle(), "Velmora");
  // "001111" rolls the frame panel up (the other five panels belong to later tabs).
  EXPECT_TRUE(Find<RollUpPanel>("GroupBox1")->rolledUp());
  EXPECT_EQ(window().pages()->currentWidget()->objectName(), "TabStart");
}

// Checks the fixed layout: six pages in a set order with tabs on the east side, seven pages in the
// fun editor, five menus, twelve skin items, and the four status labels plus the gauge.
TEST_F(ShellTest, StartUpKeepsTheDesignedWindowTabsAndMenus) {
  Install();
  ASSERT_TRUE(Start());
  auto* pages = Find<QTabWidget>("PageControl1");
  ASSERT_EQ(pages->count(), 6);
  const char* tabs[] = {"TabStart", "TabMachine", "TabFrame", "TabFun", "TabTool", "TabSettings"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pages->widget(i)->objectName(), tabs[i]);
  EXPECT_EQ(pages->tabPosition(), QTabWidget::East);
  EXPECT_EQ(pages->tabText(1), " Explorer");
  EXPECT_EQ(Find<QTabWidget>("PageControl2")->count(), 7);
  QStringList menus;
  // Collects the object names of the menus behind the menu bar's actions, in bar order.
  for (QAction* a : window().menuBar()->actions()) menus << a->menu()->objectName();
  EXPECT_EQ(menus, QStringList({"File1", "Tools1", "View1", "Sort1", "Support1"}));
  EXPECT_EQ(Find<QAction>("Openfolder1")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(Find<QAction>("Help1")->shortcut(), QKeySequence("Ctrl+H"));
  EXPECT_EQ(Find<QMenu>("Skin1")->actions().size(), 12);
  for (const char* panel : {"ProgPanel", "VideoPanel", "PopUpPanel", "TimeDate"}) {
    EXPECT_NE(window().findChild<QLabel*>(panel), nullptr) << panel;
  }
  EXPECT_NE(window().findChild<QProgressBar*>("ProgGauge"), nullptr);
  // Width 917 is both the starting width and the minimum, while a larger maximum leaves the window
  // free to widen.
  EXPECT_EQ(window().width(), 917);
  EXPECT_EQ(window().minimumWidth(), 917);  // and it may grow
  EXPECT_GT(window().maximumWidth(), 917);
  QMenu* languages = Find<QMenu>("Language1");
  // Exactly two language files are listed, numbered "1.  " and "2.  " with two blanks, and the
  // English entry is checked because it is the stored language.
  ASSERT_EQ(languages->actions().size(), 2);
  EXPECT_EQ(languages->actions()[0]->text(), "1.  English");
  EXPECT_TRUE(languages->actions()[0]->isChecked());
  EXPECT_EQ(languages->actions()[1]->text(), "2.  Nederlands");
  EXPECT_TRUE(Find<QAction>("Images1")->isChecked());  // the explorer opens on thumbnails
}

// Make index 1 and model index 2 are stored; the hooks are set before FormCreate so the start-up
// restore can be observed, and the landscape preview size decides which way round width and height
// land in the edits.
TEST_F(ShellTest, TheStoredThirdModelComesBackWithItsSizeBeforeAnythingIsDrawn) {
  Install("[Settings]\nMake=1\nModel=2\n");
  int bound_boxes = 0;
  window_ = std::make_unique<MainProgram>(state_);
  window().hooks.draw_bound_box = [&] { ++bound_boxes; };
  QSize orientation(1600, 1200);  // a landscape photo is on show
  window().hooks.preview_size = [&] { return orientation; };
  ASSERT_TRUE(window().FormCreate());
  EXPECT_EQ(Find<QComboBox>("MakeBox")->currentText(), "Acme");
  EXPECT_EQ(Find<QComboBox>("ModelBox")->currentText(), "A3");
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "1920");
  EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "1080");
  EXPECT_EQ(Find<QLabel>("SizeLbl")->text(), "1920 x 1080 pix");
  EXPECT_EQ(Find<QLabel>("ModelLbl")->text(), "A3");
  EXPECT_EQ(Find<QLabel>("MySizeLbl")->text(), "Screen size:");
  // The counter stays at 0, so the start-up restore fills the edits and labels without drawing the
  // bound box.
  EXPECT_EQ(bound_boxes, 0);  // nothing drawn while starting
  // FrameSize is the stored frame's from start-up on, before any bound box is drawn.
  EXPECT_EQ(state_.selection.frame_size(), QSize(1920, 1080));

  // Choosing a model afterwards runs the whole update.
  Find<QComboBox>("ModelBox")->setCurrentIndex(0);
  // The update is run by calling FillModels explicitly after the index change; it draws once and
  // sets the frame size to the first model's 1024 x 768.
  window().frame_panel()->FillModels();
  EXPECT_EQ(bound_boxes, 1);
  EXPECT_EQ(state_.selection.frame_size(), QSize(1024, 768));
  EXPECT_EQ(Find<QLabel>("SizeLbl")->text(), "1024 x 768 pix");
}

// The stored width and height go into the edits and the size label as they are, and the
// selection's frame size equals them.
TEST_F(ShellTest, AStoredManualSizeFillsTheEdits) {
  Install("[Settings]\nManualSize=1\nManualWidth=480\nManualHeight=234\n");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Find<QCheckBox>("ManCheck")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("Edit1")->text(), "480");
  EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), "234");
  EXPECT_EQ(Find<QLabel>("SizeLbl")->text(), "480 x 234 pix");
  EXPECT_EQ(state_.selection.frame_size(), QSize(480, 234));
}

// Two stored values lie out of range: quality 150 is shown as 100 and clipped areas 300 as 255;
// the saved file is then read to see the clamped or edited values written back.
TEST_F(ShellTest, ClampedValuesAreShownAndWrittenBack) {
  Install(
      "[Settings]\nJPEG quality=150\nClipped areas=300\nForceer Nederlands=1\nShow warnings=0\n"
      "XMP and name dates=0\n");
  window_ = std::make_unique<MainProgram>(state_);
  // The Labeler's slider, as the Labeler tab wires it.
  auto* clip = new QSlider(window().tab_page("TabFrame"));
  clip->setRange(0, 255);
  window().hooks.load_clipped_areas = [clip](int value) { clip->setValue(value); };
  window().hooks.save_label_settings = [clip](Settings* s) { s->clipped_areas = clip->value(); };
  ASSERT_TRUE(window().FormCreate());
  EXPECT_EQ(Find<QSlider>("JpgQualityBar")->value(), 100);
  EXPECT_EQ(Find<QLabel>("JPGLbl")->text(), "100 %");
  EXPECT_EQ(clip->value(), 255);
  EXPECT_TRUE(state_.force_dutch);
  EXPECT_FALSE(Find<QCheckBox>("NameDateBox")->isChecked());
  // After the change to 70 the label follows at once, and ExitClick writes 70 rather than the
  // stored 150.
  Find<QSlider>("JpgQualityBar")->setValue(70);
  EXPECT_EQ(Find<QLabel>("JPGLbl")->text(), "70 %");
  window().ExitClick();
  const QByteArray saved = SettingsText();
  EXPECT_TRUE(saved.contains("JPEG quality=70\n"));
  EXPECT_TRUE(saved.contains("Clipped areas=255\n"));
  EXPECT_TRUE(saved.contains("Forceer Nederlands=1\n"));  // never written, so never removed
  // No photo path was stored, so the documents folder is what gets written.
  EXPECT_TRUE(saved.contains("Photo path=" + docs_.path().toUtf8()));
  EXPECT_TRUE(saved.contains("Show warnings=0\n"));
  EXPECT_TRUE(saved.contains("XMP and name dates=0\n"));
}

// Switching to language index 1 loads the Dutch texts; the single message shown is already in
// Dutch, the viewer hook runs once, and the choice is saved when the window closes.
TEST_F(ShellTest, SwitchingLanguageReloadsTextsAndTellsInTheNewOne) {
  Install();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Find<QCheckBox>("AutoBox")->text(), " Automatically enlarge");
  EXPECT_EQ(Find<QLabel>("Label44")->text(), "My picture frame:");
  int viewer_texts = 0;
  window().hooks.assign_viewer_texts = [&] { ++viewer_texts; };
  messages_.clear();
  window().SelectLanguage(1);
  EXPECT_EQ(messages_, QStringList{"Taal gewijzigd"});
  EXPECT_EQ(state_.language_name, "Nederlands");
  EXPECT_EQ(viewer_texts, 1);
  EXPECT_TRUE(Find<QMenu>("Language1")->actions()[1]->isChecked());
  EXPECT_EQ(Find<QTabWidget>("PageControl1")->tabText(1), " Verkenner");
  EXPECT_EQ(Find<QAction>("Exit1")->text(), "Afsluiten");
  EXPECT_EQ(Find<QCheckBox>("AutoBox")->text(), " Automatisch vergroten");
  EXPECT_EQ(Find<QLabel>("Label44")->text(), ":");  // the Dutch file lacks text 58
  window().close();
  EXPECT_TRUE(SettingsText().contains("Language=Nederlands\n"));
}

// A language file from before the View and Sort menus had texts leaves them as they are.
TEST_F(ShellTest, ALanguageFileWithoutAMenusTextKeepsTheMenu) {
  // Under English the View and Sort menus carry their titles; after the switch, View must not end
  // up empty even though the Dutch file gives it no text.
  Install();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Find<QMenu>("View1")->title(), "View");
  EXPECT_EQ(Find<QMenu>("Sort1")->title(), "Sort");
  window().SelectLanguage(1);
  EXPECT_FALSE(Find<QMenu>("View1")->title().isEmpty());
}

// Writes a language file whose text n reads "Tn" for n from 1 to 350, so each caption names the
// text number it came from; every assignment for "TForm1" is then checked on the control it names.
TEST_F(ShellTest, EveryTextOfTheTableReachesTheShellsControls) {
  Install();
  QByteArray lan = "[Headers]\n";
  for (int n = 1; n <= 350; ++n) lan += QByteArray::number(n) + "=T" + QByteArray::number(n) + "\n";
  test::WriteFile(data_.filePath("Languages/English.lan"), lan);
  ASSERT_TRUE(Start());
  // The same content is parsed again here to learn which object should carry which text.
  const LanguageTexts texts = LanguageTexts::FromContent(lan);
  QStringList found;
  for (const ControlAssignment& a : ControlAssignments(texts, "TForm1")) {
    QObject* o = window().findChild<QObject*>(a.object);
    if (!o) continue;
    found << a.object;
    SCOPED_TRACE(a.object.toStdString());
    // A tab page is recognised by its grandparent being a QTabWidget, because the page's direct
    // parent is the tab widget's inner stack; its caption is then the tab text.
    auto* page = qobject_cast<QWidget*>(o);
    auto* tabs = page && page->parentWidget()
                     ? qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget())
                     : nullptr;
    if (tabs) {
      EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), a.text);
    } else if (auto* menu = qobject_cast<QMenu*>(o)) {
      EXPECT_EQ(menu->title(), a.text);
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
      EXPECT_EQ(group->title(), a.text);
    } else if (a.kind == ControlTextKind::kListEntries) {
      EXPECT_EQ(qobject_cast<QComboBox*>(o)->itemText(0), "T277");
    } else {
      // Everything else is compared through its "text" property, which labels, buttons, check
      // boxes and line edits all have.
      EXPECT_EQ(o->property("text").toString(), a.text);
    }
  }
  // The controls the shell itself builds are all there to receive their texts.
  for (const char* name : {"Aboutus1",    "Addfolder1",    "Exit1",
                           "File1",       "Fsiz1",         "Help1",
                           "Date1",       "Name1",         "Size1",
                           "Tools1",      "Openfolder1",   "Printasposter1",
                           "Savepreset1", "Support1",      "Checkforupdate1",
                           "Language1",   "GPSlocations1", "Skin1",
                           "TabStart",    "TabMachine",    "TabFrame",
                           "TabFun",      "TabTool",       "TabSettings",
                           "TabFrames",   "TabArt",        "TabMasks",
                           "TabCalls",    "TabText",       "TabVideo",
                           "ProgPanel",   "PopUpPanel",    "AutoBox",
                           "AutoSelBox",  "DeleteBox",     "ExplorerBox",
                           "FolderBox",   "WarnBox",       "FileExtBox",
                           "KeepEXIFBox", "Lossless",      "RB1",
                           "RB2",         "RB3",           "RB4",
                           "Label62",     "Label69",       "Label44",
                           "Label45",     "GroupBox1",     "GroupBox4",
                           "GroupBox7",   "GroupBox11",    "GroupBox12",
                           "Label2",      "Label3",        "ManCheck",
                           "LeftEdit",    "RightEdit",     "TopEdit",
                           "BottomEdit",  "L2PEdit",       "P2LEdit",
                           "LongEdit",    "ShortEdit",     "ResizeEdit",
                           "MatchEdit",   "FramedEdit",    "Label12",
                           "Label31",     "Label49",       "Label52",
                           "Label53",     "Label54",       "Label55",
                           "Label56",     "Label18",       "Label72",
                           "Label23",     "Label26",       "Label36",
                           "Label37",     "Label38",       "Label39",
                           "Label40",     "Label41",       "Label42",
                           "Label43",     "NameDateBox"}) {
    // Each name must be among the assignments whose control was found, showing the shell builds
    // that control.
    EXPECT_TRUE(found.contains(name)) << name;
  }
  // Text 101 is the idle status text, written with a leading blank; GroupBox7's title gets a blank
  // on both sides, giving " T191 ".
  EXPECT_EQ(Find<QLabel>("ProgPanel")->text(), " T101");  // the idle text after start-up
  EXPECT_EQ(Find<QGroupBox>("GroupBox7")->title(), " T191 ");
}

// The stored name "english" differs only in letter case from the listed "English"; start-up still
// succeeds, shows no message, leaves the Exit caption empty and checks no language item.
TEST_F(ShellTest, AMissingLanguageFileLeavesCaptionsEmptyWithoutAMessage) {
  Install("[Settings]\nLanguage=english\n");  // differs only in letter case
  ASSERT_TRUE(Start());
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(Find<QAction>("Exit1")->text(), "");
  for (QAction* item : Find<QMenu>("Language1")->actions()) EXPECT_FALSE(item->isChecked());
}

// With warnings on, the first ExitClick is answered No and the settings file stays byte for byte
// the same; the second, answered Yes, saves, which shows in the RollUpState line.
TEST_F(ShellTest, ExitAsksWhenWarningsAreOnAndNoKeepsRunning) {
  Install("[Settings]\nShow warnings=1\n");
  ASSERT_TRUE(Start());
  const QByteArray before = SettingsText();
  int asked = 0;
  int answer = kButtonNo;
  // The answerer checks the question's text, type and buttons on every call.
  SetMessageAnswerer([&](const QString& text, MessageType type, MessageButtons buttons) {
    ++asked;
    EXPECT_EQ(text, "Your settings will be saved.\nDo you want to exit Velmora now?");
    EXPECT_EQ(type, MessageType::kConfirmation);
    EXPECT_EQ(buttons, MessageButtons::kYesNo);
    return answer;
  });
  window().ExitClick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(SettingsText(), before);
  answer = kButtonYes;
  window().ExitClick();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(SettingsText().contains("RollUpState=001111\n"));
}

// Two rounds, ExitClick with warnings off and the close button with warnings on; in both the
// answerer fails the test if called, and the file must hold the Directories section and the make,
// model and manual keys in this order.
TEST_F(ShellTest, ExitWithWarningsOffAndTheCloseButtonNeverAsk) {
  for (bool by_close : {false, true}) {
    SCOPED_TRACE(by_close ? "close button" : "exit without warnings");
    Install(by_close ? "[Settings]\nShow warnings=1\n" : "[Settings]\nShow warnings=0\n");
    ASSERT_TRUE(Start());
    SetMessageAnswerer([](const QString&, MessageType, MessageButtons) -> int {
      ADD_FAILURE() << "nothing may be asked";
      return kButtonNo;
    });
    if (by_close) {
      window().show();
      window().close();
    } else {
      window().ExitClick();
    }
    const QByteArray saved = SettingsText();
    EXPECT_TRUE(saved.contains("[Directories]"));
    // Only the key of the manual width is checked, not its value.
    EXPECT_TRUE(saved.contains("Make=0\nModel=0\nManualSize=0\nManualWidth="));
    window_.reset();
  }
}

// A model index of -1 is written as "Model=-1"; on the next start the combo shows entry 1, whose
// text in the test catalogue is "Wide".
TEST_F(ShellTest, NoModelSelectedIsSavedAsMinusOneAndComesBackAsEntryOne) {
  Install();
  ASSERT_TRUE(Start());
  Find<QComboBox>("ModelBox")->setCurrentIndex(-1);
  window().close();
  EXPECT_TRUE(SettingsText().contains("Model=-1\n"));
  window_.reset();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Find<QComboBox>("ModelBox")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("ModelBox")->currentText(), "Wide");
}

// The application's style sheet is compared before and after the menu item fires; it must differ,
// the item must be checked and skin 4 saved.
TEST_F(ShellTest, AMenuSkinChangesTheLookAndIsRememberedForTheNextStart) {
  Install("[Settings]\nSkin=3\nShow warnings=0\n");
  ASSERT_TRUE(Start());
  const QString start_sheet = qApp->styleSheet();
  EXPECT_FALSE(start_sheet.isEmpty());
  Find<QAction>("SkinItem4")->trigger();  // Optima
  EXPECT_NE(qApp->styleSheet(), start_sheet);
  EXPECT_TRUE(Find<QAction>("SkinItem4")->isChecked());
  EXPECT_EQ(state_.skin_index, 4);
  window().ExitClick();
  EXPECT_TRUE(SettingsText().contains("Skin=4\n"));
  // The sheet belongs to qApp as a whole, so it is reset here to keep it from carrying into later
  // tests.
  qApp->setStyleSheet(QString());
}

// Explorer type=1 makes the style hook receive true, logged as "style 1"; the expected order sets
// the explorer style twice around pointing at the folder, loads photos before startup_complete is
// set, and draws the preview last.
TEST_F(ShellTest, StartUpRunsTheTabHooksInOrder) {
  Install("[Settings]\nExplorer type=1\n");
  window_ = std::make_unique<MainProgram>(state_);
  QStringList calls;
  ShellHooks& h = window().hooks;
  h.point_explorer_at = [&](const QString&) { calls << "explorer folder"; };
  h.apply_explorer_style = [&](bool tree) { calls << QString("style %1").arg(tree); };
  h.fill_font_lists = [&](const QStringList& f) { calls << (f.isEmpty() ? "no fonts" : "fonts"); };
  h.select_label_font = [&](const QString&) { calls << "label font"; };
  h.create_preview_layers = [&] { calls << "layers"; };
  h.prepare_label_font = [&](int) { calls << "prepare font"; };
  h.load_photo_folder = [&](const QString& folder) {
    calls << "photos";
    EXPECT_EQ(folder, docs_.path());
    EXPECT_FALSE(state_.startup_complete);
  };
  h.draw_label_preview = [&] { calls << "preview"; };
  ASSERT_TRUE(window().FormCreate());
  EXPECT_EQ(calls, QStringList({"style 1", "explorer folder", "style 1", "fonts", "label font",
                                "layers", "prepare font", "photos", "preview"}));
}

TEST_F(ShellTest, ActivationMakesTheFirstPhotoCurrentOnlyWhenSeveralAreListed) {
  Install();
  ASSERT_TRUE(Start());
  QList<int> selected;
  window().hooks.select_photo = [&](int index) { selected << index; };
  // The gauge is set to 40 so that FormActivate's reset to 0 can be seen.
  window().prog_gauge()->setValue(40);
  // With last index 0 nothing is selected; with 3 the hook receives index 0, so the list ends up
  // holding a single 0.
  for (int last : {0, 3}) {
    state_.selection.SetLastIndex(last);
    window().FormActivate();
  }
  EXPECT_EQ(selected, QList<int>{0});
  EXPECT_EQ(window().prog_gauge()->value(), 0);
}

// The prepare hook counts its calls and, when the photo exists, marks the current photo as shown
// by the labeler, which clears staleness.
TEST_F(ShellTest, PageChangePreparesTheLabelerOnlyOnItsTabAndWhenStale) {
  Install();
  ASSERT_TRUE(Start());
  int prepared = 0;
  bool photo_exists = true;
  window().hooks.prepare_preview = [&] {
    ++prepared;
    if (photo_exists) {
      state_.selection.LabelerShows(state_.selection.current());
    }
    return photo_exists;
  };
  QTabWidget* pages = window().pages();
  state_.selection.SetCurrent(2);
  // Switching to a page other than TabFrame prepares nothing and leaves the labeler stale.
  pages->setCurrentWidget(window().tab_page("TabMachine"));
  EXPECT_EQ(prepared, 0);
  EXPECT_TRUE(state_.selection.labeler_stale());

  photo_exists = false;  // the file vanished: nothing else happens
  // The missing photo makes the hook return false and leaves staleness set, so the next visit to
  // TabFrame prepares again, bringing the count to 2.
  pages->setCurrentWidget(window().tab_page("TabFrame"));
  EXPECT_EQ(prepared, 1);
  photo_exists = true;
  pages->setCurrentWidget(window().tab_page("TabTool"));  // still stale
  pages->setCurrentWidget(window().tab_page("TabFrame"));
  EXPECT_EQ(prepared, 2);
  EXPECT_FALSE(state_.selection.labeler_stale());
  pages->setCurrentWidget(window().tab_page("TabStart"));  // not stale any more

  // A photo folder that vanished falls back to the documents folder and prepares nothing.
  state_.selection.MarkLabelerStale();
  // With the photo folder pointed at a path that does not exist, opening TabFrame replaces it with
  // the documents folder and the count stays at 2.
  state_.selection.SetCurrent(3);
  state_.photo_folder = data_.filePath("gone");
  pages->setCurrentWidget(window().tab_page("TabFrame"));
  EXPECT_EQ(state_.photo_folder, docs_.path());
  EXPECT_EQ(prepared, 2);
}

TEST_F(ShellTest, TheClockFollowsTheTimer) {
  Install();
  ASSERT_TRUE(Start());
  auto* clock = Find<QLabel>("TimeDate");
  // Start-up writes the clock with a leading blank only; a call to ShowDateTime adds a trailing
  // blank, which tells its text apart from the start-up one.
  EXPECT_TRUE(clock->text().startsWith(' '));
  EXPECT_FALSE(clock->text().endsWith(' '));  // the start-up text has no trailing blank
  window().ShowDateTime();
  EXPECT_TRUE(clock->text().endsWith(' '));
}

// The framed suffix comes from the language file or FramedEdit; turning FileExtBox on sets
// no_suffixes and disables FramedEdit but not LeftEdit, and Label62 is shown only while the box is
// on.
TEST_F(ShellTest, SuffixesFollowTheLanguageAndTheNoSuffixSwitch) {
  Install();
  ASSERT_TRUE(Start());
  SettingsTab* tab = window().settings_tab();
  EXPECT_EQ(tab->Suffixes().framed, "");  // the test language has no text 28
  Find<QLineEdit>("FramedEdit")->setText("_Frame");
  EXPECT_EQ(tab->Suffixes().framed, "_Frame");
  auto* off = Find<QCheckBox>("FileExtBox");
  off->setChecked(true);
  EXPECT_TRUE(tab->Suffixes().no_suffixes);
  EXPECT_FALSE(Find<QLineEdit>("FramedEdit")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>("LeftEdit")->isEnabled());  // split pieces always need theirs
  EXPECT_FALSE(Find<QLabel>("Label62")->isHidden());
  off->setChecked(false);
  EXPECT_TRUE(Find<QLabel>("Label62")->isHidden());
}

// Without Help/index.html in the installation folder, ShowHelp opens nothing and its single
// message names that path; once the page is copied in, the Help1 item opens it as a local file
// URL.
TEST_F(ShellTest, HelpOpensTheShippedPageAndAMissingOneIsNamed) {
  Install();
  ASSERT_TRUE(Start());
  QList<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  window().ShowHelp();
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(install_.filePath("Help/index.html")));
  ASSERT_TRUE(QDir().mkpath(install_.filePath("Help")));
  ASSERT_TRUE(
      QFile::copy(test::SourceData("Help/index.html"), install_.filePath("Help/index.html")));
  Find<QAction>("Help1")->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(install_.filePath("Help/index.html")));
}

}  // namespace
}  // namespace velmora
