#include "app/web_update.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include "app/update_signature.h"

namespace velmora {

bool UpdateSourceConfigured(const WebUpdateConfig& config) {
  if (config.page_url.isEmpty()) return false;
  const QString host = config.page_url.host().toLower();
  for (const char* reserved : {"example.com", "example.net", "example.org"}) {
    const QString name = QString::fromLatin1(reserved);
    if (host == name || host.endsWith(QLatin1Char('.') + name)) return false;
  }
  for (const char* reserved : {"example", "invalid"}) {
    const QString name = QString::fromLatin1(reserved);
    if (host == name || host.endsWith(QLatin1Char('.') + name)) return false;
  }
  return true;
}

WebUpdate::WebUpdate(WebUpdateConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), network_(new QNetworkAccessManager(this)) {
  // No cookies, no cache: the update check carries nothing from one request to the next.
  network_->setCookieJar(nullptr);
}

WebUpdate::~WebUpdate() { Cancel(); }

void WebUpdate::Cancel() {
  pending_target_.clear();
  stage_ = Stage::kIdle;
  if (reply_) {
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
  }
}

QNetworkReply* WebUpdate::Get(const QUrl& url) {
  QNetworkRequest request(url);
  request.setSslConfiguration(config_.ssl);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(config_.transfer_timeout_ms);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QStringLiteral("Velmora/%1").arg(config_.installed_version));
  insecure_redirect_ = false;
  too_large_ = false;
  body_.clear();
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
    if (to.scheme() == QLatin1String("https")) {
      Q_EMIT reply->redirectAllowed();
    } else {
      insecure_redirect_ = true;
      reply->abort();
    }
  });
  return reply;
}

QString WebUpdate::ReplyError(QNetworkReply* reply) const {
  if (insecure_redirect_)
    return QStringLiteral("the server redirected to an address that is not HTTPS");
  if (too_large_) return QStringLiteral("the file is larger than expected");
  switch (reply->error()) {
    case QNetworkReply::NoError:
      return {};
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("the server's certificate could not be verified (%1)")
          .arg(reply->errorString());
    default:
      return reply->errorString();
  }
}

void WebUpdate::GetInfo() {
  Cancel();
  page_read_ = false;
  update_available_ = false;
  info_ = UpdatePage();
  if (!UpdateSourceConfigured(config_)) {
    FinishPage(false, QStringLiteral("no update page is set up for this installation"));
    return;
  }
  const QUrl url = SecureUrl(config_.page_url.toString());
  if (!url.isValid()) {
    FinishPage(false, QStringLiteral("the update address is not an HTTPS address: %1")
                          .arg(config_.page_url.toString()));
    return;
  }
  FetchPage(url, config_.max_page_redirections);
}

void WebUpdate::FetchPage(const QUrl& url, int hops_left) {
  stage_ = Stage::kPage;
  QNetworkReply* reply = Get(url);
  reply_ = reply;
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    body_ += reply->read(kMaxUpdatePageBytes + 1 - body_.size());
    if (body_.size() > kMaxUpdatePageBytes) {
      too_large_ = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, hops_left] { PageFinished(reply, hops_left); });
}

void WebUpdate::PageFinished(QNetworkReply* reply, int hops_left) {
  reply->deleteLater();
  if (reply != reply_) return;
  reply_ = nullptr;
  if (QString error = ReplyError(reply); !error.isEmpty()) {
    FinishPage(false, error);
    return;
  }
  body_ += reply->readAll();
  UpdatePage page = ParseUpdatePage(body_);
  if (!page.redirection.isEmpty()) {
    const QUrl next = SecureUrl(page.redirection, reply->url());
    if (!next.isValid()) {
      FinishPage(false, QStringLiteral("the update page points to an address that is not "
                                       "HTTPS: %1")
                            .arg(page.redirection));
      return;
    }
    if (hops_left <= 0) {
      FinishPage(false, QStringLiteral("the update page redirects too often"));
      return;
    }
    FetchPage(next, hops_left - 1);
    return;
  }
  if (page.values_read == 0) {
    FinishPage(false, QStringLiteral("the update page holds no version information"));
    return;
  }
  info_ = page;
  page_read_ = true;
  FinishPage(true, {});
}

void WebUpdate::FinishPage(bool ok, const QString& error) {
  stage_ = Stage::kIdle;
  update_available_ = ok && IsNewerVersion(info_.version, config_.installed_version);
  QString target = pending_target_;
  pending_target_.clear();
  Q_EMIT AfterGetInfo(ok, error);
  if (update_available_) Q_EMIT UpdateAvailable();
  if (target.isEmpty()) return;
  if (!update_available_) {
    Q_EMIT DownloadFailed(ok ? QStringLiteral("no newer version is published") : error);
    return;
  }
  pending_target_ = target;
  StartDownload();
}

void WebUpdate::Download(const QString& target) {
  GetInfo();
  if (stage_ == Stage::kPage)
    pending_target_ = target;
  else if (!update_available_)
    Q_EMIT DownloadFailed(QStringLiteral("no newer version is published"));
}

void WebUpdate::StartDownload() {
  const QString target = pending_target_;
  pending_target_.clear();
  const QUrl url = SecureUrl(info_.download, config_.page_url);
  if (!url.isValid()) {
    Q_EMIT DownloadFailed(
        QStringLiteral("the download address is not an HTTPS address: %1").arg(info_.download));
    return;
  }
  if (info_.signature.isEmpty()) {
    Q_EMIT DownloadFailed(QStringLiteral("the update page publishes no signature"));
    return;
  }
  stage_ = Stage::kDownload;
  Q_EMIT BeforeDownload(target);
  QNetworkReply* reply = Get(url);
  reply_ = reply;
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    body_ += reply->readAll();
    if (body_.size() > config_.max_download_bytes) {
      too_large_ = true;
      body_.clear();
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::downloadProgress, this, &WebUpdate::DownloadProgress);
  connect(reply, &QNetworkReply::finished, this, [this, reply, target] {
    reply->deleteLater();
    if (reply != reply_) return;
    reply_ = nullptr;
    stage_ = Stage::kIdle;
    if (QString error = ReplyError(reply); !error.isEmpty()) {
      body_.clear();
      Q_EMIT DownloadFailed(error);
      return;
    }
    body_ += reply->readAll();
    const QByteArray data = std::exchange(body_, QByteArray());
    auto signature = QByteArray::fromBase64Encoding(info_.signature.toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (config_.public_key.isEmpty()) {
      Q_EMIT DownloadFailed(QStringLiteral("no public key is installed to check the download"));
      return;
    }
    if (!signature || !VerifyEd25519(config_.public_key, data, *signature)) {
      Q_EMIT DownloadFailed(QStringLiteral("the download's signature does not verify"));
      return;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
      Q_EMIT DownloadFailed(
          QStringLiteral("%1: cannot be written (%2)").arg(target, file.errorString()));
      return;
    }
    Q_EMIT AfterDownload(target);
  });
}

}  // namespace velmora
