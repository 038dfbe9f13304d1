// The whole read path of a photo from its bytes: what the content is, its metadata (through the
// parser of that format only), and the facts the explorer shows from them.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "explorer/photo_info.h"
#include "gps/gps_data.h"
#include "imaging/formats.h"
#include "imaging/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const velmora::ContentFormat format =
      velmora::IdentifyContent(bytes.left(velmora::kContentSniffBytes), QStringLiteral("x.jpg"));
  const velmora::MetadataResult meta = velmora::ReadMetadataData(bytes);
  if (!format.IsPhoto() && meta.ok() && !bytes.isEmpty()) __builtin_trap();  // refused unread
  const velmora::PhotoMetadata& m = meta.metadata;
  velmora::ShootingDateFrom(m.date_time_original, m.date_time_digitized, m.date_time,
                            QStringLiteral("2020:01:01 00:00:00"));
  velmora::PositionOf(m);
  return 0;
}
