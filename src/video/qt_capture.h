#pragma once

#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <atomic>
#include <memory>
#include <mutex>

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
  QImage CurrentFrame() const override;

 private:
  void Lost(const QString& reason);
  // On the sink's thread: the frame becomes the newest; one notice at a time is posted to the
  // window's thread, so frames never pile up behind a busy window (the newest wins).
  void TakeFrame(const QVideoFrame& frame);

  QMediaDevices devices_;
  QList<QCameraDevice> inputs_;  // as listed when DeviceNames was last asked, or at start
  int selected_ = -1;
  QCameraDevice device_;
  std::unique_ptr<QCamera> camera_;
  QMediaCaptureSession session_;
  QVideoSink sink_;
  mutable std::mutex frame_mutex_;
  QImage frame_;                // the newest frame, guarded by frame_mutex_
  bool notice_posted_ = false;  // guarded by frame_mutex_
  std::atomic<bool> running_{false};
};

}  // namespace velmora
