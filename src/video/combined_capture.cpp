#include "video/capture_service.h"

namespace velmora {

CombinedCapture::CombinedCapture(std::vector<std::unique_ptr<CaptureService>> services,
                                 QObject* parent)
    : CaptureService(parent), services_(std::move(services)) {
  for (size_t i = 0; i < services_.size(); ++i) {
    CaptureService* s = services_[i].get();
    s->setParent(nullptr);
    // Only the service of the selected device speaks for the whole.
    connect(s, &CaptureService::newFrame, this, [this, i] {
      if (active_ == static_cast<int>(i)) Q_EMIT newFrame();
    });
    connect(s, &CaptureService::deviceLost, this, [this, i](const QString& reason) {
      if (active_ == static_cast<int>(i)) Q_EMIT deviceLost(reason);
    });
  }
}

QStringList CombinedCapture::DeviceNames() const {
  QStringList names;
  for (const auto& s : services_) names << s->DeviceNames();
  return names;
}

bool CombinedCapture::SelectDevice(int index) {
  if (CaptureService* a = Active()) a->Disconnect();
  selected_ = active_ = -1;
  int first = 0;
  for (size_t i = 0; i < services_.size(); ++i) {
    const int count = static_cast<int>(services_[i]->DeviceNames().size());
    if (index >= first && index < first + count) {
      if (!services_[i]->SelectDevice(index - first)) return false;
      selected_ = index;
      active_ = static_cast<int>(i);
      return true;
    }
    first += count;
  }
  return false;
}

CaptureService* CombinedCapture::Active() const {
  return active_ >= 0 ? services_[static_cast<size_t>(active_)].get() : nullptr;
}

QList<VideoFormat> CombinedCapture::Formats() const {
  const CaptureService* a = Active();
  return a ? a->Formats() : QList<VideoFormat>();
}

bool CombinedCapture::Connect(QSize format_size) {
  error_.clear();
  CaptureService* a = Active();
  if (!a) {
    error_ = QStringLiteral("no camera is selected");
    return false;
  }
  const bool ok = a->Connect(format_size);
  if (!ok) error_ = a->error();
  return ok;
}

void CombinedCapture::Disconnect() {
  if (CaptureService* a = Active()) a->Disconnect();
}

bool CombinedCapture::Connected() const {
  const CaptureService* a = Active();
  return a && a->Connected();
}

QImage CombinedCapture::CurrentFrame() const {
  const CaptureService* a = Active();
  return a ? a->CurrentFrame() : QImage();
}

}  // namespace velmora
