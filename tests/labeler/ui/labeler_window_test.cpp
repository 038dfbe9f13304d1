// The labeler and tools tabs inside the main window: start-up, the frame panel, the tab
// change and a labeling run, wired as the program wires them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_program.h"
#include "app/work_tabs.h"
#include "core/ui/message_box.h"
#include "core/ui/roll_up_panel.h"
#include "core/ui/url_opener.h"
#include "core/ui/window_questions.h"
#include "explorer/ui/explorer_tab.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "labeler/ui/labeler_tab.h"
#include "labeler/ui/text_view.h"
#include "test_util.h"
#include "tools/ui/tools_tab.h"
#include "tools/ui/tools_view_widget.h"

namespace velmora {
namespace {

// The explorer's thumbnails go into a cache of their own, never the user's.
class LabelerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const QString photos = data_.filePath("photos");
    out_ = data_.filePath("out");
    QDir().mkpath(out_);
    for (auto [name, size] :
         {std::pair{"a.jpg", QSize(1600, 1200)}, std::pair{"b.jpg", QSize(1200, 1600)},
          std::pair{"c.jpg", QSize(1500, 1000)}}) {
      const QString path = test::MakePhoto(photos + "/" + name, size);
      test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}});
    }
    state_.folders.data_folder = data_.filePath("data");
    state_.folders.my_documents_folder = data_.path();
    state_.folders.language_folder = data_.filePath("Languages");
    state_.folders.installation_data_folder = data_.filePath("install");
    test::WriteFile(
        data_.filePath("Languages/English.lan"),
        "[Headers]\n17=Pre-text\n18=Post-text\n28=_Framed\n101=Ready\n103=Labeling photos\n"
        "130=Match with the selected Picture Frame\n141=Landscape pictures only\n"
        "142=Portrait pictures only\n214=Stop\n271=File\n272=From\n273=To\n");
    test::WriteFile(state_.folders.CatalogueFile(),
                    "[Make]\n1=Generic\n[Generic]\n1=Wide:800x480\n2=Classic:800x600\n");
    test::WriteFile(state_.folders.SettingsFile(),
                    "[Directories]\nPhoto path=" + photos.toUtf8() +
                        "\nSave path=" + out_.toUtf8() +
                        "\n[Settings]\nShow warnings=0\nOpen folder=0\nFont name=DejaVu Sans\n");
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      messages_ << text;
      return int(kButtonOk);
    });
    SetFolderAnswerer([this](const QString&) -> std::optional<QString> { return out_; });
    SetUrlOpener([](const QUrl&) { return true; });
  }
  void TearDown() override {
    window_.reset();
    SetMessageAnswerer({});
    SetFolderAnswerer({});
    SetUrlOpener({});
  }

  // The settings file with `extra` added to its [Settings] section.
  void Settings(const QByteArray& extra) {
    const QByteArray text = test::ReadFile(state_.folders.SettingsFile());
    test::WriteFile(state_.folders.SettingsFile(), text + extra);
  }
  QString SettingsText() const {
    return QString::fromUtf8(test::ReadFile(state_.folders.SettingsFile()));
  }

  QTemporaryDir data_;
  QString out_;
  AppState state_;
  std::unique_ptr<MainProgram> window_;
  QStringList messages_;
};

TEST_F(LabelerWindowTest, FromStartUpThroughThePreviewToTheLabeledFiles) {
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  auto* explorer = window_->findChild<ExplorerTab*>();
  ASSERT_NE(explorer, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(state_.selection.last_index() == 2 && !explorer->loading(), 10000);
  auto* labeler = window_->findChild<LabelerTab*>();
  auto* tools = window_->findChild<ToolsTab*>();
  ASSERT_NE(labeler, nullptr);
  ASSERT_NE(tools, nullptr);
  // The explorer filled the tools view with the same photos.
  EXPECT_EQ(tools->view()->Count(), 3);
  EXPECT_EQ(state_.last_tools_photo_index, 2);
  // The frame panel stands in the labeler's column.
  EXPECT_TRUE(labeler->isAncestorOf(window_->findChild<QWidget*>("GroupBox1")));

  // Entering the Labeler tab prepares the preview of the current photo with the stored frame.
  auto* pages = window_->findChild<QTabWidget*>("PageControl1");
  pages->setCurrentWidget(window_->tab_page("TabFrame"));
  QTRY_COMPARE_WITH_TIMEOUT(labeler->preview_size(), QSize(800, 600), 5000);
  EXPECT_EQ(labeler->frame_area(), (FrameArea{{800, 480}, {0, 60}}));
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit1")->text(), "800");
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit2")->text(), "480");
  EXPECT_EQ(window_->findChild<QAbstractButton*>("Res_4")->text(),
            " Match with the selected Picture Frame (800 x 480)");
  EXPECT_EQ(labeler->label_text(), "Pre-text 1 August 2009 Post-text");

  // The stepper shows the portrait photo: the frame turns with it.
  window_->findChild<QSpinBox*>("LabelUpDown")->setValue(1);
  QTRY_COMPARE_WITH_TIMEOUT(labeler->preview_size(), QSize(600, 800), 5000);
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit1")->text(), "480");
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit2")->text(), "800");
  EXPECT_EQ(labeler->frame_area(), (FrameArea{{480, 800}, {60, 0}}));
  EXPECT_EQ(window_->findChild<QLabel*>("Label66")->text(), "Portrait pictures only");

  // Back to the first photo, and label: the two landscape photos are written.
  window_->findChild<QSpinBox*>("LabelUpDown")->setValue(0);
  QTRY_COMPARE_WITH_TIMEOUT(labeler->preview_size(), QSize(800, 600), 5000);
  QSignalSpy finished(labeler, &LabelerTab::labelingFinished);
  window_->findChild<QPushButton*>("SaveLPBtn")->click();
  EXPECT_EQ(window_->findChild<QLabel*>("ProgPanel")->text(), " Labeling photos...");
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), (QStringList{"a_Framed.jpg", "c_Framed.jpg"}));
  EXPECT_EQ(ReadImageSize(out_ + "/a_Framed.jpg"), QSize(800, 480));
  EXPECT_EQ(window_->findChild<QLabel*>("ProgPanel")->text(), " Ready");
  EXPECT_TRUE(window_->findChild<QPlainTextEdit*>("Dump")->toPlainText().isEmpty());
  // The end message names the photo left out, and why.
  EXPECT_EQ(messages_, QStringList{"2 written, 1 skipped (1 other orientation), 0 failed"});
}

