#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QProcessEnvironment>

#include "app/main_program.h"
#include "app/work_tabs.h"
#include "core/ui/message_box.h"
#include "imaging/imaging_init.h"

int main(int argc, char** argv) {
  // A write past the file size limit is that file's failure, reported as such, not a kill.
  ::signal(SIGXFSZ, SIG_IGN);
  // The locator's map is a web view, which shares its drawing contexts with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The web engine's sandbox cannot start for root. The map page it shows is the program's own
  // and may reach nothing but the tile service (see MapRequestFilter), so as root it runs
  // without; for any other user the sandbox stays.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmora v2.0"));
  QApplication::setDesktopFileName(QStringLiteral("velmora"));
  velmora::InitImaging(argv[0]);

  velmora::AppState state;
  state.folders = velmora::ResolveFolders(QCoreApplication::applicationDirPath(),
                                          QProcessEnvironment::systemEnvironment());
  velmora::MainProgram window(state);
  velmora::InstallWorkTabs(window);
  if (!window.FormCreate()) {
    velmora::ShowMessage(nullptr, velmora::FatalInstallLines(state.folders).join(QLatin1Char('\n')),
                         velmora::MessageType::kError, velmora::MessageButtons::kOk);
    return 1;
  }
  window.show();
  return app.exec();
}
