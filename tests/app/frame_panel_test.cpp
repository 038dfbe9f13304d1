// The frame panel: make and model lists, orientation, the manual size questions.
#include "app/frame_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "shell_fixture.h"

namespace velmora {
namespace {

using test::ShellTest;

class FramePanelTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Install();
  }
  FramePanel* Panel() { return window().frame_panel(); }
  // Answers the width and height questions in turn; nothing means Cancel.
  void Answer(std::optional<QString> width, std::optional<QString> height) {
    answers_ = {width, height};
    questions_.clear();
    SetInputAnswerer([this](const QString& caption, const QString& prompt, const QString& preset) {
      questions_ << caption + '|' + prompt + '|' + preset;
      std::optional<QString> a = answers_.value(questions_.size() - 1);
      return a;
    });
  }
  QList<std::optional<QString>> answers_;
  QStringList questions_;
};

TEST_F(FramePanelTest, TheSizeFollowsThePhotosOrientationAsTheCatalogueListsIt) {
  QSize photo;
  window_ = std::make_unique<MainProgram>(state_);
  window().hooks.preview_size = [&] { return photo; };
  ASSERT_TRUE(window().FormCreate());
  struct Case {
    QSize photo;
    const char *edit1, *edit2;
  } cases[] = {{{1600, 1200}, "800", "600"},
               {{1200, 1600}, "600", "800"},
               {{1000, 1000}, "600", "800"},  // square counts as portrait
               {{}, "600", "800"}};           // so does "no photo yet"
  for (const Case& c : cases) {
    photo = c.photo;
    Panel()->FillModels();
    EXPECT_EQ(Panel()->edit1->text(), c.edit1) << c.photo.width();
    EXPECT_EQ(Panel()->edit2->text(), c.edit2) << c.photo.width();
  }
}

TEST_F(FramePanelTest, AModelNameListedUnderTwoMakesTakesItsOwnMakesSize) {
  WriteCatalogue(
      "[Make]\n1=One\n2=Two\n3=Empty\n[One]\n1=Same:1024x768\n[Two]\n1=Same:640x480\n"
      "2=7x:800x600\n");
  window_ = std::make_unique<MainProgram>(state_);
  window().hooks.preview_size = [] { return QSize(4, 3); };
  ASSERT_TRUE(window().FormCreate());
  QComboBox* makes = Panel()->make_box;
  makes->setCurrentIndex(1);
  Panel()->FillBrands();
  EXPECT_EQ(Panel()->model_box->count(), 2);
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"640", "480"}));
  makes->setCurrentIndex(0);
  Panel()->FillBrands();
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"1024", "768"}));
  makes->setCurrentIndex(1);
  Panel()->FillBrands();
  Panel()->model_box->setCurrentIndex(1);
  Panel()->FillModels();
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "600"}));  // a model named with an x
  // A make without models empties the list and keeps the size.
  makes->setCurrentIndex(2);
  Panel()->FillBrands();
  EXPECT_EQ(Panel()->model_box->count(), 0);
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "600"}));
  EXPECT_FALSE(state_.filling_models);
}

TEST_F(FramePanelTest, ManualSizeAsksFromEightHundredBySixHundredAndKeepsTheAnswersAsTyped) {
  window_ = std::make_unique<MainProgram>(state_);
  QSize photo(1600, 1200);
  int bound_boxes = 0, label_moves = 0;
  window().hooks.preview_size = [&] { return photo; };
  window().hooks.draw_bound_box = [&] { ++bound_boxes; };
  window().hooks.move_label_to_default = [&] { ++label_moves; };
  ASSERT_TRUE(window().FormCreate());
  window().show();
  bound_boxes = label_moves = 0;

  Answer(QString("480"), QString("800"));
  Panel()->man_check->setChecked(true);  // the click handler runs
  EXPECT_EQ(questions_, QStringList({"Frame width|Width in pixels:|800",
                                     "Frame height|Height in pixels:|600"}));
  EXPECT_TRUE(Panel()->man_check->isChecked());
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"480", "800"}));
  EXPECT_EQ(state_.selection.frame_size(), QSize(480, 800));
  EXPECT_EQ(bound_boxes, 1);
  EXPECT_EQ(label_moves, 1);
  EXPECT_FALSE(state_.asking_manual_size);

  // The next FillModels (the next photo in the labeler) sorts them for a landscape photo.
  Panel()->FillModels();
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "480"}));

  // A double click asks again; Cancel at the height leaves the box cleared and the edits.
  Answer(QString("1024"), std::nullopt);
  QTest::mouseDClick(Panel()->edit1, Qt::LeftButton);
  EXPECT_EQ(questions_.size(), 2);
  EXPECT_FALSE(Panel()->man_check->isChecked());
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "480"}));

  // An answer that is no whole number changes nothing either.
  Answer(QString("wide"), QString("600"));
  Panel()->man_check->setChecked(true);
  EXPECT_FALSE(Panel()->man_check->isChecked());
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "480"}));

  // Clearing the box (here: a double click while it is off) returns to the catalogue size.
  Answer(std::nullopt, std::nullopt);
  QTest::mouseDClick(Panel()->edit2, Qt::LeftButton);
  EXPECT_TRUE(questions_.isEmpty());
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"800", "600"}));
}

TEST_F(FramePanelTest, NothingIsAskedWhileStartingOrAlreadyAsking) {
  Install("[Settings]\nManualSize=1\nManualWidth=1000\nManualHeight=700\n");
  Answer(QString("1"), QString("1"));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(questions_.isEmpty());  // setting the stored state runs no question
  state_.asking_manual_size = true;
  Panel()->SetManualFrameSize();
  EXPECT_TRUE(questions_.isEmpty());
}

TEST_F(FramePanelTest, ANonNumberInManualModeIsReportedAndChangesNothing) {
  Install("[Settings]\nManualSize=1\nManualWidth=800\nManualHeight=600\n");
  ASSERT_TRUE(Start());
  Panel()->edit1->setText("8o0");
  messages_.clear();
  Panel()->FillModels();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains("8o0"));
  EXPECT_EQ(Panel()->edits(), (FrameEdits{"8o0", "600"}));
}

}  // namespace
}  // namespace velmora
