#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "cli/cli_app.h"
#include "imaging/imaging_init.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  velmora::InitImaging(argv[0]);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments();
  args.removeFirst();
  return velmora::cli::RunCli(QCoreApplication::applicationDirPath(), args, out, err);
}
