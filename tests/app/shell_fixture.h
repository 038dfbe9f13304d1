/*
 * Gives each GUI test its own temporary data, documents and installation folders, points the
 * shared AppState at them, writes two small language files, and captures message boxes. A test
 * then writes the catalogue and settings, through Install or the two Write helpers, before Start
 * builds MainProgram on that state and runs FormCreate. Find and SettingsText inspect the result
 * afterwards. TearDown destroys the window before clearing the answerers and the URL opener.
 */
#pragma once

// A data folder, a documents folder and language files made in temporary folders, and a main
// window started on them.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_program.h"
#include "core/ui/input_box.h"
#include "core/ui/message_box.h"
#include "core/ui/url_opener.h"
#include "test_util.h"

namespace velmora::test {

// Joins a path onto the source data folder given at build time by the VELMORA_SOURCE_DATA macro;
// the slash is added here, so `relative` should not begin with one.
inline QString SourceData(const QString& relative) {
  return QStringLiteral(VELMORA_SOURCE_DATA "/") + relative;
}

// Waits for `condition` while the event loop runs; false after `ms` milliseconds.
template <typename F>
bool WaitFor(F condition, int ms = 10000) {
  return QTest::qWaitFor(condition, ms);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All three temporary folders must have been created; ASSERT in SetUp stops the test before
    // anything is written into an invalid path.
    ASSERT_TRUE(data_.isValid() && docs_.isValid() && install_.isValid());
    state_.folders.data_folder = data_.path();
    state_.folders.my_documents_folder = docs_.path();
    // The language files live in a Languages subfolder of the data folder, which the WriteFile
    // calls below fill.
    state_.folders.language_folder = data_.filePath("Languages");
    state_.folders.installation_data_folder = install_.path();
    // These are headers keyed by number, only the English texts the tests need; the Dutch file
    // below carries a subset, so switching language changes just some labels.
    WriteFile(data_.filePath("Languages/English.lan"),
              "[Headers]\n75=Est. remaining time\n85=Picture frame\n86=Model\n87=Screen size\n"
              "101=Ready\n130=Match with the selected Picture Frame\n151=Explorer\n19=Exit\n"
              "4=Automatically enlarge\n31=Text\n38=Photo color filters\n73=Layer FX\n"
              "58=My picture frame\n59=Start folder\n17=Pre-text\n18=Post-text\n"
              "261=Your settings will be saved.\n262=Do you want to exit Velmora now?\n"
              "265=Language changed\n266=Frame width\n267=Width in pixels\n"
              "268=Frame height\n269=Height in pixels\n277=As original\n278=Normal 4:3\n"
              "279=Widescreen\n");
    WriteFile(data_.filePath("Languages/Nederlands.lan"),
              "[Headers]\n101=Klaar\n265=Taal gewijzigd\n151=Verkenner\n19=Afsluiten\n"
              "4=Automatisch vergroten\n");
    // Every message box is recorded and answered with OK, so no modal dialog blocks a test; tests
    // read messages_ to check what was shown.
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      messages_ << text;
      return kButtonOk;
    });
  }
  void TearDown() override {
    // The window goes first, while the message answerer that captures this fixture is still
    // installed; resetting the answerers afterwards leaves no callback pointing at a finished
    // fixture.
    window_.reset();
    SetMessageAnswerer({});
    SetInputAnswerer({});
    SetSaveFileAnswerer({});
    SetUrlOpener({});
  }

  void WriteCatalogue(const QByteArray& content) {
    WriteFile(state_.folders.CatalogueFile(), content);
  }
  void WriteSettings(const QByteArray& content) {
    WriteFile(state_.folders.SettingsFile(), content);
  }
  // A complete installation: two makes, the second listing three models.
  void Install(const QByteArray& settings = "[Settings]\n") {
    WriteCatalogue(
        "[Make]\n1=Philips\n2=Acme\n[Philips]\n1=Model:800x600\n2=Wide:1280x800\n"
        "[Acme]\n1=A1:1024x768\n2=A2:1280x720\n3=A3:1920x1080\n");
    WriteSettings(settings);
  }

  // Builds the window and runs start-up; false when the installation check failed.
  bool Start() {
    // A second call replaces the earlier window.
    window_ = std::make_unique<MainProgram>(state_);
    return window_->FormCreate();
  }
  MainProgram& window() { return *window_; }

  template <typename W>
  W* Find(const char* name) {
    // Looks up a child by object name anywhere below the window; a missing one fails the test but
    // still returns null, because EXPECT does not stop the test.
    W* w = window_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  QByteArray SettingsText() { return ReadFile(state_.folders.SettingsFile()); }

  // QTemporaryDir removes each folder with its contents when the fixture is destroyed.
  QTemporaryDir data_, docs_, install_;
  AppState state_;
  std::unique_ptr<MainProgram> window_;
  QStringList messages_;
};

}  // namespace velmora::test
