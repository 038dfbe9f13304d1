#pragma once

// Throwaway keys and certificates made with OpenSSL, and a small HTTP(S) server on 127.0.0.1
// that answers GET requests from a table of routes.
#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

namespace velmora::test {

// A certificate authority and a server certificate it signed for 127.0.0.1.
struct TestCertificates {
  QSslCertificate ca;
  QSslCertificate server;
  QSslKey server_key;
};
TestCertificates MakeTestCertificates(const char* ca_name = "Velmora test CA");

// An Ed25519 key pair: the 32 public key bytes (and their SubjectPublicKeyInfo in base64), and
// a signing function.
class Ed25519Signer {
 public:
  Ed25519Signer();
  ~Ed25519Signer();
  QByteArray public_key() const;  // 32 bytes
  QString public_key_base64_spki() const;
  QByteArray Sign(const QByteArray& message) const;  // 64 bytes

 private:
  void* key_;  // EVP_PKEY
};

class TestHttpServer : public QTcpServer {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    QByteArray location;  // a redirect target
  };

  // Serves HTTPS with `certificates` when given, plain HTTP otherwise.
  explicit TestHttpServer(const TestCertificates* certificates = nullptr);
  void Route(const QString& path, Response response) { routes_[path] = std::move(response); }
  QUrl Url(const QString& path) const;
  // Requests answered so far, by path.
  QStringList requests() const { return requests_; }
  int connections() const { return connections_; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  const TestCertificates* certificates_;
  QHash<QString, Response> routes_;
  QStringList requests_;
  int connections_ = 0;
};

}  // namespace velmora::test
