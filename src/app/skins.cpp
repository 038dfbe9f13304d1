#include "app/skins.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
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

void AdjustSkinLayout(QWidget* root) {
  auto any = [root](const char* name) {
    return root->findChild<QWidget*>(QString::fromLatin1(name));
  };
  // Controls a layout manages are placed by it, borders included; only those at fixed places
  // are moved.
  auto placed = [&any](const char* name) -> QWidget* {
    QWidget* w = any(name);
    QLayout* layout = w && w->parentWidget() ? w->parentWidget()->layout() : nullptr;
    return layout && layout->indexOf(w) >= 0 ? nullptr : w;
  };
  // The y of `w`'s top (plus `dy`) in the coordinates of `target`'s parent.
  auto y_in = [root](QWidget* w, int dy, QWidget* target) {
    const QPoint p = w->mapTo(root, QPoint(0, dy));
    return target->parentWidget()->mapFrom(root, p).y();
  };
  QWidget* dir_panel = any("DirPanel");
  QWidget* tree = placed("ShellTreeView");
  QWidget* edge = placed("ShellEdge");
  if (tree && dir_panel) tree->resize(dir_panel->width() - 20, tree->height());
  if (edge && dir_panel) edge->resize(dir_panel->width() - 16, edge->height());
  if (tree) {
    if (QWidget* h = placed("ShellScrollH")) {
      h->setGeometry(tree->x(), tree->y() + tree->height() - h->height(), tree->width(),
                     h->height());
    }
    if (QWidget* v = placed("ShellScrollV")) {
      v->setGeometry(tree->x() + tree->width() - v->width(), tree->y(), v->width(), tree->height());
    }
  }
  if (QWidget* label = placed("Label67"), *panel = any("Panel15"); label && panel) {
    label->move(label->x(), y_in(panel, panel->height() + 4, label));
  }
  if (QWidget* label = placed("Label66"), *button = any("SaveLPBtn"); label && button) {
    label->move(label->x(), y_in(button, -18, label));
  }
  if (QWidget* img = placed("ImgPanel"), *frame = any("ShellEdge"); img && frame) {
    img->move(img->x(), y_in(frame, frame->height(), img));
  }
}

}  // namespace velmora
