#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace velmora {

// Every folder the application works with. Paths use "/" and carry no trailing separator,
// except program_folder, which ends in "/".
struct Folders {
  QString program_folder;
  QString data_folder;
  QString my_documents_folder;
  QString preset_folder;
  QString mask_folder;
  QString frame_folder;
  QString artwork_folder;
  QString callout_folder;
  QString language_folder;
  QString temp_folder;
  QString installation_data_folder;  // what `install-data` copies from

  QString SettingsFile() const { return data_folder + QStringLiteral("/Settings/Velmora.ini"); }
  QString CatalogueFile() const { return data_folder + QStringLiteral("/Settings/Data.txt"); }
};

// The data folder: $VELMORA_DATA_DIR when set, else $XDG_DATA_HOME/Tarrow/Velmora, else
// ~/.local/share/Tarrow/Velmora.
QString ResolveDataFolder(const QProcessEnvironment& env);

// Computes all folders from the program's own folder and the environment. An explicit
// data_folder (from --data-dir) wins over the environment.
Folders ResolveFolders(const QString& program_dir, const QProcessEnvironment& env,
                       const QString& data_folder_override = {});

// The first line of the message shown when the installation is incomplete.
inline const QString kFatalInstallLine =
    QStringLiteral("Fatal error: the application is not properly installed.");

// The whole message: kFatalInstallLine, which file the data folder lacks, and how to lay the
// folder out (`velmora-cli install-data`, with `--data-dir` when the folder is not the one the
// environment names; `make run` from the source folder).
QStringList FatalInstallLines(const Folders& folders);

// True when the catalogue and the settings file both exist. Creates nothing.
bool InstallationComplete(const Folders& folders);

// Returns `path` when it is an existing folder, else `fallback`.
QString ExistingFolderOr(const QString& path, const QString& fallback);

// Where a folder dialog opens: the first of `candidates` that is an existing folder, else the
// home folder. A dialog given an empty or vanished folder would open at the file system's root.
QString FolderDialogStart(std::initializer_list<QString> candidates);

}  // namespace velmora
