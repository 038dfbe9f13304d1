// Feeds arbitrary bytes to the JPEG quality estimate: as they come, and behind a start-of-image
// marker so that most inputs reach the marker walk and the DQT reader.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "imaging/jpeg_quality.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QByteArray& input : {bytes, QByteArray("\xFF\xD8", 2) + bytes}) {
    const int quality = velmora::EstimateJpegQuality(input);
    if (quality < 0 || quality > 100) __builtin_trap();
  }
  return 0;
}
