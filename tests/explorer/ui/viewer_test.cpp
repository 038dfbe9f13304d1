#include "explorer/ui/viewer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/app_state.h"
#include "fixtures/photo_fixtures.h"

namespace velmora {
namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      photos_ << test::MakePhoto(dir_.filePath(QStringLiteral("p%1.jpg").arg(i)),
                                 {64 + 16 * i, 48});
    }
    state_.selection.SetLastIndex(2);
    viewer_ = std::make_unique<Viewer>(state_, [this](int i) { return photos_.value(i); });
    // A fixed photo area, so that the fit scale is known.
    viewer_->viewer32->setFixedSize(530, 469);
  }

  QTemporaryDir dir_;
  QStringList photos_;
  AppState state_;
  std::unique_ptr<Viewer> viewer_;
};

TEST_F(ViewerTest, OpensAtTheFitScaleBroughtToWholePercent) {
  QImage big(4000, 3000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  const QString path = dir_.filePath("big.jpg");
  ASSERT_TRUE(big.save(path, nullptr, 50));
  state_.main_caption = "Velmora";
  state_.selection.SetCurrent(1);

  QSignalSpy shown(viewer_.get(), &Viewer::pictureShown);
  viewer_->Open(path);
  EXPECT_TRUE(viewer_->isVisible());
  EXPECT_EQ(viewer_->windowTitle(), "Velmora Viewer - big.jpg");
  EXPECT_NEAR(viewer_->fit_scale(), 0.1259, 5e-5);
  EXPECT_EQ(viewer_->viewer_bar->minimum(), 3);
  EXPECT_EQ(viewer_->viewer_bar->maximum(), 200);
  EXPECT_EQ(viewer_->viewer_bar->value(), 13);
  EXPECT_FLOAT_EQ(viewer_->scale(), 0.13f);  // the bar's change brings it to whole percent
  EXPECT_EQ(viewer_->up_down->position(), 1);
  EXPECT_EQ(viewer_->exif_list->count(), 36);
  ASSERT_TRUE(shown.wait(20000));
  EXPECT_TRUE(viewer_->picture_ready());

  const struct {
    QToolButton* button;
    int bar;
    float scale;
  } clicks[] = {{viewer_->actual_button, 100, 1.0f},
                {viewer_->max_button, 200, 2.0f},
                {viewer_->fit_button, 13, 0.13f}};
  for (const auto& c : clicks) {
    c.button->click();
    EXPECT_EQ(viewer_->viewer_bar->value(), c.bar);
    EXPECT_FLOAT_EQ(viewer_->scale(), c.scale);
  }
  viewer_->viewer_bar->setValue(50);
  EXPECT_FLOAT_EQ(viewer_->scale(), 0.5f);
  // Fit on a bar already at the fit position: the bar does not move, the exact fit stays.
  viewer_->fit_button->click();
  EXPECT_FLOAT_EQ(viewer_->scale(), 0.13f);
  viewer_->fit_button->click();
  EXPECT_NEAR(viewer_->scale(), 0.1259, 5e-5);
}

TEST_F(ViewerTest, StepsThroughThePhotoListWithWrapAround) {
  state_.selection.SetCurrent(2);
  viewer_->Open(photos_[2]);
  // The stepper from the last photo goes to the first, and back.
  viewer_->up_down->up_button->click();
  EXPECT_EQ(state_.selection.current(), 0);
  EXPECT_EQ(viewer_->file(), photos_[0]);
  viewer_->up_down->down_button->click();
  EXPECT_EQ(state_.selection.current(), 2);
  EXPECT_EQ(viewer_->file(), photos_[2]);

  const struct {
    Qt::Key key;
    int photo;
  } keys[] = {{Qt::Key_Right, 0},
              {Qt::Key_Up, 1},
              {Qt::Key_Left, 0},
              {Qt::Key_Down, 2},
              {Qt::Key_Space, 2}};
  for (const auto& k : keys) {
    QTest::keyClick(viewer_->exif_list, k.key);  // the window sees keys before its controls
    EXPECT_EQ(state_.selection.current(), k.photo) << k.key;
    EXPECT_EQ(viewer_->file(), photos_[k.photo]);
    EXPECT_EQ(viewer_->up_down->position(), k.photo);
  }
  QTest::keyClick(viewer_.get(), Qt::Key_Escape);
  EXPECT_FALSE(viewer_->isVisible());
  EXPECT_EQ(state_.selection.current(), 2);
}

}  // namespace
}  // namespace velmora
