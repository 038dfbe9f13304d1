/*
 * Builds throwaway OpenSSL keys and certificates for tests, and serves canned HTTP or HTTPS
 * answers on the loopback address. MakeTestCertificates creates a self-signed authority and a
 * server certificate signed by it, then passes both through PEM into Qt types so that the OpenSSL
 * objects can be freed at once. Ed25519Signer holds one key for as long as the object lives.
 * TestHttpServer reads the head of each request, records its path, answers from the route table
 * and then closes the connection.
 */
#include "tls_test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QSslSocket>

namespace velmora::test {
namespace {

// Writes into a memory BIO and copies its bytes out before freeing it, because the data pointer
// belongs to the BIO.
QByteArray ToPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  QByteArray pem(data, size);
  BIO_free(bio);
  return pem;
}

QByteArray ToPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  QByteArray pem(data, size);
  BIO_free(bio);
  return pem;
}

X509* NewCertificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                     bool authority, long serial) {
  X509* cert = X509_new();
  // Version value 2 means an X.509 v3 certificate, which the extensions added below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Valid from one hour ago for one day, so small clock differences cannot make it not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // With no issuer, the certificate names itself as issuer and so is self-signed.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context tells the extension code which certificate is the issuer; for the authority, that
  // is the certificate itself.
  X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
  auto add = [&](int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (authority) {
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add(NID_basic_constraints, "CA:FALSE");
    add(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add(NID_ext_key_usage, "serverAuth");
  }
  // Signed with the issuer's key when one is given, otherwise with its own key.
  X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256());
  return cert;
}

}  // namespace

TestCertificates MakeTestCertificates(const char* ca_name) {
  EVP_PKEY* ca_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  EVP_PKEY* server_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* ca = NewCertificate(ca_key, ca_name, nullptr, nullptr, true, 1);
  X509* server = NewCertificate(server_key, "127.0.0.1", ca, ca_key, false, 2);
  TestCertificates out;
  out.ca = QSslCertificate(ToPem(ca));
  out.server = QSslCertificate(ToPem(server));
  // The key is read back from PEM as an elliptic-curve key, which matches the P-256 keys made
  // above.
  out.server_key = QSslKey(ToPem(server_key), QSsl::Ec);
  // The Qt objects were built from PEM bytes, so the OpenSSL objects can be freed here.
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(server_key);
  EVP_PKEY_free(ca_key);
  return out;
}

// key_ is stored as void* in the header, so every use casts it back to EVP_PKEY.
Ed25519Signer::Ed25519Signer() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
Ed25519Signer::~Ed25519Signer() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

QByteArray Ed25519Signer::public_key() const {
  // len goes in as the buffer size and comes back as the number of bytes written.
  QByteArray raw(32, Qt::Uninitialized);
  size_t len = raw.size();
  EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key_),
                              reinterpret_cast<unsigned char*>(raw.data()), &len);
  return raw;
}

QString Ed25519Signer::public_key_base64_spki() const {
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_PUBKEY allocates the DER buffer itself, which is why the buffer is
  // released with OPENSSL_free after copying.
  int len = i2d_PUBKEY(static_cast<EVP_PKEY*>(key_), &der);
  QByteArray bytes(reinterpret_cast<char*>(der), len);
  OPENSSL_free(der);
  return QString::fromLatin1(bytes.toBase64());
}

QByteArray Ed25519Signer::Sign(const QByteArray& message) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 takes no separate digest, so the digest arguments are null and the one-shot
  // EVP_DigestSign signs the whole message.
  EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key_));
  QByteArray signature(64, Qt::Uninitialized);
  size_t len = signature.size();
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &len,
                 reinterpret_cast<const unsigned char*>(message.constData()), message.size());
  EVP_MD_CTX_free(ctx);
  return signature;
}

TestHttpServer::TestHttpServer(const TestCertificates* certificates) : certificates_(certificates) {
  // Listens on a port chosen by the system, which Url reads back through serverPort.
  listen(QHostAddress::LocalHost);
}

QUrl TestHttpServer::Url(const QString& path) const {
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                  .arg(certificates_ ? "https" : "http")
                  .arg(serverPort())
                  .arg(path));
}

void TestHttpServer::incomingConnection(qintptr descriptor) {
  // The counter goes up before any handshake, so connections whose TLS setup fails are counted
  // too.
  ++connections_;
  QTcpSocket* socket = nullptr;
  if (certificates_) {
    auto* tls = new QSslSocket(this);
    tls->setSocketDescriptor(descriptor);
    tls->setLocalCertificate(certificates_->server);
    tls->setPrivateKey(certificates_->server_key);
    // The handshake runs asynchronously; readyRead delivers decrypted data only after it succeeds.
    tls->startServerEncryption();
    socket = tls;
  } else {
    socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
  }
  // The buffer is shared with the lambda so that bytes from several readyRead signals add up until
  // the blank line that ends the head arrives.
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
    *buffer += socket->readAll();
    const int end = buffer->indexOf("\r\n\r\n");
    // The head is not complete yet, so the lambda waits for more data; a request body is never
    // read.
    if (end < 0) return;
    // The path is the second word of the request line, so 'GET /x?y HTTP/1.1' gives /x?y, with the
    // query still part of the path.
    const QList<QByteArray> request_line = buffer->left(buffer->indexOf("\r\n")).split(' ');
    const QString path = request_line.size() > 1 ? QString::fromLatin1(request_line[1]) : QString();
    requests_ << path;
    // Unknown paths get a 404 with the body 'not found'.
    const Response r = routes_.value(path, Response{404, "not found", {}});
    // Only 200 and 302 have their own reason phrases; any other status is sent as Not Found.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) +
                      (r.status == 200   ? " OK"
                       : r.status == 302 ? " Found"
                                         : " Not Found") +
                      "\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                      "\r\nConnection: close\r\n";
    if (!r.location.isEmpty()) head += "Location: " + r.location + "\r\n";
    socket->write(head + "\r\n" + r.body);
    // Closes after this single response, as the Connection: close header says; the disconnected
    // signal then deletes the socket.
    socket->disconnectFromHost();
  });
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

}  // namespace velmora::test
