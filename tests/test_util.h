#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace velmora::test {

// Writes `content` to `path`, creating its folder; returns the path.
inline QString WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
  return path;
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace velmora::test

#include <ostream>

// Lets test failures print Qt strings readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
