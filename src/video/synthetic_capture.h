#pragma once

#include <QTimer>

#include "video/capture_service.h"

namespace velmora {

// A camera that needs no hardware: one device showing a moving test pattern (red at the left,
// blue at the right, a white bar that moves a little every frame), for tests and for machines
// without a camera. Frames come from a timer while connected, or one at a time from
// DeliverFrame().
class SyntheticCapture : public CaptureService {
  Q_OBJECT

 public:
  static constexpr const char* kDeviceName = "Test pattern (synthetic camera)";

  explicit SyntheticCapture(QObject* parent = nullptr);

  QStringList DeviceNames() const override;
  bool SelectDevice(int index) override;
  int SelectedDevice() const override { return selected_; }
  QList<VideoFormat> Formats() const override;
  bool Connect(QSize format_size) override;
  void Disconnect() override;
  bool Connected() const override { return connected_; }
  QImage CurrentFrame() const override { return frame_; }

  // Makes the next frame now (when connected).
  void DeliverFrame();
  // The camera goes away mid-stream, as a pulled cable does.
  void Unplug();
  // Frames a second while connected; 0 stops the timer (tests deliver frames themselves).
  void SetFrameRate(int per_second);

 private:
  QTimer timer_;
  int selected_ = -1;
  bool connected_ = false;
  bool unplugged_ = false;
  QSize size_;
  int count_ = 0;
  QImage frame_;
};

// The picture of frame `n` of the test pattern at `size`.
QImage TestPatternFrame(QSize size, int n);

}  // namespace velmora
