// The Video page over the synthetic camera: activation, switching on and off, the live
// picture's height per format, mirror mode, snapshots, a camera that goes away, and a machine
// without a camera.
#include "video/ui/video_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/language_texts.h"
#include "video/synthetic_capture.h"

namespace velmora {
namespace {

class VideoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_.SetFrameRate(0);
    services_.video_panel = &panel_;
    services_.tell = [this](const QString& text) { told_ << text; };
  }
  template <class W>
  W* Control(VideoPage& page, const char* name) {
    W* w = page.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  SyntheticCapture camera_;
  LanguageTexts texts_ = LanguageTexts::FromContent(
      "[Headers]\n288=Video tonen\n289=Video stoppen\n356=Geen camera\n357=Gestopt: %1\n");
  QLabel panel_;
  QStringList told_;
  VideoPageServices services_;
};

TEST_F(VideoPageTest, ShowsTheCameraAtItsFormatsSizeAndTakesSnapshots) {
  VideoPage page(&camera_, texts_, services_);
  auto* show = Control<QPushButton>(page, "ShowVideoBtn");
  auto* view = Control<QLabel>(page, "VideoView");
  auto* formats = Control<QComboBox>(page, "FormatBox");
  auto* cameras = Control<QComboBox>(page, "CamBox");
  EXPECT_EQ(cameras->currentText(), "Camera");
  EXPECT_EQ(formats->currentText(), "Video formats");

  page.ActivateVideo();
  EXPECT_EQ(cameras->currentText(), SyntheticCapture::kDeviceName);
  EXPECT_EQ(formats->count(), 3);
  EXPECT_EQ(formats->itemText(0), "RGB32 640x480");

  show->click();
  EXPECT_TRUE(show->isChecked());
  EXPECT_EQ(show->text(), "Video stoppen");
  EXPECT_TRUE(panel_.text().endsWith("ON"));
  EXPECT_EQ(view->size(), QSize(321, 241));
  auto* label1 = Control<QLabel>(page, "Label1");
  EXPECT_EQ(label1->y(), view->geometry().bottom() + 1 + 12);
  camera_.DeliverFrame();
  ASSERT_FALSE(view->pixmap().isNull());

  QSignalSpy shots(&page, &VideoPage::snapshotTaken);
  Control<QPushButton>(page, "SnapshotBtn")->click();
  ASSERT_EQ(shots.count(), 1);
  auto shot = shots[0][0].value<VideoSession::Snapshot>();
  EXPECT_EQ(shot.kind, VideoSession::SnapshotKind::kLoad);
  EXPECT_EQ(shot.video_size, QSize(640, 480));
  page.session().SnapshotPlaced();

  // Another format while on: the video restarts at its size, the picture's height follows.
  formats->setCurrentIndex(2);
  EXPECT_TRUE(show->isChecked());
  EXPECT_EQ(view->size(), QSize(321, 181));
  Control<QCheckBox>(page, "FlipBox")->setChecked(true);
  camera_.DeliverFrame();
  Control<QPushButton>(page, "SnapshotBtn")->click();
  ASSERT_EQ(shots.count(), 2);
  shot = shots[1][0].value<VideoSession::Snapshot>();
  EXPECT_EQ(shot.kind, VideoSession::SnapshotKind::kLoad) << "a restart loads afresh";
  EXPECT_EQ(shot.picture.size(), QSize(1280, 720));
  EXPECT_GT(qBlue(shot.picture.pixel(3, 3)), 150) << "mirrored";

  show->click();
  EXPECT_FALSE(show->isChecked());
  EXPECT_EQ(show->text(), "Video tonen");
  EXPECT_TRUE(panel_.text().endsWith("OFF"));
  Control<QPushButton>(page, "SnapshotBtn")->click();
  EXPECT_EQ(shots.count(), 2) << "no snapshot while the video is off";

  // Choosing a format switches the video on with it; another camera switches it off.
  formats->setCurrentIndex(1);
  EXPECT_TRUE(show->isChecked());
  EXPECT_EQ(page.session().video_size(), QSize(320, 240));
  EXPECT_EQ(view->size(), QSize(321, 241));
  page.CamBoxChange(0);
  EXPECT_FALSE(show->isChecked());
  EXPECT_TRUE(panel_.text().endsWith("OFF"));
}

TEST_F(VideoPageTest, ACameraThatGoesAwaySwitchesOffAndSaysSo) {
  VideoPage page(&camera_, texts_, services_);
  page.ActivateVideo();
  auto* show = Control<QPushButton>(page, "ShowVideoBtn");
  show->click();
  ASSERT_TRUE(show->isChecked());
  camera_.Unplug();
  EXPECT_FALSE(show->isChecked());
  EXPECT_TRUE(panel_.text().endsWith("OFF"));
  ASSERT_EQ(told_.size(), 1);
  EXPECT_TRUE(told_[0].startsWith("Gestopt: ")) << told_[0].toStdString();
}

TEST_F(VideoPageTest, WithoutACameraThePageSaysSoAndTheButtonSpringsBack) {
  camera_.Unplug();
  VideoPage page(&camera_, texts_, services_);
  page.show();
  auto* show = Control<QPushButton>(page, "ShowVideoBtn");
  show->click();  // before activation
  EXPECT_FALSE(show->isChecked());
  page.ActivateVideo();
  EXPECT_TRUE(Control<QLabel>(page, "VideoNote")->isVisible());
  EXPECT_EQ(Control<QLabel>(page, "VideoNote")->text(), "Geen camera");
  EXPECT_EQ(Control<QComboBox>(page, "CamBox")->currentText(), "Camera");
  show->click();
  EXPECT_FALSE(show->isChecked());
  EXPECT_TRUE(panel_.text().endsWith("OFF"));
  QSignalSpy shots(&page, &VideoPage::snapshotTaken);
  Control<QPushButton>(page, "SnapshotBtn")->click();
  EXPECT_EQ(shots.count(), 0);
}

}  // namespace
}  // namespace velmora
