// The whole read path of a photo from its bytes: what the content is, its metadata (through the
// parser of that format only), the facts the explorer shows from them, and a JPEG's pixels.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "explorer/photo_info.h"
#include "explorer/shooting_date.h"
#include "gps/gps_data.h"
#include "imaging/codec.h"
#include "imaging/formats.h"
#include "imaging/metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const velmora::ContentFormat format =
      velmora::IdentifyContent(bytes.left(velmora::kContentSniffBytes), QStringLiteral("x.jpg"));
  const velmora::MetadataResult meta = velmora::ReadMetadataData(bytes);
  if (!format.IsPhoto() && meta.ok() && !bytes.isEmpty()) __builtin_trap();  // refused unread
  const velmora::PhotoMetadata& m = meta.metadata;
  velmora::ChooseShootingDate(m, QStringLiteral("IMG_20210315_143012.jpg"),
                              QStringLiteral("2020:01:01 00:00:00"),
                              velmora::DateSources::kExifXmpName);
  velmora::PositionOf(m);
  if (format.kind == velmora::ContentKind::kJpeg) {
    // The pixels too: the header, the EXIF Orientation and a scaled decode.
    velmora::DecodeOptions options;
    options.max_pixels = 4'000'000;
    options.target = QSize(64, 48);
    velmora::DecodeImageData(bytes, options);
  }
  return 0;
}
