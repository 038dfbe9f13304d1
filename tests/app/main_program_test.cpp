#include "app/main_program.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/ui/message_box.h"
#include "test_util.h"

namespace velmora {
namespace {

class MainProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.folders.data_folder = data_.path();
    state_.folders.my_documents_folder = docs_.path();
    state_.folders.language_folder = data_.filePath("Languages");
    test::WriteFile(data_.filePath("Languages/English.lan"),
                    "[Headers]\n101=Ready\n261=Quit Velmora?\n262=Your settings are saved.\n"
                    "265=Language changed\n151=Explorer\n19=Exit\n");
    test::WriteFile(data_.filePath("Languages/Nederlands.lan"),
                    "[Headers]\n101=Klaar\n265=Taal gewijzigd\n151=Verkenner\n19=Afsluiten\n");
  }
  void TearDown() override { SetMessageAnswerer({}); }

  void Install() {
    test::WriteFile(state_.folders.CatalogueFile(), "[Make]\n1=Philips\n[Philips]\n1=Model:800x600\n");
    test::WriteFile(state_.folders.SettingsFile(),
                    "[Settings]\nForceer Nederlands=1\nJPEG quality=150\nLanguage=English\n");
  }

  QTemporaryDir data_, docs_;
  AppState state_;
};

TEST_F(MainProgramTest, AnIncompleteInstallationStopsAndCreatesNothing) {
  test::WriteFile(state_.folders.CatalogueFile(), "");  // settings file missing
  MainProgram window(state_);
  EXPECT_FALSE(window.installation_ok());
  EXPECT_FALSE(state_.startup_complete);
  window.close();
  EXPECT_EQ(QDir(data_.filePath("Settings")).entryList(QDir::Files), QStringList{"Data.txt"});
}

TEST_F(MainProgramTest, StartUpReadsSettingsAndLanguage) {
  Install();
  MainProgram window(state_);
  ASSERT_TRUE(window.installation_ok());
  EXPECT_TRUE(state_.startup_complete);
  EXPECT_TRUE(state_.force_dutch);
  EXPECT_EQ(state_.photo_folder, docs_.path());  // fallback
  EXPECT_EQ(window.settings().jpeg_quality, 100);
  EXPECT_EQ(window.findChild<QLabel*>("ProgPanel")->text(), " Ready");
  auto* pages = window.findChild<QTabWidget*>("PageControl1");
  ASSERT_EQ(pages->count(), 6);
  EXPECT_EQ(pages->tabText(1), " Explorer");
  QMenu* languages = window.findChild<QMenu*>("Language1");
  ASSERT_EQ(languages->actions().size(), 2);
  EXPECT_EQ(languages->actions()[0]->text(), "1.  English");
  EXPECT_TRUE(languages->actions()[0]->isChecked());
  EXPECT_EQ(languages->actions()[1]->text(), "2.  Nederlands");
}

TEST_F(MainProgramTest, SwitchingLanguageReloadsTextsAndTellsInTheNewOne) {
  Install();
  MainProgram window(state_);
  QString told;
  SetMessageAnswerer([&](const QString& text, MessageType, MessageButtons) {
    told = text;
    return kButtonOk;
  });
  window.SelectLanguage(1);
  EXPECT_EQ(told, "Taal gewijzigd");
  EXPECT_EQ(state_.language_name, "Nederlands");
  EXPECT_EQ(window.findChild<QTabWidget*>("PageControl1")->tabText(1), " Verkenner");
  EXPECT_EQ(window.findChild<QAction*>("Exit1")->text(), "Afsluiten");
}

TEST_F(MainProgramTest, ExitAsksWhenWarningsAreOnAndNoKeepsRunning) {
  Install();
  QByteArray before = test::ReadFile(state_.folders.SettingsFile());
  {
    MainProgram window(state_);
    int asked = 0;
    SetMessageAnswerer([&](const QString& text, MessageType, MessageButtons buttons) {
      ++asked;
      EXPECT_EQ(text, "Quit Velmora?\nYour settings are saved.");
      EXPECT_EQ(buttons, MessageButtons::kYesNo);
      return kButtonNo;
    });
    window.ExitClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::ReadFile(state_.folders.SettingsFile()), before);
    SetMessageAnswerer([&](const QString&, MessageType, MessageButtons) { return kButtonYes; });
    window.ExitClick();
  }
  QByteArray after = test::ReadFile(state_.folders.SettingsFile());
  EXPECT_TRUE(after.contains("Forceer Nederlands=1"));  // never written, never removed
  EXPECT_TRUE(after.contains("JPEG quality=100"));
  EXPECT_TRUE(after.contains("Photo path=" + docs_.path().toUtf8()));
}

TEST_F(MainProgramTest, ClosingTheWindowSavesWithoutAsking) {
  Install();
  test::WriteFile(state_.folders.SettingsFile(), "[Settings]\nShow warnings=1\n");
  MainProgram window(state_);
  SetMessageAnswerer([](const QString&, MessageType, MessageButtons) -> int {
    ADD_FAILURE() << "closing must not ask";
    return kButtonNo;
  });
  window.show();
  window.close();
  EXPECT_TRUE(test::ReadFile(state_.folders.SettingsFile()).contains("RollUpState=001111"));
}

}  // namespace
}  // namespace velmora
