/*
 * Simulates one camera without hardware. While connected, a QTimer calls DeliverFrame at the set
 * rate; each call paints the next test-pattern frame into frame_ and emits newFrame. Unplug takes
 * the device away, so DeviceNames goes empty and SelectDevice and Connect fail, and it emits
 * deviceLost if frames were flowing.
 */
#include "video/synthetic_capture.h"

#include <QPainter>

namespace velmora {

QImage TestPatternFrame(QSize size, int n) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  const int third = size.width() / 3;
  p.fillRect(0, 0, third, size.height(), QColor(200, 30, 30));
  p.fillRect(third, 0, size.width() - 2 * third, size.height(), QColor(40, 160, 60));
  p.fillRect(size.width() - third, 0, third, size.height(), QColor(30, 60, 200));
  const int bar = std::max(2, size.width() / 40);
  // The bar moves one bar width per frame and wraps before the right edge: at 640 wide the bar is
  // 16, so frame 40 starts at 640 % 624 = 16. The max(1, ...) keeps the modulus nonzero when the
  // image is no wider than the bar.
  p.fillRect((n * bar) % std::max(1, size.width() - bar), 0, bar, size.height(), Qt::white);
  return image;
}

SyntheticCapture::SyntheticCapture(QObject* parent) : CaptureService(parent) {
  SetFrameRate(15);
  connect(&timer_, &QTimer::timeout, this, &SyntheticCapture::DeliverFrame);
}

QStringList SyntheticCapture::DeviceNames() const {
  return unplugged_ ? QStringList() : QStringList{QString::fromLatin1(kDeviceName)};
}

bool SyntheticCapture::SelectDevice(int index) {
  Disconnect();
  if (index != 0 || unplugged_) {
    selected_ = -1;
    return false;
  }
  selected_ = 0;
  return true;
}

QList<VideoFormat> SyntheticCapture::Formats() const {
  if (selected_ != 0) return {};
  return {{QStringLiteral("RGB32"), QSize(640, 480), 15},
          {QStringLiteral("RGB32"), QSize(320, 240), 15},
          {QStringLiteral("RGB32"), QSize(1280, 720), 15}};
}

bool SyntheticCapture::Connect(QSize format_size) {
  error_.clear();
  if (selected_ != 0 || unplugged_) {
    error_ = QStringLiteral("no camera is selected");
    return false;
  }
  if (connected_) return true;
  const QList<VideoFormat> formats = Formats();
  // Starts with the first listed size, 640x480, and takes format_size only if it is listed; any
  // other size gets 640x480.
  size_ = formats.front().size;
  for (const VideoFormat& f : formats) {
    if (f.size == format_size) size_ = f.size;
  }
  connected_ = true;
  count_ = 0;
  // An interval of 0 means the frame rate was set to 0: no timer runs, and frames come only from
  // DeliverFrame.
  if (timer_.interval() > 0) timer_.start();
  return true;
}

void SyntheticCapture::Disconnect() {
  timer_.stop();
  connected_ = false;
}

void SyntheticCapture::DeliverFrame() {
  if (!connected_) return;
  frame_ = TestPatternFrame(size_, count_++);
  Q_EMIT newFrame();
}

void SyntheticCapture::Unplug() {
  unplugged_ = true;
  const bool was_connected = connected_;
  Disconnect();
  selected_ = -1;
  if (was_connected) Q_EMIT deviceLost(QStringLiteral("the camera was disconnected"));
}

void SyntheticCapture::SetFrameRate(int per_second) {
  if (per_second <= 0) {
    timer_.stop();
    timer_.setInterval(0);
    return;
  }
  // Integer division: 15 per second gives 66 ms.
  timer_.setInterval(1000 / per_second);
  if (connected_) timer_.start();
}

}  // namespace velmora
