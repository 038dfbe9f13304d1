// Feeds arbitrary bytes to the INI reader and exercises every read and an in-memory write.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/ini_file.h"
#include "core/language_texts.h"
#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  velmora::IniFile ini(QString(), bytes);
  velmora::LoadSettings(ini, QStringLiteral("/"));
  for (const QString& key : ini.ReadSection(QStringLiteral("Settings"))) {
    ini.ReadString(QStringLiteral("Settings"), key, QString());
  }
  velmora::LanguageTexts::FromContent(bytes);
  ini.Content();
  return 0;
}
