#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

namespace velmora {

// One way a camera can deliver its picture.
struct VideoFormat {
  QString name;           // the pixel format's name ("YUYV", "MJPEG", "RGB32")
  QSize size;             // pixels
  double frame_rate = 0;  // frames a second at most; 0 when the camera does not say
  bool operator==(const VideoFormat&) const = default;
};

// What the Video tab asks of a camera: the devices, their formats, a connection with a chosen
// format, frames while it runs. Every call and every signal is on the window's thread.
class CaptureService : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~CaptureService() override = default;

  // The names of the video input devices, in the order SelectDevice counts them.
  virtual QStringList DeviceNames() const = 0;
  // Makes device `index` the one the calls below concern; false when there is no such device.
  // A connected device is disconnected first.
  virtual bool SelectDevice(int index) = 0;
  virtual int SelectedDevice() const = 0;
  // The formats of the selected device (none before a device is selected).
  virtual QList<VideoFormat> Formats() const = 0;
  // Opens the selected device with the format of that size (the first format of that size, or
  // the device's first format when none has it) and starts its frames. False, with
  // `error()` saying why, when the device cannot be opened.
  virtual bool Connect(QSize format_size) = 0;
  virtual void Disconnect() = 0;
  virtual bool Connected() const = 0;
  // The newest frame, upright as the camera sends it; null before the first.
  virtual QImage CurrentFrame() const = 0;
  QString error() const { return error_; }

 Q_SIGNALS:
  // A frame arrived (CurrentFrame() has it).
  void newFrame();
  // The connected device went away or broke down mid-stream; it is disconnected.
  void deviceLost(const QString& reason);

 protected:
  QString error_;
};

// The cameras Qt Multimedia finds, followed by the synthetic test pattern when `with_synthetic`
// (set by VELMORA_FAKE_CAMERA=1 in the application).
std::unique_ptr<CaptureService> MakeCaptureService(bool with_synthetic, QObject* parent = nullptr);

// Several services shown as one device list: device i is the device of the service it falls
// in, counted after the devices of the services before it.
class CombinedCapture : public CaptureService {
  Q_OBJECT

 public:
  explicit CombinedCapture(std::vector<std::unique_ptr<CaptureService>> services,
                           QObject* parent = nullptr);

  QStringList DeviceNames() const override;
  bool SelectDevice(int index) override;
  int SelectedDevice() const override { return selected_; }
  QList<VideoFormat> Formats() const override;
  bool Connect(QSize format_size) override;
  void Disconnect() override;
  bool Connected() const override;
  QImage CurrentFrame() const override;

 private:
  CaptureService* Active() const;

  std::vector<std::unique_ptr<CaptureService>> services_;
  int selected_ = -1;
  int active_ = -1;  // the service of the selected device
};

}  // namespace velmora
