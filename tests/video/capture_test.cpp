// The camera layer the Video tab stands on: format captions, the live picture's height, the
// synthetic camera, several services as one device list, and a machine without cameras.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "video/capture_service.h"
#include "video/qt_capture.h"
#include "video/synthetic_capture.h"
#include "video/video_formats.h"
#include "video/video_session.h"

namespace velmora {
namespace {

TEST(VideoFormatsTest, CaptionsNameEachFormatOnceWithItsSize) {
  const QList<VideoFormat> offered = {
      {"YUYV", {640, 480}, 30},   {"YUYV", {640, 480}, 30},    // the same twice: shown once
      {"MJPEG", {1280, 720}, 30}, {"MJPEG", {1280, 720}, 15},  // told apart by their rate
      {"", {320, 240}, 0},        {"NV12", {0, 0}, 30}};       // no name; no size: left out
  const FormatChoices choices = ListFormatChoices(offered);
  EXPECT_EQ(choices.captions, QStringList({"YUYV 640x480", "MJPEG 30 fps 1280x720",
                                           "MJPEG 15 fps 1280x720", "Video 320x240"}));
  ASSERT_EQ(choices.formats.size(), 4);
  EXPECT_EQ(choices.formats[2].frame_rate, 15);
}

TEST(VideoFormatsTest, TheLivePictureKeepsTheFormatsShape) {
  const std::tuple<int, QSize, int> cases[] = {
      {321, {640, 480}, 241},   // 240.75
      {321, {1280, 720}, 181},  // 180.5625
      {320, {640, 480}, 240},
      {321, {0, 0}, 321},  // no format yet
  };
  for (const auto& [width, format, height] : cases) {
    EXPECT_EQ(VideoViewHeight(width, format), height) << format.width() << "x" << format.height();
  }
}

TEST(SyntheticCaptureTest, DeliversFramesOfTheChosenSizeUntilUnplugged) {
  SyntheticCapture camera;
  camera.SetFrameRate(0);
  EXPECT_EQ(camera.DeviceNames(), QStringList{SyntheticCapture::kDeviceName});
  EXPECT_FALSE(camera.Connect({640, 480})) << "no device selected yet";
  EXPECT_TRUE(camera.Formats().isEmpty());
  ASSERT_TRUE(camera.SelectDevice(0));
  ASSERT_TRUE(camera.Connect({320, 240}));
  QSignalSpy frames(&camera, &CaptureService::newFrame);
  camera.DeliverFrame();
  camera.DeliverFrame();
  EXPECT_EQ(frames.count(), 2);
  const QImage frame = camera.CurrentFrame();
  EXPECT_EQ(frame.size(), QSize(320, 240));
  // Red at the left, blue at the right; mirrored, the other way round.
  EXPECT_GT(qRed(frame.pixel(5, 120)), 150);
  EXPECT_GT(qBlue(frame.pixel(314, 120)), 150);
  const QImage mirrored = MirrorFrame(frame);
  EXPECT_GT(qBlue(mirrored.pixel(5, 120)), 150);
  EXPECT_GT(qRed(mirrored.pixel(314, 120)), 150);

  QSignalSpy lost(&camera, &CaptureService::deviceLost);
  camera.Unplug();
  EXPECT_EQ(lost.count(), 1);
  EXPECT_FALSE(camera.Connected());
  EXPECT_TRUE(camera.DeviceNames().isEmpty());
  camera.DeliverFrame();
  EXPECT_EQ(frames.count(), 2);
}

TEST(SyntheticCaptureTest, FramesArriveByThemselvesWhileConnected) {
  SyntheticCapture camera;
  ASSERT_TRUE(camera.SelectDevice(0));
  ASSERT_TRUE(camera.Connect({640, 480}));
  QSignalSpy frames(&camera, &CaptureService::newFrame);
  EXPECT_TRUE(frames.wait(2000));
  camera.Disconnect();
  const int count = static_cast<int>(frames.count());
  EXPECT_FALSE(frames.wait(300)) << "frames after disconnecting";
  EXPECT_EQ(frames.count(), count);
}

// Two services as one list: device 1 is the second service's first device, and only the
// selected device's frames and losses reach the listener.
TEST(CombinedCaptureTest, CountsDevicesAcrossServicesAndSpeaksForTheSelectedOne) {
  std::vector<std::unique_ptr<CaptureService>> services;
  auto first = std::make_unique<SyntheticCapture>();
  auto second = std::make_unique<SyntheticCapture>();
  SyntheticCapture* a = first.get();
  SyntheticCapture* b = second.get();
  a->SetFrameRate(0);
  b->SetFrameRate(0);
  services.push_back(std::move(first));
  services.push_back(std::move(second));
  CombinedCapture combined(std::move(services));
  EXPECT_EQ(combined.DeviceNames().size(), 2);
  EXPECT_FALSE(combined.SelectDevice(2));
  EXPECT_EQ(combined.SelectedDevice(), -1);
  ASSERT_TRUE(combined.SelectDevice(1));
  EXPECT_EQ(combined.Formats().size(), 3);
  ASSERT_TRUE(combined.Connect({1280, 720}));
  EXPECT_TRUE(b->Connected());
  EXPECT_FALSE(a->Connected());

  QSignalSpy frames(&combined, &CaptureService::newFrame);
  QSignalSpy lost(&combined, &CaptureService::deviceLost);
  b->DeliverFrame();
  EXPECT_EQ(frames.count(), 1);
  EXPECT_EQ(combined.CurrentFrame().size(), QSize(1280, 720));
  a->SelectDevice(0);
  a->Connect({640, 480});
  a->DeliverFrame();  // not the selected device
  EXPECT_EQ(frames.count(), 1);

  // Choosing another device disconnects the one before.
  ASSERT_TRUE(combined.SelectDevice(0));
  EXPECT_FALSE(b->Connected());
  ASSERT_TRUE(combined.Connect({640, 480}));
  a->Unplug();
  EXPECT_EQ(lost.count(), 1);
  EXPECT_FALSE(combined.Connected());
}

// On a machine without a camera everything answers "nothing" and nothing breaks.
TEST(QtCaptureTest, WithoutCamerasNothingConnects) {
  QtCapture camera;
  if (!camera.DeviceNames().isEmpty()) GTEST_SKIP() << "this machine has a camera";
  EXPECT_FALSE(camera.SelectDevice(0));
  EXPECT_TRUE(camera.Formats().isEmpty());
  EXPECT_FALSE(camera.Connect({640, 480}));
  EXPECT_FALSE(camera.error().isEmpty());
  EXPECT_TRUE(camera.CurrentFrame().isNull());

  const std::unique_ptr<CaptureService> with_pattern = MakeCaptureService(true);
  EXPECT_EQ(with_pattern->DeviceNames(), QStringList{SyntheticCapture::kDeviceName});
  EXPECT_TRUE(MakeCaptureService(false)->DeviceNames().isEmpty());
}

// The Video tab's session over the synthetic camera: switching on and off, formats, mirror
// mode and which snapshot loads a new fun frame and which replaces the photo.
TEST(VideoSessionTest, SwitchesFormatsMirrorsAndTellsLoadFromReplace) {
  SyntheticCapture camera;
  camera.SetFrameRate(0);
  VideoSession video(&camera);
  using Kind = VideoSession::SnapshotKind;
  EXPECT_FALSE(video.SetVideoOn(true)) << "not activated: no camera yet";
  ASSERT_TRUE(video.Activate());
  EXPECT_EQ(video.cameras(), QStringList{SyntheticCapture::kDeviceName});
  EXPECT_EQ(video.format_captions(),
            QStringList({"RGB32 640x480", "RGB32 320x240", "RGB32 1280x720"}));
  EXPECT_TRUE(video.video_size().isEmpty());

  ASSERT_TRUE(video.SetVideoOn(true));
  EXPECT_EQ(video.view_height(), 241);
  EXPECT_EQ(video.TakeSnapshot().kind, Kind::kNone) << "no frame yet";
  camera.DeliverFrame();
  EXPECT_EQ(video.picture().size(), QSize(640, 480));
  EXPECT_GT(qRed(video.picture().pixel(5, 10)), 150);
  EXPECT_EQ(video.TakeSnapshot().kind, Kind::kLoad);
  video.SnapshotPlaced();
  EXPECT_EQ(video.TakeSnapshot().kind, Kind::kReplace);
  video.OtherPictureLoaded();  // a photo loaded from the explorer in between
  EXPECT_EQ(video.TakeSnapshot().kind, Kind::kLoad);
  video.SnapshotPlaced();

  // Another format restarts the video at its size; a restart loads the next snapshot afresh.
  video.SelectFormat(2);
  EXPECT_TRUE(video.video_on());
  EXPECT_EQ(video.video_size(), QSize(1280, 720));
  EXPECT_EQ(video.view_height(), 181);
  video.SetMirror(true);
  camera.DeliverFrame();
  const VideoSession::Snapshot shot = video.TakeSnapshot();
  EXPECT_EQ(shot.kind, Kind::kLoad);
  EXPECT_EQ(shot.picture.size(), QSize(1280, 720));
  EXPECT_GT(qBlue(shot.picture.pixel(5, 10)), 150) << "mirrored: blue at the left";

  // Another camera switches the video off.
  video.SelectCamera(0);
  EXPECT_FALSE(video.video_on());
  EXPECT_EQ(video.TakeSnapshot().kind, Kind::kNone);
}

TEST(VideoSessionTest, ACameraThatGoesAwaySwitchesTheVideoOff) {
  SyntheticCapture camera;
  camera.SetFrameRate(0);
  VideoSession video(&camera);
  ASSERT_TRUE(video.Activate());
  ASSERT_TRUE(video.SetVideoOn(true));
  QSignalSpy lost(&video, &VideoSession::videoLost);
  camera.Unplug();
  ASSERT_EQ(lost.count(), 1);
  EXPECT_FALSE(lost[0][0].toString().isEmpty());
  EXPECT_FALSE(video.video_on());
  EXPECT_FALSE(video.SetVideoOn(true));
  EXPECT_FALSE(video.error().isEmpty());
  EXPECT_FALSE(video.Activate()) << "no camera left";
}

}  // namespace
}  // namespace velmora
