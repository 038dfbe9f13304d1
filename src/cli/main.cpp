#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>
#include <QTextStream>

#include <cstdio>

#include "cli/cli_app.h"
#include "imaging/imaging_init.h"

int main(int argc, char** argv) {
  // Labels are drawn with Qt's text engine, which needs a GUI application; the command line
  // never shows a window, so it runs on the offscreen platform unless told otherwise.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QString runtime = QDir::tempPath() + QStringLiteral("/velmora-runtime-") + QString::number(getuid());
    if (QDir().mkpath(runtime)) {
      QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
  }
  QGuiApplication app(argc, argv);
  velmora::InitImaging(argv[0]);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  return velmora::cli::RunCli(QGuiApplication::applicationDirPath(), args, out, err);
}
