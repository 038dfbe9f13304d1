#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "cli/cli_app.h"
#include "imaging/imaging_init.h"

namespace {

// A private folder of this user's at `path`: made with mode 700, or one that exists as a real
// folder (never a link) owned by this user. Nothing is changed on a folder that fails the test.
bool PrivateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return false;
  }
  return (st.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit is that file's failure, reported as such, not a kill.
  ::signal(SIGXFSZ, SIG_IGN);
  // Labels are drawn with Qt's text engine, which needs a GUI application; the command line
  // never shows a window, so it runs on the offscreen platform unless told otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QTemporaryDir> fresh_runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QString runtime =
        QDir::tempPath() + QStringLiteral("/velmora-runtime-") + QString::number(getuid());
    if (!PrivateFolder(runtime)) {
      // Someone else's folder, or a link, at the usual name: use a fresh one of our own.
      fresh_runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                      QStringLiteral("/velmora-runtime-XXXXXX"));
      runtime = fresh_runtime->isValid() ? fresh_runtime->path() : QString();
    }
    if (!runtime.isEmpty()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  QGuiApplication app(argc, argv);
  // libvips is loaded only when a picture needs it: a run over plain JPEG photos never does.
  velmora::InitImagingLazily(argv[0]);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  return velmora::cli::RunCli(QGuiApplication::applicationDirPath(), args, out, err);
}
