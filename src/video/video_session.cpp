/*
 * Keeps the Video tab's state over a CaptureService. Activate and SelectCamera fill the camera and
 * format lists through ListFormats, and SetVideoOn connects or disconnects the service at the
 * chosen format's size. The service's newFrame drives TakeFrame, which copies the current frame
 * into picture_. A lost device turns on_ off and raises videoLost only if the video was on.
 */
#include "video/video_session.h"

namespace velmora {

VideoSession::VideoSession(CaptureService* service, QObject* parent)
    : QObject(parent), service_(service) {
  connect(service_, &CaptureService::newFrame, this, &VideoSession::TakeFrame);
  connect(service_, &CaptureService::deviceLost, this, [this](const QString& reason) {
    if (!on_) return;
    on_ = false;
    Q_EMIT videoLost(reason);
  });
}

bool VideoSession::Activate() {
  SetVideoOn(false);
  cameras_ = service_->DeviceNames();
  camera_ = cameras_.isEmpty() ? -1 : 0;
  ListFormats();
  return camera_ >= 0;
}

void VideoSession::ListFormats() {
  formats_ = {};
  format_ = -1;
  // A SelectDevice failure leaves no formats and format_ at -1, so SetVideoOn later reports that
  // there is no camera.
  if (camera_ < 0 || !service_->SelectDevice(camera_)) return;
  formats_ = ListFormatChoices(service_->Formats());
  format_ = formats_.formats.isEmpty() ? -1 : 0;
}

void VideoSession::SelectCamera(int index) {
  SetVideoOn(false);
  // An index outside the list selects no camera instead of being clamped.
  camera_ = index >= 0 && index < cameras_.size() ? index : -1;
  ListFormats();
}

void VideoSession::SelectFormat(int index) {
  if (index < 0 || index >= formats_.formats.size()) return;
  format_ = index;
  if (on_) {
    SetVideoOn(false);
    SetVideoOn(true);
  }
}

bool VideoSession::SetVideoOn(bool on) {
  error_.clear();
  if (!on) {
    service_->Disconnect();
    on_ = false;
    return false;
  }
  if (on_) return true;
  if (camera_ < 0 || format_ < 0) {
    error_ = QStringLiteral("no camera");
    return false;
  }
  const QSize size = formats_.formats[format_].size;
  // Selects the device again only when the service's selection differs from camera_; failure means
  // that device is no longer offered.
  if (service_->SelectedDevice() != camera_ && !service_->SelectDevice(camera_)) {
    error_ = QStringLiteral("the camera is gone");
    return false;
  }
  if (!service_->Connect(size)) {
    error_ = service_->error();
    return false;
  }
  video_size_ = size;
  picture_ = QImage();
  on_ = true;
  // Each switch-on starts afresh: the next snapshot is loaded as a new fun frame.
  snapshot_in_editor_ = false;
  return true;
}

void VideoSession::TakeFrame() {
  if (!on_) return;
  const QImage frame = service_->CurrentFrame();
  if (frame.isNull()) return;
  picture_ = mirror_ ? MirrorFrame(frame) : frame;
  Q_EMIT pictureChanged();
}

VideoSession::Snapshot VideoSession::TakeSnapshot() const {
  Snapshot s;
  if (!on_ || picture_.isNull()) return s;
  s.kind = snapshot_in_editor_ ? SnapshotKind::kReplace : SnapshotKind::kLoad;
  s.picture = picture_;
  s.video_size = video_size_;
  return s;
}

}  // namespace velmora
