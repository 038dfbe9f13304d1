#include "app/skins.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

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
    "bionix",     "gamestyle", "imetal_dark", "ipx",    "optima",  "finevector",
    "visionex",   "cooller",   "2010_black",  "imetal", "mercury", "smart_style"};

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

void AdjustSkinLayout(QWidget* root) {
  auto find = [root](const char* name) {
    return root->findChild<QWidget*>(QString::fromLatin1(name));
  };
  QWidget* tree = find("ShellTreeView");
  QWidget* dir_panel = find("DirPanel");
  QWidget* edge = find("ShellEdge");
  if (tree && dir_panel) tree->resize(dir_panel->width() - 20, tree->height());
  if (edge && dir_panel) edge->resize(dir_panel->width() - 16, edge->height());
  if (tree) {
    if (QWidget* h = find("ShellScrollH")) {
      h->setGeometry(tree->x(), tree->y() + tree->height() - h->height(), tree->width(),
                     h->height());
    }
    if (QWidget* v = find("ShellScrollV")) {
      v->setGeometry(tree->x() + tree->width() - v->width(), tree->y(), v->width(),
                     tree->height());
    }
  }
  if (QWidget* label = find("Label67"); label && find("Panel15")) {
    QWidget* panel = find("Panel15");
    label->move(label->x(), panel->y() + panel->height() + 4);
  }
  if (QWidget* label = find("Label66"); label && find("SaveLPBtn")) {
    label->move(label->x(), find("SaveLPBtn")->y() - 18);
  }
  if (QWidget* img = find("ImgPanel"); img && edge) {
    img->move(img->x(), edge->y() + edge->height());
  }
}

}  // namespace velmora
