// The locator inside the program as it is wired: opened from Tools > GPS locations, following
// the explorer's selection, with its services from the settings file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_program.h"
#include "app/work_tabs.h"
#include "core/ui/message_box.h"
#include "explorer/ui/explorer_tab.h"
#include "fixtures/photo_fixtures.h"
#include "gps/http_stub.h"
#include "gps/ui/locator.h"
#include "gps/ui/map_view.h"
#include "test_util.h"

namespace velmora {
namespace {

TEST(LocatorWindowTest, ToolsMenuOpensTheLocatorWhichFollowsTheExplorer) {
  test::HttpStub tiles([](const QUrl&) { return test::HttpStub::Response{404, "text/plain", {}}; });
  QTemporaryDir data;
  const QString photos = data.filePath("photos");
  test::MakePhoto(photos + "/a.jpg", {160, 120});
  test::SetExif(test::MakePhoto(photos + "/b.jpg", {120, 160}),
                {{"Exif.GPSInfo.GPSLatitudeRef", "N"},
                 {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 3024/100"},
                 {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                 {"Exif.GPSInfo.GPSLongitude", "2/1 17/1 4020/100"}});
  AppState state;
  state.folders.data_folder = data.filePath("data");
  state.folders.my_documents_folder = data.path();
  state.folders.language_folder = data.filePath("Languages");
  state.folders.installation_data_folder = data.filePath("install");
  test::WriteFile(state.folders.CatalogueFile(), "[Make]\n1=Generic\n[Generic]\n1=W:800x480\n");
  test::WriteFile(state.folders.SettingsFile(),
                  "[Directories]\nPhoto path=" + photos.toUtf8() +
                      "\n[Settings]\nShow warnings=0\n[Locator]\nMap tiles=" +
                      tiles.Base().toUtf8() + "/{z}/{x}/{y}.png\n");
  SetMessageAnswerer([](const QString&, MessageType, MessageButtons) { return int(kButtonOk); });
  {
    MainProgram window(state);
    InstallWorkTabs(window);
    ASSERT_TRUE(window.FormCreate());
    window.show();
    auto* explorer = window.findChild<ExplorerTab*>();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state.selection.last_index() == 1 && !explorer->loading(); }, 10000));
    // The locator is a window of its own, not one of the main window's controls.
    EXPECT_EQ(window.findChild<Locator*>(), nullptr);

    auto* tools = window.menuBar()->findChild<QMenu*>("Tools1");
    Q_EMIT tools->aboutToShow();
    QAction* item = tools->findChild<QAction*>("GPSlocations1");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    Locator* locator = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "TForm4") locator = qobject_cast<Locator*>(w);
    }
    ASSERT_NE(locator, nullptr);
    EXPECT_TRUE(locator->isVisible());
    EXPECT_EQ(locator->windowTitle(), "GPS Locator for Velmora");
    ASSERT_TRUE(QTest::qWaitFor([&] { return locator->map()->settled(); }, 60000));
    // The tiles come from the settings file's service (here a local one that has none).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tiles.requests().empty(); }, 10000));

    explorer->SelectThumbnail(1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return locator->findChild<QLabel*>("FilePanel")->text().endsWith("b.jpg"); }));
    EXPECT_NEAR(locator->findChild<QLineEdit*>("LatEdit")->text().toDouble(), 48.8584, 1e-4);
    EXPECT_EQ(locator->model().rows().size(), 1u);

    // A tab change refreshes the open locator: the photo's position is listed again.
    window.pages()->setCurrentWidget(window.tab_page("TabMachine"));
    EXPECT_EQ(locator->model().rows().size(), 2u);
    // Hidden, it still follows the selection.
    locator->hide();
    explorer->SelectThumbnail(0);
    explorer->SelectThumbnail(1);
    EXPECT_EQ(locator->model().rows().size(), 3u);
    EXPECT_EQ(locator->map()->blocked_requests(), QStringList());
  }
  SetMessageAnswerer({});
}

}  // namespace
}  // namespace velmora
