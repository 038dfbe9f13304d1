#pragma once

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <memory>

#include "video/capture_service.h"

class QCamera;

namespace velmora {

// The cameras of this machine through Qt Multimedia: QCamera in a QMediaCaptureSession whose
// QVideoSink hands each frame over as a QImage on the window's thread.
class QtCapture : public CaptureService {
  Q_OBJECT

 public:
  explicit QtCapture(QObject* parent = nullptr);
  ~QtCapture() override;

  QStringList DeviceNames() const override;
  bool SelectDevice(int index) override;
  int SelectedDevice() const override { return selected_; }
  QList<VideoFormat> Formats() const override;
  bool Connect(QSize format_size) override;
  void Disconnect() override;
  bool Connected() const override { return camera_ != nullptr; }
  QImage CurrentFrame() const override { return frame_; }

 private:
  void Lost(const QString& reason);

  QMediaDevices devices_;
  QList<QCameraDevice> inputs_;  // as listed when DeviceNames was last asked, or at start
  int selected_ = -1;
  QCameraDevice device_;
  std::unique_ptr<QCamera> camera_;
  QMediaCaptureSession session_;
  QVideoSink sink_;
  QImage frame_;
};

}  // namespace velmora
