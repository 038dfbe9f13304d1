// Feeds arbitrary bytes to the frame catalogue reader, as a whole file and as one entry.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/frame_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  velmora::FrameCatalogue cat = velmora::LoadFrameCatalogue(velmora::IniFile(QString(), bytes));
  for (int i = 0; i < cat.make_names.size(); ++i) velmora::ModelsOfMake(cat, i);
  if (!cat.rows.empty()) {
    velmora::FillModels(cat, cat.rows.front().make, cat.rows.front().model, false, {}, true);
  }
  velmora::CatalogueRow row;
  velmora::SplitCatalogueEntry(QString::fromUtf8(bytes), &row);
  velmora::FrameSizeFromEdits({QString::fromUtf8(bytes), QStringLiteral("600")});
  return 0;
}
