#include "app/work_tabs.h"

#include <QVBoxLayout>

#include "app/main_program.h"
#include "explorer/ui/explorer_tab.h"

namespace velmora {

void InstallWorkTabs(MainProgram& window) {
  // The explorer, labeler, tools and fun frame tabs, and the three secondary windows, fill
  // window.tab_page(...) and window.hooks here as they are built.
  auto fill = [](QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  };
  // The explorer owns the photo list, the viewer (TForm2) and the date dialog (TForm3).
  auto* explorer = new ExplorerTab(
      window.state(), [&window]() -> const LanguageTexts& { return window.texts(); });
  fill(window.tab_page(QStringLiteral("TabMachine")), explorer);
  explorer->InstallHooks(window.hooks);
}

}  // namespace velmora
