#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

struct InstallDataResult {
  QStringList written;  // every file written, full path
  QStringList errors;   // "FILE: reason"
};

// Lays out a data folder from the installation data: Settings, Presets, Resources and the
// sample photos (Samples). Never overwrites an existing file. A settings file written here
// gets "Photo path" pointing at the installed sample photos.
InstallDataResult InstallData(const QString& source, const QString& target);

}  // namespace velmora
