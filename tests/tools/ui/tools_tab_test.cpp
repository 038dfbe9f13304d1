#include "tools/ui/tools_tab.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/url_opener.h"
#include "explorer/ui/thumbnail_loader.h"
#include "explorer/ui/thumbnail_model.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "test_util.h"
#include "tools/ui/tools_view_widget.h"

namespace velmora {
namespace {

constexpr char kTexts[] =
    "[Headers]\n90=New name\n160=Select folder\n211=Sorting, please wait\n214=Stop\n"
    "243=already exists.\n244=Do you want to overwrite it?\n"
    "259=Please select one or more pictures first.\n271=File\n272=From\n273=To\n";

class ToolsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.filePath("photos");
    out_ = dir_.filePath("out");
    QDir().mkpath(out_);
    texts_ = LanguageTexts::FromContent(kTexts);
    state_.startup_complete = true;
    state_.photo_folder = photos_;
    state_.folders.my_documents_folder = dir_.path();
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      asked_ << text;
      if (answers_.empty()) return int(kButtonOk);
      const int a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    });
    SetFolderAnswerer([this](const QString&) -> std::optional<QString> {
      ++folder_dialogs_;
      return out_;
    });
    SetUrlOpener([this](const QUrl& url) {
      opened_ << url.toLocalFile();
      return true;
    });
  }
  void TearDown() override {
    tab_.reset();
    SetMessageAnswerer({});
    SetFolderAnswerer({});
    SetUrlOpener({});
  }

  QString Photo(const QString& name, QSize size) {
    const QString path = test::MakePhoto(photos_ + "/" + name, size);
    test::SetExif(path, {{"Exif.Photo.DateTimeOriginal", "2009:08:01 10:00:00"}});
    return path;
  }
  ToolsTab& Tab() {
    ToolsTabServices services;
    services.date_format = [] { return 6; };  // yyyy-mm-dd
    services.add_dump_line = [this](const QString& line) { dump_ << line; };
    dialogs_.SetDialogTexts(texts_.DialogTexts());
    services.dialogs = &dialogs_;
    tab_ = std::make_unique<ToolsTab>(state_, texts_, preferences_, services);
    tab_->resize(800, 530);
    tab_->show();
    return *tab_;
  }
  template <typename T>
  T* Find(const char* name) {
    T* widget = tab_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Select(int row) {
    ToolsView* view = tab_->view();
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::Select);
  }

  QTemporaryDir dir_;
  QString photos_, out_;
  LanguageTexts texts_;
  PreferenceValues preferences_;
  AppState state_;
  RunTimeDialogs dialogs_{nullptr, state_.keep_running};
  std::unique_ptr<ToolsTab> tab_;
  QStringList asked_;
  std::vector<int> answers_;
  int folder_dialogs_ = 0;
  QStringList opened_;
  QStringList dump_;
};

TEST_F(ToolsTabTest, NothingToProcessOrABadNumberStopsBeforeTheFolderDialog) {
  ToolsTab& tab = Tab();
  Find<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(asked_, QStringList{"Please select one or more pictures first."});

  tab.LoadPhotos({Photo("a.jpg", {400, 300})}, false);
  EXPECT_EQ(state_.last_tools_photo_index, 0);
  Find<QPushButton>("BitBtn2")->click();  // nothing selected
  EXPECT_EQ(asked_.size(), 2);
  Find<QRadioButton>("Res_3")->setChecked(true);
  Find<QLineEdit>("Edit7")->setText("half");
  Find<QPushButton>("BitBtn1")->click();
  ASSERT_EQ(asked_.size(), 3);
  EXPECT_TRUE(asked_[2].contains("half")) << asked_[2].toStdString();
  EXPECT_EQ(folder_dialogs_, 0);
  EXPECT_FALSE(tab.running());
}