TEST_F(LabelerWindowTest, TheStoredFrameSizeHoldsFromStartUpWithoutVisitingATab) {
  test::WriteFile(state_.folders.CatalogueFile(),
                  "[Make]\n1=Generic\n[Generic]\n1=Wide:800x480\n2=7 inch (1024x600):1024x600\n");
  Settings("Model=1\n");
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  auto* explorer = window_->findChild<ExplorerTab*>();
  auto* tools = window_->findChild<ToolsTab*>();
  QTRY_VERIFY_WITH_TIMEOUT(state_.selection.last_index() == 2 && !explorer->loading(), 10000);
  EXPECT_EQ(state_.selection.frame_size(), QSize(1024, 600));
  // Turned like the first photo, a landscape one, though the labeler has shown nothing yet.
  QTRY_COMPARE_WITH_TIMEOUT(window_->findChild<QLineEdit*>("Edit1")->text(), QString("1024"), 5000);
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit2")->text(), "600");
  EXPECT_EQ(window_->findChild<QLabel*>("SizeLbl")->text(), "1024 x 600 pix");
  auto* match = window_->findChild<QAbstractButton*>("Res_4");
  EXPECT_EQ(match->text(), " Match with the selected Picture Frame (1024 x 600)");
  // Texts loaded again keep the size in the caption.
  window_->SelectLanguage(0);
  EXPECT_EQ(match->text(), " Match with the selected Picture Frame (1024 x 600)");

  // Tools > Match with the selected picture frame writes the stored frame's size.
  match->click();
  QSignalSpy finished(tools, &ToolsTab::runFinished);
  tools->ProcessImages(false);
  ASSERT_TRUE(finished.wait(20000));
  const QStringList written = QDir(out_).entryList(QDir::Files);
  ASSERT_EQ(written.size(), 3);
  for (const QString& name : written) {
    const QSize expected = name.startsWith('b') ? QSize(600, 1024) : QSize(1024, 600);
    EXPECT_EQ(ReadImageSize(out_ + "/" + name), expected) << name.toStdString();
  }
}

TEST_F(LabelerWindowTest, AnOpenedFolderIsNamedOnTheSettingsTabAtOnce) {
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  auto* explorer = window_->findChild<ExplorerTab*>();
  QTRY_VERIFY_WITH_TIMEOUT(!explorer->loading(), 10000);
  auto* start_folder = window_->findChild<QLabel*>("MyFolderLbl");
  EXPECT_EQ(start_folder->text(), data_.filePath("photos"));
  explorer->choose_folder = [this](const QString&) { return out_; };
  QSignalSpy opened(explorer, &ExplorerTab::folderOpened);
  window_->findChild<QAction*>("Openfolder1")->trigger();
  ASSERT_TRUE(opened.count() > 0 || opened.wait(10000));
  EXPECT_EQ(start_folder->text(), out_);
}

