// Feeds arbitrary bytes to the update page parser and to what the update does with its values:
// version comparison, the proposed file name, the addresses, the key and signature decoding.
#include <QByteArray>
#include <QUrl>
#include <cstddef>
#include <cstdint>

#include "app/update_page.h"
#include "app/update_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  velmora::UpdatePage page = velmora::ParseUpdatePage(bytes);
  velmora::IsNewerVersion(page.version, QStringLiteral("2.0.0.66"));
  velmora::IsNewerVersion(QString::fromUtf8(bytes), QString::fromUtf8(bytes.left(size / 2)));
  velmora::SafeClientFileName(page.client_side_name);
  velmora::SafeClientFileName(QString::fromUtf8(bytes));
  const QUrl base(QStringLiteral("https://example.test/update/page.htm"));
  velmora::SecureUrl(page.download, base);
  velmora::SecureUrl(page.redirection, base);
  velmora::SecureUrl(QString::fromUtf8(bytes), base);
  velmora::ParseEd25519PublicKey(QString::fromUtf8(bytes));
  auto signature = QByteArray::fromBase64Encoding(page.signature.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
  if (signature) velmora::VerifyEd25519(QByteArray(32, 'k'), bytes, *signature);
  return 0;
}
