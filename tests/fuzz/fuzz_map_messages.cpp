// Feeds arbitrary bytes to what the locator reads from outside: the address service's answer,
// the positions the map page reports (as the window's model takes them), the texts that go back
// into the page as script arguments, and the service addresses of the settings file.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/ini_file.h"
#include "gps/geocoder.h"
#include "gps/locator_model.h"
#include "gps/map_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  velmora::ParseGeocoderReply(bytes);

  const QString text = QString::fromUtf8(bytes);
  const qsizetype half = text.size() / 2;
  velmora::LocatorModel model;
  model.PositionPicked(text.left(half), text.mid(half));
  model.TypedPosition(text, text);

  // Whatever the text, the call carries it as exactly one string argument.
  const QString script = velmora::CodeAddressCall(velmora::AddressForSearch(text)).Script();
  const QByteArray args = "[" + script.mid(12, script.size() - 13).toUtf8() + "]";
  const QJsonDocument back = QJsonDocument::fromJson(args);
  if (!back.isArray() || back.array().size() != 1 ||
      back.array().at(0).toString() != velmora::AddressForSearch(text)) {
    std::abort();
  }

  velmora::ReadMapServices(velmora::IniFile(QStringLiteral("Velmora.ini"), bytes));
  velmora::TileOrigin(text);
  return 0;
}
