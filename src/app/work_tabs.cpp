#include "app/work_tabs.h"

#include "app/main_program.h"

namespace velmora {

void InstallWorkTabs(MainProgram& window) {
  // The explorer, labeler, tools and fun frame tabs, and the three secondary windows, fill
  // window.tab_page(...) and window.hooks here as they are built.
  (void)window;
}

}  // namespace velmora