TEST_F(LabelerWindowTest, TheRenamePreviewNamesThePhotoChosenNotItsNumber) {
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  auto* explorer = window_->findChild<ExplorerTab*>();
  auto* tools = window_->findChild<ToolsTab*>();
  QTRY_VERIFY_WITH_TIMEOUT(state_.selection.last_index() == 2 && !explorer->loading(), 10000);
  auto* new_name = window_->findChild<QLabel*>("NewFileNameLbl");
  EXPECT_TRUE(new_name->text().endsWith("(a).jpg")) << new_name->text().toStdString();

  // Portrait photos only: the tools view holds b.jpg alone, the explorer's photo 1.
  window_->findChild<QRadioButton*>("RadioButton3")->click();
  QTRY_COMPARE_WITH_TIMEOUT(tools->view()->Count(), 1, 10000);
  tools->view()->selectionModel()->setCurrentIndex(tools->view()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(new_name->text().endsWith("(b).jpg")) << new_name->text().toStdString();
  EXPECT_EQ(state_.selection.current(), 1);  // the same photo became the current one

  // The explorer makes c.jpg, its photo 2, current: the preview names c.jpg, although the
  // tools view has no third photo.
  explorer->SelectThumbnail(2);
  EXPECT_TRUE(new_name->text().endsWith("(c).jpg")) << new_name->text().toStdString();
}

TEST_F(LabelerWindowTest, AnotherLanguagesPreAndPostTextShowOnThePreviewAsTheRunWritesThem) {
  test::WriteFile(data_.filePath("Languages/Nederlands.lan"),
                  "[Headers]\n17=Voortekst\n18=Natekst\n101=Klaar\n");
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  auto* explorer = window_->findChild<ExplorerTab*>();
  QTRY_VERIFY_WITH_TIMEOUT(state_.selection.last_index() == 2 && !explorer->loading(), 10000);
  auto* labeler = window_->findChild<LabelerTab*>();
  window_->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(window_->tab_page("TabFrame"));
  QTRY_COMPARE_WITH_TIMEOUT(labeler->preview_size(), QSize(800, 600), 5000);
  const QImage english = labeler->text_view()->label_layer();

  window_->SelectLanguage(1);  // English, Nederlands
  EXPECT_EQ(window_->findChild<QLineEdit*>("Edit3")->text(), "Voortekst ");
  EXPECT_EQ(labeler->label_text(), "Voortekst 1 August 2009 Natekst");
  EXPECT_NE(labeler->text_view()->label_layer(), english);
  // The label snapped back to its place by the alignment, as for any new pre-text.
  const QPointF placed = labeler->label_position();
  labeler->MoveLabelToDefault();
  EXPECT_EQ(labeler->label_position(), placed);
  EXPECT_EQ(labeler->text_view()->label_position(), placed);
}

TEST_F(LabelerWindowTest, AStoredFontThisSystemLacksIsShownAndSavedAsItsSubstitute) {
  QByteArray settings = test::ReadFile(state_.folders.SettingsFile());
  settings.replace("Font name=DejaVu Sans", "Font name=Verdana");
  test::WriteFile(state_.folders.SettingsFile(), settings);
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  auto* font_box = window_->findChild<QComboBox*>("FontBox");
  ASSERT_NE(font_box, nullptr);
  EXPECT_EQ(font_box->currentText(), "DejaVu Sans");
  EXPECT_EQ(window_->findChild<LabelerTab*>()->style().font_name, "DejaVu Sans");
  for (int i = 0; i < font_box->count(); ++i) EXPECT_FALSE(font_box->itemText(i).contains('['));
  window_->close();
  EXPECT_TRUE(SettingsText().contains("Font name=DejaVu Sans\n")) << SettingsText().toStdString();
}

TEST_F(LabelerWindowTest, RolledUpPanelsAreKeptAndTheirColumnClosesUp) {
  Settings("RollUpState=111111\n");
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  window_->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(window_->tab_page("TabFrame"));
  auto* first = window_->findChild<RollUpPanel*>("GroupBox1");
  auto* second = window_->findChild<RollUpPanel*>("GroupBox2");
  auto* third = window_->findChild<RollUpPanel*>("GroupBox3");
  ASSERT_TRUE(first && second && third);
  for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox5", "GroupBox6"})
    EXPECT_TRUE(window_->findChild<RollUpPanel*>(name)->rolledUp()) << name;
  EXPECT_FALSE(third->rolledUp());  // not one the settings keep
  QTRY_COMPARE_WITH_TIMEOUT(second->y(), first->y() + first->height() + 8, 2000);
  EXPECT_EQ(third->y(), second->y() + second->height() + 8);

  second->setRolledUp(false);  // opening a panel pushes the one below it down
  EXPECT_GT(second->height(), second->rolledHeight());
  QTRY_COMPARE_WITH_TIMEOUT(third->y(), second->y() + second->height() + 8, 2000);
  window_->close();
  EXPECT_TRUE(SettingsText().contains("RollUpState=111011\n")) << SettingsText().toStdString();
}

TEST_F(LabelerWindowTest, EachTabLaysItsControlsOutAgainForANewSkin) {
  window_ = std::make_unique<MainProgram>(state_);
  InstallWorkTabs(*window_);
  ASSERT_TRUE(window_->FormCreate());
  window_->show();
  auto* note = window_->findChild<QLabel*>("Label66");
  auto* button = window_->findChild<QPushButton*>("SaveLPBtn");
  for (int skin : {0, 5, 3}) {
    window_->SelectSkin(skin);
    QApplication::processEvents();
    EXPECT_EQ(note->y(), button->y() - 18) << skin;
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace velmora
