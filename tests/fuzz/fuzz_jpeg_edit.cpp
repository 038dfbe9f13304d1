// Feeds arbitrary bytes to the in-place JPEG editors as they work in memory (GPS tags, a lossless
// turn) and reads the result back, as every in-place change does before it replaces a photo.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "imaging/lossless.h"
#include "imaging/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArray gps = bytes;
  velmora::GpsTags tags;
  tags.latitude_ref = QStringLiteral("N");
  tags.latitude = {52, 22, 37.87};
  tags.longitude_ref = QStringLiteral("E");
  tags.longitude = {4, 54, 12.6};
  QString error;
  if (velmora::ApplyGps(&gps, tags, &error)) velmora::ReadMetadataData(gps);
  QByteArray turned = bytes;
  if (velmora::LosslessRotateJpegData(&turned, 90).ok) velmora::ReadMetadataData(turned);
  return 0;
}
