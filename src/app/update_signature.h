#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

// The maker's Ed25519 public key from its setting text: base64 of the SubjectPublicKeyInfo (what
// "openssl pkey -pubout" prints between its PEM lines; the lines themselves may be included) or
// of the bare 32 key bytes. Returns the 32 key bytes, or nothing with `error` set.
std::optional<QByteArray> ParseEd25519PublicKey(const QString& text, QString* error = nullptr);

// True only when `signature` (64 bytes) is a valid Ed25519 signature of `message` under
// `public_key` (32 bytes).
bool VerifyEd25519(const QByteArray& public_key, const QByteArray& message,
                   const QByteArray& signature);

}  // namespace velmora
