/*
 * Presents the machine's cameras through Qt Multimedia as a CaptureService. The constructor wires
 * a QVideoSink into the capture session and watches the device list. SelectDevice picks a
 * QCameraDevice, and Connect builds a QCamera with the requested format and starts it. Frames
 * reach TakeFrame on the sink's thread, are stored as RGB32 under frame_mutex_, and one queued
 * notice at a time emits newFrame on the object's thread, where CurrentFrame reads them. Camera
 * errors and unplugs go through Lost, which queues Disconnect and deviceLost so the camera is
 * never deleted inside its own signal.
 */
#include "video/qt_capture.h"

#include <QCamera>
#include <QCameraFormat>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "video/synthetic_capture.h"

namespace velmora {

QtCapture::QtCapture(QObject* parent) : CaptureService(parent) {
  // The device list is read once here; DeviceNames reports this snapshot, and SelectDevice reads
  // the list again before indexing it.
  inputs_ = QMediaDevices::videoInputs();
  session_.setVideoSink(&sink_);
  // The sink may report from the camera's own thread: the frame is converted there.
  connect(&sink_, &QVideoSink::videoFrameChanged, this, &QtCapture::TakeFrame,
          Qt::DirectConnection);
  connect(&devices_, &QMediaDevices::videoInputsChanged, this, [this] {
    // An unplug with no camera connected is ignored, and a device still present under the same id
    // leaves the stream running.
    if (!camera_) return;
    for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
      if (d.id() == device_.id()) return;
    }
    Lost(QStringLiteral("the camera was disconnected"));
  });
}

QtCapture::~QtCapture() {
  Disconnect();
  // No frame reaches a half-destroyed capture.
  disconnect(&sink_, nullptr, this, nullptr);
  session_.setVideoSink(nullptr);
}

void QtCapture::TakeFrame(const QVideoFrame& frame) {
  // running_ is atomic because this runs on the sink's thread; frames that arrive after Disconnect
  // are dropped.
  if (!running_) return;
  QImage image = frame.toImage();
  if (image.isNull()) return;
  image = image.convertToFormat(QImage::Format_RGB32);
  {
    const std::lock_guard lock(frame_mutex_);
    frame_ = std::move(image);
    // A notice is already queued and will read this newer frame, so no second one is posted.
    if (notice_posted_) return;
    notice_posted_ = true;
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        {
          const std::lock_guard lock(frame_mutex_);
          notice_posted_ = false;
        }
        // A notice queued before Disconnect emits nothing once the camera is gone.
        if (camera_) Q_EMIT newFrame();
      },
      Qt::QueuedConnection);
}

QImage QtCapture::CurrentFrame() const {
  const std::lock_guard lock(frame_mutex_);
  return frame_;
}

QStringList QtCapture::DeviceNames() const {
  QStringList names;
  for (const QCameraDevice& d : inputs_) names << d.description();
  return names;
}

bool QtCapture::SelectDevice(int index) {
  Disconnect();
  inputs_ = QMediaDevices::videoInputs();
  if (index < 0 || index >= inputs_.size()) {
    selected_ = -1;
    device_ = QCameraDevice();
    return false;
  }
  selected_ = index;
  device_ = inputs_[index];
  return true;
}

QList<VideoFormat> QtCapture::Formats() const {
  QList<VideoFormat> formats;
  for (const QCameraFormat& f : device_.videoFormats()) {
    QString name = QVideoFrameFormat::pixelFormatToString(f.pixelFormat());
    if (name.startsWith(QLatin1String("Format_"))) name = name.mid(7);
    formats << VideoFormat{name, f.resolution(), f.maxFrameRate()};
  }
  return formats;
}

bool QtCapture::Connect(QSize format_size) {
  error_.clear();
  if (camera_) return true;
  if (device_.isNull()) {
    error_ = QStringLiteral("no camera is selected");
    return false;
  }
  auto camera = std::make_unique<QCamera>(device_);
  const QList<QCameraFormat> formats = device_.videoFormats();
  for (const QCameraFormat& f : formats) {
    if (f.resolution() == format_size) {
      camera->setCameraFormat(f);
      break;
    }
  }
  // When no offered format has the requested size, the device's first format is used; a device
  // that offers none keeps the camera's default.
  if (camera->cameraFormat().isNull() && !formats.isEmpty()) camera->setCameraFormat(formats[0]);
  connect(camera.get(), &QCamera::errorOccurred, this,
          [this](QCamera::Error error, const QString& text) {
            if (error != QCamera::NoError)
              Lost(text.isEmpty() ? QStringLiteral("camera error") : text);
          });
  session_.setCamera(camera.get());
  // Set before start so that frames delivered as soon as the camera starts are not dropped by
  // TakeFrame.
  running_ = true;
  camera->start();
  // If start fails at once, the session is unwired and the local unique_ptr deletes the camera on
  // return, so camera_ stays null.
  if (camera->error() != QCamera::NoError) {
    running_ = false;
    error_ = camera->errorString();
    session_.setCamera(nullptr);
    return false;
  }
  camera_ = std::move(camera);
  return true;
}

void QtCapture::Disconnect() {
  running_ = false;
  if (!camera_) return;
  camera_->stop();
  session_.setCamera(nullptr);
  camera_.reset();
}

void QtCapture::Lost(const QString& reason) {
  if (!camera_) return;
  // Not from within the camera's own signal: the camera is deleted here.
  QMetaObject::invokeMethod(
      this,
      [this, reason] {
        // Checked again because a Disconnect can run between posting and this call, and several
        // losses can be queued.
        if (!camera_) return;
        Disconnect();
        Q_EMIT deviceLost(reason);
      },
      Qt::QueuedConnection);
}

std::unique_ptr<CaptureService> MakeCaptureService(bool with_synthetic, QObject* parent) {
  std::vector<std::unique_ptr<CaptureService>> services;
  services.push_back(std::make_unique<QtCapture>());
  if (with_synthetic) services.push_back(std::make_unique<SyntheticCapture>());
  return std::make_unique<CombinedCapture>(std::move(services), parent);
}

}  // namespace velmora
