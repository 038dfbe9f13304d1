#pragma once

// The one shape of an error about a file: which file, and why. Every message the program shows
// about a file reads "path: reason".

#include <QDir>
#include <QString>

namespace velmora {

// "path: reason" with the native separators.
inline QString FailureText(const QString& path, const QString& reason) {
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

struct Failure {
  QString path;
  QString reason;  // without the path

  // A failure of `path` from a message that may already start with "path: ".
  static Failure Of(const QString& path, const QString& message) {
    const QString prefix = QDir::toNativeSeparators(path) + QStringLiteral(": ");
    return {path, message.startsWith(prefix) ? message.mid(prefix.size()) : message};
  }
  QString Text() const { return FailureText(path, reason); }
  bool operator==(const Failure&) const = default;
};

}  // namespace velmora
