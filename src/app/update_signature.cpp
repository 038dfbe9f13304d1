#include "app/update_signature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QStringList>
#include <memory>

namespace velmora {
namespace {

constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

}  // namespace

std::optional<QByteArray> ParseEd25519PublicKey(const QString& text, QString* error) {
  QString body;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().startsWith(QLatin1String("-----"))) body += line.trimmed();
  }
  auto decoded =
      QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  auto fail = [&](const QString& why) -> std::optional<QByteArray> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (body.isEmpty()) return fail(QStringLiteral("no public key is configured"));
  if (!decoded) return fail(QStringLiteral("the public key is not base64"));
  const QByteArray der = *decoded;
  if (der.size() == kKeyBytes) return der;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
  Pkey key(d2i_PUBKEY(nullptr, &p, der.size()));
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
    return fail(QStringLiteral("the public key is not an Ed25519 key"));
  }
  QByteArray raw(kKeyBytes, Qt::Uninitialized);
  size_t len = raw.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &len) !=
          1 ||
      len != kKeyBytes) {
    return fail(QStringLiteral("the public key cannot be read"));
  }
  return raw;
}

bool VerifyEd25519(const QByteArray& public_key, const QByteArray& message,
                   const QByteArray& signature) {
  if (public_key.size() != kKeyBytes || signature.size() != kSignatureBytes) return false;
  Pkey key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(public_key.constData()),
      kKeyBytes));
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          signature.size(),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          message.size()) == 1;
}

}  // namespace velmora
