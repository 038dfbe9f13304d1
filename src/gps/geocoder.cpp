/*
 * Turns free-text addresses into positions through GET requests to the configured geocoding
 * service, one at a time and at least a second apart, and parses the jsonv2 answer. Find keeps at
 * most one waiting address, a newer one replacing it, and calls SendNext, which waits on the
 * timer, answers from the cache or sends a request. Finished emits the result and calls SendNext
 * again, so a waiting address follows. Parsed answers without an error, "not found" included, are
 * cached by simplified address.
 */
#include "gps/geocoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "gps/gps_data.h"

namespace velmora {

namespace {

constexpr int kMinimumSpacingMs = 1000;         // the service's limit: one request a second
constexpr int kTimeoutMs = 20000;               // a look-up that hangs is reported, not waited for
constexpr qint64 kMaximumReplyBytes = 1 << 20;  // one result is a few hundred bytes

}  // namespace

GeocodeResult ParseGeocoderReply(const QByteArray& json) {
  GeocodeResult result;
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
  // Invalid JSON and a JSON object both count as errors.
  if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
    result.error = QStringLiteral("the address service gave an answer that is not a list");
    return result;
  }
  const QJsonArray list = doc.array();
  // found stays false and error empty, which callers read as "not found".
  if (list.isEmpty()) return result;  // not found
  const QJsonObject first = list.first().toObject();
  // Nominatim writes coordinates as texts; a number is taken too.
  auto text = [](const QJsonValue& v) {
    // A number is written with nine decimals, so the same strict decimal parser takes it: 48.5
    // becomes "48.500000000".
    return v.isDouble() ? QString::number(v.toDouble(), 'f', 9) : v.toString();
  };
  float lat = 0, lon = 0;
  // The float parses only check the texts' form and range; the values kept are read again as
  // doubles to keep their precision.
  if (!ParseLatitude(text(first.value(QLatin1String("lat"))), &lat) ||
      !ParseLongitude(text(first.value(QLatin1String("lon"))), &lon)) {
    result.error = QStringLiteral("the address service gave no valid position");
    return result;
  }
  result.found = true;
  result.latitude = text(first.value(QLatin1String("lat"))).toDouble();
  result.longitude = text(first.value(QLatin1String("lon"))).toDouble();
  // The display name is cut to 500 characters.
  result.place = first.value(QLatin1String("display_name")).toString().left(500);
  return result;
}

Geocoder::Geocoder(MapServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      network_(new QNetworkAccessManager(this)),
      wait_(new QTimer(this)) {
  wait_->setSingleShot(true);
  // The single-shot timer calls SendNext once the spacing has passed.
  connect(wait_, &QTimer::timeout, this, &Geocoder::SendNext);
}

Geocoder::~Geocoder() {
  if (running_) running_->abort();
}

void Geocoder::Find(const QString& address) {
  // Simplified, so "  Main   St" and "Main St" share a cache entry. Empty text is ignored and
  // emits nothing. A cache hit answers at once, with the address as it was given.
  const QString key = address.simplified();
  if (key.isEmpty()) return;
  if (auto it = cache_.constFind(key); it != cache_.constEnd()) {
    Q_EMIT answered(address, *it);
    return;
  }
  // Replaces an address already waiting.
  waiting_ = address;
  has_waiting_ = true;
  SendNext();
}

void Geocoder::SendNext() {
  // Nothing waiting, or a reply still running; Finished calls this again.
  if (!has_waiting_ || running_) return;
  if (since_last_.isValid() && since_last_.elapsed() < kMinimumSpacingMs) {
    // The rest of the second: 300 ms since the last request gives a 700 ms wait.
    wait_->start(static_cast<int>(kMinimumSpacingMs - since_last_.elapsed()));
    return;
  }
  const QString address = waiting_;
  has_waiting_ = false;
  // An address answered while this one waited (asked twice) needs no request.
  if (auto it = cache_.constFind(address.simplified()); it != cache_.constEnd()) {
    Q_EMIT answered(address, *it);
    return;
  }
  // A URL refused by AllowedServiceUrl is answered with an error, and no request is made.
  if (!AllowedServiceUrl(services_.geocoder)) {
    GeocodeResult refused;
    refused.error = QStringLiteral("the address service %1 is not an https address")
                        .arg(services_.geocoder.toString());
    Q_EMIT answered(address, refused);
    return;
  }
  QUrl url = services_.geocoder;
  // Every byte of the address but the unreserved ones is percent-encoded ("+", "&" and "#" too),
  // so that the service reads exactly the text typed.
  url.setQuery(QStringLiteral("q=%1&format=jsonv2&limit=1")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(address))),
               QUrl::StrictMode);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, services_.user_agent);
  request.setRawHeader("Accept-Language", "en");
  request.setTransferTimeout(kTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // Started before sending, so the spacing counts from the send.
  since_last_.start();
  ++requests_sent_;
  QNetworkReply* reply = network_->get(request);
  running_ = reply;
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    // A reply past 1 MiB is aborted, which ends it through finished with an error.
    if (received > kMaximumReplyBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, address] { Finished(reply, address); });
}

void Geocoder::Finished(QNetworkReply* reply, const QString& address) {
  // deleteLater, because this runs inside the reply's own signal.
  reply->deleteLater();
  running_ = nullptr;
  GeocodeResult result;
  if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else {
    // At most kMaximumReplyBytes are read.
    result = ParseGeocoderReply(reply->read(kMaximumReplyBytes));
    // Only real answers are kept: a failure may pass.
    if (result.error.isEmpty()) cache_.insert(address.simplified(), result);
  }
  Q_EMIT answered(address, result);
  // After the answer, so a waiting address goes out next.
  SendNext();
}

}  // namespace velmora
