#pragma once

// Address look-ups for the locator, through a Nominatim service and within its usage policy: one
// request at a time and at most one a second, an identifying User-Agent, every answer kept so
// that the same address is asked once.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "gps/map_services.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace velmora {

struct GeocodeResult {
  bool found = false;
  double latitude = 0;
  double longitude = 0;
  QString place;  // the service's name for what it found, to be shown as plain text
  QString error;  // the look-up failed (network, service); empty for "not found"
};

// Reads a Nominatim answer (format jsonv2): the first result's position, parsed as strictly as
// a position from the map, and its display name. An empty list is "not found"; anything that is
// not such an answer is an error.
GeocodeResult ParseGeocoderReply(const QByteArray& json);

class Geocoder : public QObject {
  Q_OBJECT

 public:
  explicit Geocoder(MapServices services, QObject* parent = nullptr);
  ~Geocoder() override;

  // Looks `address` up; the answer comes through `answered`, from the cache at once or after the
  // request. While a request runs or the second since the last one has not passed, the newest
  // address waits and replaces one that was waiting.
  void Find(const QString& address);

  // Requests sent so far (for tests of the policy).
  int requests_sent() const { return requests_sent_; }

 Q_SIGNALS:
  void answered(const QString& address, const GeocodeResult& result);

 private:
  void SendNext();
  void Finished(QNetworkReply* reply, const QString& address);

  MapServices services_;
  QNetworkAccessManager* network_;
  QTimer* wait_;
  QElapsedTimer since_last_;
  QPointer<QNetworkReply> running_;
  QString waiting_;
  bool has_waiting_ = false;
  QHash<QString, GeocodeResult> cache_;
  int requests_sent_ = 0;
};

}  // namespace velmora