TEST_F(ToolsTabTest, RenamedSplitOfTheSelectionWithOverwriteAnswers) {
  const QString a = Photo("a.jpg", {1600, 1200});
  const QString b = Photo("b.jpg", {1600, 1200});
  const QString c = Photo("c.jpg", {1200, 1600});
  ToolsTab& tab = Tab();
  tab.LoadPhotos({a, b}, false);
  tab.LoadPhotos({c}, true);
  EXPECT_EQ(state_.last_tools_photo_index, 2);

  Find<QRadioButton>("PiOp_1")->setChecked(true);  // split landscape into portraits
  Find<QRadioButton>("Res_1")->setChecked(true);   // longest side
  Find<QLineEdit>("Edit5")->setText("400");
  Find<QCheckBox>("RenameBox")->setChecked(true);
  Find<QLineEdit>("StartNr")->setText("5");
  Find<QLineEdit>("FNamEdit")->setText("{nn}_{f}_{d}");

  // Selected b, then c, then a: that is the order of the run and of the numbers.
  Select(1);
  Select(2);
  Select(0);
  EXPECT_EQ(state_.selection.current(), 0);  // the thumbnail selected last is current
  // The preview promises the name the run writes: {d} is the photo's shooting date.
  EXPECT_EQ(Find<QLabel>("NewFileNameLbl")->text(), "New name: 05_a_2009-08-01.jpg");

  // b's right half and a's left half exist already: No for b (neither half is written),
  // Yes for a (both are).
  const QString b_right = test::WriteFile(out_ + "/05_b_2009-08-01_Right.jpg", "kept");
  const QString a_left = test::WriteFile(out_ + "/07_a_2009-08-01_Left.jpg", "replaced");
  answers_ = {kButtonNo, kButtonYes};
  QSignalSpy finished(&tab, &ToolsTab::runFinished);
  Find<QPushButton>("BitBtn2")->click();
  EXPECT_TRUE(tab.running());
  EXPECT_FALSE(Find<QPushButton>("BitBtn1")->isEnabled());
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_FALSE(tab.running());
  EXPECT_TRUE(Find<QPushButton>("BitBtn1")->isEnabled());

  ASSERT_EQ(asked_.size(), 3);
  EXPECT_EQ(asked_[0], b_right + " already exists.\nDo you want to overwrite it?");
  EXPECT_EQ(asked_[1], a_left + " already exists.\nDo you want to overwrite it?");
  // The end message says what the run did.
  EXPECT_EQ(asked_[2], "1 written, 2 skipped (1 other orientation, 1 existing), 0 failed");
  EXPECT_EQ(QDir(out_).entryList(QDir::Files),
            (QStringList{"05_b_2009-08-01_Right.jpg", "07_a_2009-08-01_Left.jpg",
                         "07_a_2009-08-01_Right.jpg"}));
  EXPECT_EQ(test::ReadFile(b_right), "kept");
  // Halves of 800 x 1200, longest side 400.
  EXPECT_EQ(ReadImageSize(a_left), QSize(267, 400));
  EXPECT_EQ(ReadImageSize(out_ + "/07_a_2009-08-01_Right.jpg"), QSize(267, 400));
  EXPECT_EQ(tab.last_report().written, 1);
  EXPECT_EQ(opened_, QStringList{out_});
  EXPECT_TRUE(dump_.isEmpty());

  // Again: Yes to all writes every existing output without asking again.
  asked_.clear();
  answers_ = {kButtonYesToAll};
  Find<QPushButton>("BitBtn2")->click();
  ASSERT_TRUE(finished.wait(20000));
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_EQ(asked_[1], "2 written, 1 skipped (1 other orientation), 0 failed");
  EXPECT_EQ(tab.last_report().written, 2);  // a and b; c is a portrait
  EXPECT_EQ(ReadImageSize(b_right), QSize(267, 400));
}

TEST_F(ToolsTabTest, OrientationFilterAndSort) {
  Photo("b_wide.jpg", {400, 300});
  Photo("a_tall.jpg", {360, 480});
  Photo("c_wide.jpg", {600, 300});
  ToolsTab& tab = Tab();
  ToolsView* view = tab.view();

  QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);  // landscape only
  QTRY_COMPARE_WITH_TIMEOUT(view->Count(), 2, 10000);
  EXPECT_EQ(state_.last_tools_photo_index, 1);
  QTest::mouseClick(Find<QRadioButton>("RadioButton3"), Qt::LeftButton);  // portrait only
  QTRY_COMPARE_WITH_TIMEOUT(view->Count(), 1, 10000);
  EXPECT_TRUE(view->PhotoAt(0).endsWith("a_tall.jpg"));
  QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(view->Count(), 3, 10000);

  tab.SortToolsView(ToolsSortKey::kPixelSize);
  EXPECT_TRUE(Find<QAction>("Size2")->isChecked());
  QStringList names;
  for (const QString& p : view->Photos()) names << QFileInfo(p).fileName();
  EXPECT_EQ(names, (QStringList{"b_wide.jpg", "a_tall.jpg", "c_wide.jpg"}));  // by w x h
  tab.ResetSort();
  EXPECT_TRUE(Find<QAction>("Name2")->isChecked());

  // Thumbnails arrive in the background.
  const QModelIndex wide = view->model()->index(2, 0);
  wide.data(Qt::DecorationRole);  // asked for as the view draws it
  QTRY_VERIFY_WITH_TIMEOUT(!wide.data(ThumbnailModel::kPendingRole).toBool(), 10000);
  const QPixmap thumbnail = wide.data(Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(thumbnail.width(), 2 * thumbnail.height());  // the 600 x 300 photo
}

}  // namespace
}  // namespace velmora
