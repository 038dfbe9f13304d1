/*
 * Works out where the application finds its data, resources, languages and temporary files, and
 * checks and reports whether the data folder is laid out. ResolveFolders builds every path from
 * the program folder, the environment and an optional override, and uses ResolveDataFolder for the
 * data folder. InstallationComplete and FatalInstallLines both test the two files that Folders
 * names. FatalInstallLines also compares the folder with a fresh ResolveDataFolder of the system
 * environment to choose which command it prints. The remaining helpers pick existing folders as
 * starting points for dialogs.
 */
#include "core/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velmora {
namespace {

// Strips trailing slashes but keeps a lone "/", so "/" stays the root and "/a//" becomes "/a".
QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// Languages and installation data sit beside the executable in a build tree and under
// ../share/velmora in an installed tree.
QString BesideProgram(const QString& program_dir, const QString& name) {
  QString beside = QDir(program_dir).filePath(name);
  // The folder beside the program wins when it exists. Otherwise the installed location is
  // returned without checking that it exists.
  if (QFileInfo(beside).isDir()) return QDir::cleanPath(beside);
  return QDir::cleanPath(QDir(program_dir).filePath(QStringLiteral("../share/velmora/") + name));
}

}  // namespace

QString ResolveDataFolder(const QProcessEnvironment& env) {
  QString explicit_dir = env.value(QStringLiteral("VELMORA_DATA_DIR"));
  if (!explicit_dir.isEmpty()) return WithoutTrailingSlash(QDir::cleanPath(explicit_dir));
  QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
  if (base.isEmpty()) {
    // HOME comes from the given environment; QDir::homePath is used only when HOME is unset.
    base = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.local/share");
  }
  return WithoutTrailingSlash(QDir::cleanPath(base + QStringLiteral("/Tarrow/Velmora")));
}

Folders ResolveFolders(const QString& program_dir, const QProcessEnvironment& env,
                       const QString& data_folder_override) {
  Folders f;
  f.program_folder = WithoutTrailingSlash(QDir::cleanPath(program_dir)) + QLatin1Char('/');
  f.data_folder = data_folder_override.isEmpty()
                      ? ResolveDataFolder(env)
                      : WithoutTrailingSlash(QDir::cleanPath(data_folder_override));
  f.preset_folder = f.data_folder + QStringLiteral("/Presets");
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // An unset documents location, or one that is not an existing folder, falls back to the home
  // folder.
  if (docs.isEmpty() || !QFileInfo(docs).isDir()) docs = QDir::homePath();
  f.my_documents_folder = WithoutTrailingSlash(docs);
  f.mask_folder = f.data_folder + QStringLiteral("/Resources/Mask");
  f.frame_folder = f.data_folder + QStringLiteral("/Resources/Frame");
  f.artwork_folder = f.data_folder + QStringLiteral("/Resources/Artwork");
  f.callout_folder = f.data_folder + QStringLiteral("/Resources/Callout");
  f.language_folder = BesideProgram(program_dir, QStringLiteral("Languages"));
  QString temp = env.value(QStringLiteral("TEMP"));
  // TEMP is tried before TMPDIR, and Qt's own temporary path comes last.
  if (temp.isEmpty()) temp = env.value(QStringLiteral("TMPDIR"));
  if (temp.isEmpty()) temp = QDir::tempPath();
  f.temp_folder = WithoutTrailingSlash(QDir::cleanPath(temp));
  f.installation_data_folder = BesideProgram(program_dir, QStringLiteral("data"));
  return f;
}

bool InstallationComplete(const Folders& folders) {
  return QFileInfo(folders.CatalogueFile()).isFile() && QFileInfo(folders.SettingsFile()).isFile();
}

namespace {

// `text` as one word for a POSIX shell.
QString ShellQuoted(const QString& text) {
  static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_./:+-]+$"));
  // Words made only of these characters need no quoting. The empty string fails the match, because
  // the pattern needs one character, and becomes ''.
  if (kPlain.match(text).hasMatch()) return text;
  QString quoted = text;
  // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
  // 'it'\''s'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QStringList FatalInstallLines(const Folders& folders) {
  QStringList missing;
  if (!QFileInfo(folders.CatalogueFile()).isFile()) {
    missing << QStringLiteral("Settings/Data.txt (the frame catalogue)");
  }
  if (!QFileInfo(folders.SettingsFile()).isFile()) {
    missing << QStringLiteral("Settings/Velmora.ini (the settings)");
  }
  const bool usual =
      folders.data_folder == ResolveDataFolder(QProcessEnvironment::systemEnvironment());
  const QString command = usual ? QStringLiteral("velmora-cli install-data")
                                : QStringLiteral("velmora-cli --data-dir %1 install-data")
                                      .arg(ShellQuoted(folders.data_folder));
  return {kFatalInstallLine,
          QStringLiteral("The data folder %1 has no %2.")
              .arg(folders.data_folder, missing.isEmpty() ? QStringLiteral("readable settings")
                                                          : missing.join(" and no ")),
          QStringLiteral("Lay it out with: %1").arg(command),
          QStringLiteral("(from the source folder, \"make run\" lays it out and starts Velmora)")};
}

QString ExistingFolderOr(const QString& path, const QString& fallback) {
  return (!path.isEmpty() && QFileInfo(path).isDir()) ? path : fallback;
}

QString FolderDialogStart(std::initializer_list<QString> candidates) {
  for (const QString& folder : candidates) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

}  // namespace velmora
