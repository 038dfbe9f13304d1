#include "core/install_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/ini_file.h"

namespace velmora {

InstallDataResult InstallData(const QString& source, const QString& target) {
  InstallDataResult result;
  if (!QFileInfo(source).isDir()) {
    result.errors << QStringLiteral("%1: the installation data is missing").arg(source);
    return result;
  }
  const QDir src(source);
  const QString settings_rel = QStringLiteral("Settings/Velmora.ini");
  bool settings_written = false;
  for (const char* top : {"Settings", "Presets", "Resources", "Samples"}) {
    QString top_dir = src.filePath(QString::fromLatin1(top));
    if (!QDir(target).mkpath(QString::fromLatin1(top))) {
      result.errors << QStringLiteral("%1/%2: cannot create the folder")
                           .arg(target, QString::fromLatin1(top));
      continue;
    }
    if (!QFileInfo(top_dir).isDir()) continue;
    QDirIterator it(top_dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext()) entries << it.next();
    entries.sort();
    for (const QString& path : entries) {
      QString rel = src.relativeFilePath(path);
      QString dest = QDir(target).filePath(rel);
      if (QFileInfo(path).isDir()) {
        QDir().mkpath(dest);
        continue;
      }
      if (QFileInfo::exists(dest)) continue;
      QDir().mkpath(QFileInfo(dest).absolutePath());
      if (!QFile::copy(path, dest)) {
        result.errors << QStringLiteral("%1: cannot be written").arg(dest);
        continue;
      }
      QFile::setPermissions(dest, QFile::permissions(dest) | QFile::WriteOwner);
      result.written << dest;
      if (rel == settings_rel) settings_written = true;
    }
  }
  for (const char* sub : {"Frame", "Mask", "Artwork", "Callout"}) {
    QDir(target).mkpath(QStringLiteral("Resources/") + QString::fromLatin1(sub));
  }
  if (settings_written) {
    QString samples = QDir(target).filePath(QStringLiteral("Samples"));
    IniFile ini(QDir(target).filePath(settings_rel));
    if (QFileInfo(samples).isDir() &&
        !ini.WriteString(QStringLiteral("Directories"), QStringLiteral("Photo path"),
                         QDir::cleanPath(QFileInfo(samples).absoluteFilePath()))) {
      result.errors << ini.error();
    }
  }
  return result;
}

}  // namespace velmora
