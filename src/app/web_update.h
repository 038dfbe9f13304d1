#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include "app/update_page.h"

class QNetworkAccessManager;

namespace velmora {

// The version this program reports to the update page and in the about box.
inline constexpr char kInstalledVersion[] = "2.0.0.66";

struct WebUpdateConfig {
  QUrl page_url;
  QString installed_version = QString::fromLatin1(kInstalledVersion);
  // The maker's Ed25519 key (32 bytes); without it no download is ever accepted.
  QByteArray public_key;
  // The TLS settings of every request. Certificates are always verified; tests add the CA of
  // their local server here.
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  int max_page_redirections = 3;  // mxRedirection hops
  qint64 max_download_bytes = 512LL * 1024 * 1024;
  int transfer_timeout_ms = 30000;
};

// Whether `config` names an update page at all. An installation that publishes no updates
// leaves "Page" empty; an address under a name reserved for examples ("example.com",
// "*.example", "*.invalid") can never answer and counts as none.
bool UpdateSourceConfigured(const WebUpdateConfig& config);

// Reads the update page and downloads the new version, over HTTPS only: plain http, a
// redirect to http and a certificate that does not verify end the request. A download is
// kept only when its Ed25519 signature from the page verifies; it is written (atomically) to
// the chosen file after that check, so a failed one leaves nothing behind.
class WebUpdate : public QObject {
  Q_OBJECT

 public:
  explicit WebUpdate(WebUpdateConfig config, QObject* parent = nullptr);
  ~WebUpdate() override;

  const WebUpdateConfig& config() const { return config_; }
  void set_config(WebUpdateConfig config) { config_ = std::move(config); }

  // Reads the update page: AfterGetInfo follows, then UpdateAvailable when its version is
  // newer than the installed one.
  void GetInfo();
  // Reads the page once more (AfterGetInfo and UpdateAvailable repeat), then downloads the
  // published file, checks its signature and saves it as `target`.
  void Download(const QString& target);
  // Stops whatever is under way; nothing further is reported.
  void Cancel();

  const UpdatePage& info() const { return info_; }
  bool page_read() const { return page_read_; }
  bool update_available() const { return update_available_; }
  bool busy() const { return reply_ != nullptr; }

 Q_SIGNALS:
  // The page was read (`ok`) or could not be read (`error` says why).
  void AfterGetInfo(bool ok, const QString& error);
  void UpdateAvailable();
  void BeforeDownload(const QString& target);
  void DownloadProgress(qint64 received, qint64 total);
  // The download verified and was saved as `target`.
  void AfterDownload(const QString& target);
  // The download was refused or failed; nothing was kept.
  void DownloadFailed(const QString& reason);

 private:
  enum class Stage { kIdle, kPage, kDownload };
  void FetchPage(const QUrl& url, int hops_left);
  void PageFinished(QNetworkReply* reply, int hops_left);
  void StartDownload();
  void DownloadFinished(QNetworkReply* reply);
  QNetworkReply* Get(const QUrl& url);
  QString ReplyError(QNetworkReply* reply) const;
  void FinishPage(bool ok, const QString& error);

  WebUpdateConfig config_;
  QNetworkAccessManager* network_;
  QPointer<QNetworkReply> reply_;
  Stage stage_ = Stage::kIdle;
  UpdatePage info_;
  bool page_read_ = false;
  bool update_available_ = false;
  QString pending_target_;  // the download follows the page read when set
  QByteArray body_;
  bool insecure_redirect_ = false;
  bool too_large_ = false;
};

}  // namespace velmora
