#include "app/skins.h"

#include <QApplication>
#include <QFile>

// The style sheets live in this static library's resources, which the linker keeps only when
// something refers to them.
static void InitSkinResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(app);
    return true;
  }();
  (void)done;
}

namespace velmora {
namespace {

const char* const kSkinFiles[kSkinCount] = {
    "bionix",   "gamestyle", "imetal_dark", "ipx",    "optima",  "finevector",
    "visionex", "cooller",   "2010_black",  "imetal", "mercury", "smart_style"};

}  // namespace

QString SkinStyleSheet(int index) {
  if (index < 0 || index >= kSkinCount) return {};
  InitSkinResources();
  QFile file(QStringLiteral(":/skins/%1.qss").arg(QString::fromLatin1(kSkinFiles[index])));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void ActivateSkin(int index) {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(SkinStyleSheet(index));
  }
}

}  // namespace velmora
