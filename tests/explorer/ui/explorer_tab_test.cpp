#include "explorer/ui/explorer_tab.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/shell_hooks.h"
#include "core/app_state.h"
#include "core/dates.h"
#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "explorer/ui/new_date.h"
#include "explorer/ui/viewer.h"
#include "fixtures/photo_fixtures.h"
#include "imaging/codec.h"
#include "test_util.h"

namespace velmora {
namespace {

// A list's lines as read (without the invisible break chances the info panel adds).
QStringList Lines(QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text().remove(QChar(0x200B));
  return lines;
}

// The explorer in a window with the status bar and the preferences it reads from the shell.
class ExplorerTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    texts_ = LanguageTexts::Load(QStringLiteral(VELMORA_SOURCE_DATA "/Languages/English.lan"));
    state_.startup_complete = true;
    window_.setObjectName("TForm1");
    status_ = new QLabel;
    window_.statusBar()->addWidget(status_);
    auto* gauge = new QProgressBar;
    window_.statusBar()->addWidget(gauge);
    tab_ = new ExplorerTab(
        state_, [this]() -> const LanguageTexts& { return texts_; }, preferences_,
        StatusBar{status_, gauge});
    window_.setCentralWidget(tab_);
    window_.resize(917, 560);
    window_.show();
    tab_->choose_folder = [this](const QString&) { return chosen_; };
    SetMessageAnswerer([this](const QString& text, MessageType, MessageButtons) {
      messages_ << text;
      return answer_;
    });
  }
  void TearDown() override { SetMessageAnswerer({}); }

  // A photo with camera data and a shooting date ("" for none).
  QString Photo(const QString& name, const QString& date, QSize size = {64, 48}) {
    const QString path = test::MakePhoto(dir_.filePath(name), size);
    std::vector<std::pair<QString, QString>> fields = {{"Exif.Image.Make", "Canon"},
                                                       {"Exif.Image.Model", "PowerShot A95"}};
    if (!date.isEmpty()) fields.push_back({"Exif.Photo.DateTimeOriginal", date});
    EXPECT_TRUE(test::SetExif(path, fields));
    return path;
  }

  // File > Open folder (or Add folder) of `folder`, waited for.
  void Open(const QString& folder, bool add = false) {
    chosen_ = folder;
    QSignalSpy loaded(tab_, &ExplorerTab::photoListLoaded);
    tab_->OpenFolder(add);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
  }

  void WaitForOperation() {
    QSignalSpy finished(tab_, &ExplorerTab::operationFinished);
    ASSERT_TRUE(finished.wait(20000));
  }

  QListWidget* Info() { return tab_->findChild<QListWidget*>("Info"); }
  // An info line as read: without the invisible break chances the panel adds for wrapping.
  QString InfoText(int row) { return Info()->item(row)->text().remove(QChar(0x200B)); }
  QListView* MultiView() { return tab_->findChild<QListView*>("MultiView"); }

  // The pointer moves over thumbnail `index` (-1: over empty space).
  void HoverOver(int index) {
    QListView* view = MultiView();
    const QPoint at = index >= 0
                          ? view->visualRect(view->model()->index(index, 0)).center()
                          : QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
  }

  // Opens the thumbnails' popup menu over thumbnail `index` and chooses `item`.
  void PopupCommand(int index, const char* item) {
    HoverOver(index);
    auto* menu = tab_->findChild<QMenu*>("PopupMainMenu");
    menu->popup(QPoint(10, 10));
    menu->findChild<QAction*>(item)->trigger();
    menu->close();
  }

  QTemporaryDir dir_;
  LanguageTexts texts_;
  PreferenceValues preferences_;
  AppState state_;
  QMainWindow window_;
  ExplorerTab* tab_ = nullptr;
  QLabel* status_ = nullptr;
  QString chosen_;
  QStringList messages_;
  // A line of the Summary or Info list: language text n, ": " and the value.
  QString L(int n, const QString& value) const { return texts_.Text(n) + ": " + value; }
  int answer_ = kButtonYes;
};

TEST_F(ExplorerTabTest, OpenFolderShowsTheSummaryAndSelectsTheFirstPhoto) {
  Photo("a.jpg", "2009:08:01 10:00:00");
  Photo("b.jpg", "2009:08:03 11:30:00");
  Photo("c.jpg", "2009:08:01 18:00:00");
  test::WriteFile(dir_.filePath("notes.txt"), "not a photo");
  Open(dir_.path());

  EXPECT_EQ(tab_->photo_list().items().size(), 3);
  EXPECT_EQ(state_.selection.last_index(), 2);
  EXPECT_EQ(state_.photo_folder, dir_.path());
  EXPECT_EQ(Lines(tab_->findChild<QListWidget*>("Summary")),
            QStringList({L(104, "3"), L(105, "1 Aug 2009"), L(106, "3 Aug 2009"), L(107, "3")}));
  EXPECT_EQ(tab_->photo_list().dates()[1], ToDayNumber(QDate(2009, 8, 3)));
  EXPECT_EQ(state_.selection.current(), 0);
  EXPECT_EQ(MultiView()->currentIndex().row(), 0);
  EXPECT_EQ(InfoText(0), L(108, "a.jpg"));
  EXPECT_EQ(status_->text(), texts_.Text(101));
}

TEST_F(ExplorerTabTest, SelectingAThumbnailShowsItsInformation) {
  Photo("a.jpg", "2009:08:01 10:00:00");
  const QString b = Photo("b.jpg", "");  // no DateTimeOriginal
  Open(dir_.path());
  state_.selection.LabelerShows(state_.selection.current());

  QListView* view = MultiView();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(1, 0)).center());
  EXPECT_EQ(state_.selection.current(), 1);
  EXPECT_TRUE(state_.selection.labeler_stale());
  const QString file_date = FileDateText(b);
  EXPECT_EQ(Lines(Info()),
            QStringList({L(108, "b.jpg"), L(109, "Canon"), L(110, "PowerShot A95"),
                         FileSizeText(texts_.Text(111), QFileInfo(b).size()), " GPS: no data",
                         texts_.Text(116) + ":", L(113, file_date.left(10)),
                         L(114, file_date.mid(11)), texts_.Text(115), "", ""}));

  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 0)).center());
  EXPECT_EQ(InfoText(8), texts_.Text(112) + ":");
  EXPECT_EQ(InfoText(9), L(113, "2009:08:01"));
  EXPECT_EQ(InfoText(10), L(114, "10:00:00"));
}

TEST_F(ExplorerTabTest, MessengerPhotosShowAndProposeTheDateInTheirNames) {
  const QString wa = test::MakePhoto(dir_.filePath("IMG-20210315-WA0001.jpg"), {64, 48});
  test::MakePhoto(dir_.filePath("signal-2021-03-17-101500.jpg"), {64, 48});
  Open(dir_.path());
  auto* summary = tab_->findChild<QListWidget*>("Summary");
  EXPECT_EQ(summary->item(1)->text(), L(105, "15 Mar 2021"));
  EXPECT_EQ(summary->item(3)->text(), L(107, "3"));
  EXPECT_EQ(InfoText(8), texts_.Text(112) + " (" + texts_.Text(kDateSourceTextFileName) + "):");
  EXPECT_EQ(InfoText(9), L(113, "2021:03:15"));
  // The viewer says it too, under the camera data it lists.
  tab_->MultiViewDblClick(wa);
  const QStringList viewer_lines = Lines(tab_->viewer()->exif_list);
  EXPECT_EQ(viewer_lines.size(), 38);
  EXPECT_EQ(viewer_lines.last(), texts_.Text(112) + " (" + texts_.Text(kDateSourceTextFileName) +
                                     "): 2021:03:15 12:00:00");
  tab_->viewer()->hide();

  // The dialog proposes the day of the name: OK writes it into the camera data.
  PopupCommand(0, "Changedate1");
  NewDate* dialog = tab_->new_date();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->findChild<QCalendarWidget*>("MonthCalendar")->selectedDate(),
            QDate(2021, 3, 15));
  EXPECT_EQ(dialog->findChild<QSpinBox*>("Hour")->value(), 12);
  EXPECT_TRUE(dialog->findChild<QLabel*>("SourceLbl")
                  ->text()
                  .endsWith(texts_.Text(kDateSourceTextFileName)));
  QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  WaitForOperation();
  EXPECT_EQ(test::ExifField(wa, "Exif.Photo.DateTimeOriginal"), "2021:03:15 12:00:00");
  EXPECT_EQ(InfoText(8), texts_.Text(112) + ":");

  // With the setting off, the names are not read: the signal photo's day is its file's.
  preferences_.name_dates_ = false;
  Open(dir_.path());
  EXPECT_EQ(summary->item(1)->text(), L(105, "15 Mar 2021"));
  EXPECT_EQ(summary->item(2)->text(),
            L(106, QLocale().toString(QDate::currentDate(), "d MMM yyyy")));
}

TEST_F(ExplorerTabTest, ChangeDateThroughTheDialog) {
  Photo("a.jpg", "2009:08:01 10:00:00");
  const QString b = Photo("b.jpg", "2010:05:06 21:14:09");
  ASSERT_TRUE(test::SetExif(b, {{"Exif.Image.DateTime", "2010:05:07 08:00:00"}}));
  Open(dir_.path());

  PopupCommand(1, "Changedate1");
  NewDate* dialog = tab_->new_date();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->objectName(), "TForm3");
  EXPECT_EQ(state_.selection.current(), 1);
  EXPECT_EQ(dialog->findChild<QCalendarWidget*>("MonthCalendar")->selectedDate(),
            QDate(2010, 5, 6));
  EXPECT_EQ(dialog->findChild<QSpinBox*>("Hour")->value(), 21);
  EXPECT_EQ(dialog->findChild<QSpinBox*>("Minute")->value(), 14);
  EXPECT_EQ(dialog->findChild<QSpinBox*>("Second")->value(), 9);

  dialog->findChild<QCalendarWidget*>("MonthCalendar")->setSelectedDate(QDate(2009, 8, 1));
  dialog->findChild<QSpinBox*>("Hour")->setValue(7);
  dialog->findChild<QSpinBox*>("Minute")->setValue(5);
  dialog->findChild<QSpinBox*>("Second")->setValue(30);
  const QDateTime modified = QFileInfo(b).lastModified();
  QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  WaitForOperation();

  EXPECT_EQ(test::ExifField(b, "Exif.Photo.DateTimeOriginal"), "2009:08:01 07:05:30");
  EXPECT_EQ(test::ExifField(b, "Exif.Photo.DateTimeDigitized"), "2009:08:01 07:05:30");
  EXPECT_EQ(test::ExifField(b, "Exif.Image.DateTime"), "2010:05:07 08:00:00");
  EXPECT_EQ(QFileInfo(b).lastModified(), modified);
  EXPECT_EQ(tab_->photo_list().dates()[1], ToDayNumber(QDate(2009, 8, 1)));
  EXPECT_EQ(InfoText(9), L(113, "2009:08:01"));
  EXPECT_EQ(InfoText(10), L(114, "07:05:30"));
  // The summary is not recomputed by a date change.
  EXPECT_EQ(tab_->findChild<QListWidget*>("Summary")->item(2)->text(), L(106, "6 May 2010"));
}

TEST_F(ExplorerTabTest, RotateFromThePopupMenuActsOnTheHoveredPhoto) {
  Photo("a.jpg", "2009:08:01 10:00:00", {64, 48});
  const QString b = Photo("b.jpg", "2009:08:02 10:00:00", {80, 48});
  Open(dir_.path());
  state_.selection.LabelerShows(1);

  PopupCommand(1, "Rotate90CW");
  EXPECT_EQ(state_.selection.current(), 1);
  WaitForOperation();
  DecodeResult turned = DecodeImage(b);
  ASSERT_TRUE(turned.ok());
  EXPECT_EQ(turned.image.size(), QSize(48, 80));
  EXPECT_LT(qGray(turned.image.pixel(44, 3)), 60);  // the dark corner went to the top right
  EXPECT_EQ(state_.selection.labeler_photo(), -1);  // the labeler loads it again
  EXPECT_EQ(tab_->photo_facts()[1].pixels, QSize(48, 80));
  EXPECT_TRUE(messages_.isEmpty());

  // With the pointer last over no thumbnail, rotation does nothing.
  const QByteArray before = test::ReadFile(b);
  PopupCommand(-1, "Rotate180CW");
  QTest::qWait(200);
  EXPECT_FALSE(tab_->operation_running());
  EXPECT_EQ(test::ReadFile(b), before);
}

TEST_F(ExplorerTabTest, LoadInFunFrameAsksForTheHoveredPhotoInItsMode) {
  Photo("a.jpg", "2009:08:01 10:00:00", {64, 48});
  Photo("b.jpg", "2009:08:02 10:00:00", {80, 48});
  Open(dir_.path());
  std::vector<std::pair<int, int>> asked;  // (mode, current photo)
  QObject::connect(tab_, &ExplorerTab::loadInFunRequested, tab_, [&](int mode) {
    asked.push_back({mode, state_.selection.current()});
  });
  PopupCommand(1, "Loadminisize1");
  PopupCommand(1, "loadframsize1");
  PopupCommand(-1, "Loadfullsize1");  // over no thumbnail: nothing
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(1, 1));
  EXPECT_EQ(asked[1].first, 2);
}

TEST_F(ExplorerTabTest, TheFolderDialogStartsAtTheLastChoiceElseAtThePhotoFolder) {
  QStringList starts;
  tab_->choose_folder = [&](const QString& start) {
    starts << start;
    return chosen_;
  };
  state_.photo_folder = dir_.path();
  QTemporaryDir other;
  const QString gone = other.filePath("gone");
  ASSERT_TRUE(QDir().mkpath(gone));
  Open(other.path());  // nothing chosen yet in this session
  Open(gone);
  ASSERT_TRUE(QDir(gone).removeRecursively());
  state_.photo_folder = dir_.path();
  Open(dir_.path(), true);  // the folder chosen last has gone since
  EXPECT_EQ(starts, (QStringList{dir_.path(), other.path(), dir_.path()}));
}

TEST_F(ExplorerTabTest, ALosslessTurnThatTrimsTheEdgeSaysSoInTheWindow) {
  Photo("a.jpg", "2009:08:01 10:00:00", {100, 68});
  Open(dir_.path());
  PopupCommand(0, "Rotate90CW");
  WaitForOperation();
  EXPECT_EQ(tab_->photo_facts()[0].pixels, QSize(64, 100));
  EXPECT_EQ(messages_, QStringList{"a.jpg: 4 pixels trimmed at the left edge to stay lossless."});
}

TEST_F(ExplorerTabTest, AddFolderAppendsAndSummarisesAll) {
  QTemporaryDir other;
  for (int i = 0; i < 5; ++i) Photo(QStringLiteral("a%1.jpg").arg(i), "2009:08:01 10:00:00");
  for (int i = 0; i < 3; ++i) {
    const QString p = test::MakePhoto(other.filePath(QStringLiteral("n%1.jpg").arg(i)), {32, 24});
    ASSERT_TRUE(test::SetExif(p, {{"Exif.Photo.DateTimeOriginal", "2009:08:10 10:00:00"}}));
  }
  Open(dir_.path());
  Open(other.path(), true);
  ASSERT_EQ(tab_->photo_list().items().size(), 8);
  EXPECT_EQ(QFileInfo(tab_->PhotoAt(5)).fileName(), "n0.jpg");
  EXPECT_EQ(QFileInfo(tab_->PhotoAt(7)).fileName(), "n2.jpg");
  EXPECT_EQ(state_.selection.last_index(), 7);
  EXPECT_EQ(Lines(tab_->findChild<QListWidget*>("Summary")),
            QStringList({L(104, "8"), L(105, "1 Aug 2009"), L(106, "10 Aug 2009"), L(107, "10")}));
}

TEST_F(ExplorerTabTest, SubfoldersLoadInPathOrderAndAnEmptyFolderTouchesNothing) {
  Photo("top.jpg", "2009:08:01 10:00:00");
  test::MakePhoto(dir_.filePath("b/b.jpg"), {32, 24});
  test::MakePhoto(dir_.filePath("A/a.jpg"), {32, 24});
  test::MakePhoto(dir_.filePath("A/c/c.jpg"), {32, 24});
  test::MakePhoto(dir_.filePath("2009.08 Holiday/skipped.jpg"), {32, 24});
  test::MakePhoto(dir_.filePath("2009.08 Holiday/Holiday/h.jpg"), {32, 24});
  tab_->findChild<QCheckBox*>("SubDirBox")->setChecked(true);
  Open(dir_.path());
  QStringList names;
  for (const QString& p : tab_->photo_list().items()) names << QFileInfo(p).fileName();
  EXPECT_EQ(names, QStringList({"top.jpg", "h.jpg", "a.jpg", "c.jpg", "b.jpg"}));

  const QStringList summary = Lines(tab_->findChild<QListWidget*>("Summary"));
  tab_->findChild<QCheckBox*>("SubDirBox")->setChecked(false);
  QTemporaryDir empty;
  Open(empty.path());
  EXPECT_EQ(state_.selection.last_index(), -1);
  EXPECT_EQ(MultiView()->model()->rowCount(), 0);
  EXPECT_EQ(Lines(tab_->findChild<QListWidget*>("Summary")), summary);  // left as it was
}

TEST_F(ExplorerTabTest, RemoveFromViewerAsksAndKeepsTheFile) {
  const char* dates[] = {"2009:08:01", "2009:08:02", "2009:08:03", "2009:08:04", "2009:08:05"};
  for (int i = 0; i < 5; ++i) {
    Photo(QStringLiteral("p%1.jpg").arg(i), QString::fromLatin1(dates[i]) + " 12:00:00");
  }
  Open(dir_.path());
  tab_->SelectThumbnail(2);
  const QString third = tab_->PhotoAt(2);

  answer_ = kButtonNo;
  QTest::keyClick(MultiView(), Qt::Key_Delete);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], texts_.Text(264) + "\n" + texts_.Text(242));
  EXPECT_EQ(state_.selection.last_index(), 4);

  answer_ = kButtonYes;
  QTest::keyClick(MultiView(), Qt::Key_Delete);
  EXPECT_EQ(state_.selection.last_index(), 3);
  EXPECT_EQ(MultiView()->model()->rowCount(), 4);
  EXPECT_TRUE(QFileInfo::exists(third));
  EXPECT_EQ(tab_->photo_list().dates()[2], ToDayNumber(QDate(2009, 8, 4)));
  EXPECT_EQ(InfoText(0), L(108, "p3.jpg"));  // the next photo is current

  // Without the confirmation box nothing is asked.
  preferences_.confirm_delete_ = false;
  QTest::keyClick(MultiView(), Qt::Key_Delete);
  EXPECT_EQ(messages_.size(), 2);
  EXPECT_EQ(state_.selection.last_index(), 2);
}

TEST_F(ExplorerTabTest, SortsKeepTheCurrentPhotoAndTheDates) {
  Photo("c.jpg", "2009:08:03 10:00:00", {200, 150});
  Photo("a.jpg", "2009:08:05 10:00:00", {32, 24});
  Photo("b.jpg", "2009:08:01 10:00:00", {64, 48});
  Open(dir_.path());         // name order
  tab_->SelectThumbnail(2);  // c.jpg
  auto names = [this] {
    QStringList n;
    for (const QString& p : tab_->photo_list().items()) n << QFileInfo(p).fileName();
    return n;
  };
  tab_->SortMultiView(PhotoSortKey::kDate);
  EXPECT_EQ(names(), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
  EXPECT_EQ(tab_->photo_list().dates()[0], ToDayNumber(QDate(2009, 8, 1)));
  EXPECT_EQ(state_.selection.current(), 1);
  EXPECT_EQ(MultiView()->currentIndex().row(), 1);
  tab_->SortMultiView(PhotoSortKey::kPixelSize);
  EXPECT_EQ(names(), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(QFileInfo(tab_->PhotoAt(state_.selection.current())).fileName(), "c.jpg");
}

TEST_F(ExplorerTabTest, ThumbnailAndExifCommands) {
  for (int i = 0; i < 3; ++i) Photo(QStringLiteral("j%1.jpg").arg(i), "2009:08:01 10:00:00");
  test::MakePhoto(dir_.filePath("p0.png"), {32, 24});
  test::MakePhoto(dir_.filePath("p1.png"), {32, 24});
  Open(dir_.path());

  // Update all thumbnails: the two PNG files cannot hold one.
  PopupCommand(0, "Updateallthumbnails1");
  WaitForOperation();
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], "2 " + texts_.Text(252) + "\n" + texts_.Text(253));
  EXPECT_FALSE(test::ExifField(tab_->PhotoAt(0), "Exif.Thumbnail.JPEGInterchangeFormat").isEmpty());

  // Remove EXIF data: No keeps it, Yes removes it.
  const QString j1 = tab_->PhotoAt(1);
  answer_ = kButtonNo;
  PopupCommand(1, "RemoveEXIFdata1");
  EXPECT_EQ(messages_.last(), texts_.Text(249) + "\n" + texts_.Text(242));
  EXPECT_FALSE(tab_->operation_running());
  EXPECT_EQ(test::ExifField(j1, "Exif.Image.Make"), "Canon");
  answer_ = kButtonYes;
  PopupCommand(1, "RemoveEXIFdata1");
  WaitForOperation();
  EXPECT_EQ(test::ExifField(j1, "Exif.Image.Make"), "");
  EXPECT_EQ(InfoText(1), L(109, "Canon"));  // the lines on show stay

  // Update thumbnail of a read-only photo: told, nothing written.
  const QString j2 = tab_->PhotoAt(2);
  QFile::setPermissions(j2, QFile::ReadOwner);
  if (!QFileInfo(j2).isWritable()) {  // root writes anyway
    messages_.clear();
    PopupCommand(2, "Updatethumbnail1");
    WaitForOperation();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], "j2.jpg " + texts_.Text(250) + "\n" + texts_.Text(251));
  }
}

TEST_F(ExplorerTabTest, InstallsItsHooksForTheShell) {
  ShellHooks hooks;
  int before = 0;
  hooks.activate_work_windows = [&before] { ++before; };
  tab_->InstallHooks(hooks);
  for (bool set : {bool(hooks.point_explorer_at), bool(hooks.apply_explorer_style),
                   bool(hooks.load_photo_folder), bool(hooks.assign_viewer_texts),
                   bool(hooks.select_photo), bool(hooks.open_folder), bool(hooks.add_folder),
                   bool(hooks.set_list_view_mode), bool(hooks.sort_multi_view)}) {
    EXPECT_TRUE(set);
  }
  hooks.activate_work_windows();
  EXPECT_EQ(before, 1);  // a hook another tab set first still runs

  Photo("a.jpg", "2009:08:01 10:00:00");
  Photo("b.jpg", "2009:08:02 10:00:00");
  QSignalSpy loaded(tab_, &ExplorerTab::photoListLoaded);
  state_.startup_complete = false;  // the start-up load
  hooks.load_photo_folder(dir_.path());
  EXPECT_EQ(state_.selection.last_index(), 1);  // known at once for the rest of start-up
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(20000));
  state_.startup_complete = true;

  // Activation of the main window refreshes the highlighted photo's data.
  tab_->SelectThumbnail(1);
  state_.selection.LabelerShows(state_.selection.current());
  hooks.select_photo(0);
  EXPECT_EQ(state_.selection.current(), 1);
  EXPECT_TRUE(state_.selection.labeler_stale());
  EXPECT_EQ(InfoText(0), L(108, "b.jpg"));

  hooks.set_list_view_mode(0);
  EXPECT_FALSE(tab_->findChild<QWidget*>("MultiPanel")->isVisible());
  EXPECT_TRUE(tab_->findChild<QWidget*>("FilePanel")->isVisible());
  EXPECT_TRUE(tab_->findChild<QWidget*>("ImgPanel")->isVisible());
  hooks.set_list_view_mode(3);
  EXPECT_TRUE(tab_->findChild<QWidget*>("MultiPanel")->isVisible());
  hooks.apply_explorer_style(true);
  EXPECT_TRUE(tab_->findChild<QWidget*>("ShellTreeView")->isVisible());
  EXPECT_FALSE(tab_->findChild<QWidget*>("DirectoryListBox")->isVisible());
  hooks.assign_viewer_texts();
  EXPECT_EQ(tab_->new_date()->findChild<QPushButton*>("BitBtn2")->text(), texts_.Text(177));
  // The main window's texts go by control names that the viewer and the dialog use as well
  // (Label1, BitBtn1, BitBtn2): those windows are not among the main window's controls.
  for (const char* name : {"TForm2", "TForm3", "Label1", "BitBtn1", "BitBtn2"}) {
    EXPECT_EQ(window_.findChild<QObject*>(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Not a timed test: with VELMORA_EXPLORER_LOAD_DIR pointing at a folder of many photos it
// reports how long a load takes and the longest time the window's event loop was held up.
TEST_F(ExplorerTabTest, ReportsTheLongestStallOfALargeLoad) {
  const QString folder = qEnvironmentVariable("VELMORA_EXPLORER_LOAD_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "set VELMORA_EXPLORER_LOAD_DIR to measure";
  QElapsedTimer clock, since_tick;
  qint64 longest = 0;
  QTimer ticks;
  ticks.setInterval(5);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 gap = since_tick.restart();
    if (gap > 40) {
      std::printf("  held up %lld ms at %lld ms\n", static_cast<long long>(gap),
                  static_cast<long long>(clock.elapsed()));
    }
    longest = std::max(longest, gap);
  });
  clock.start();
  since_tick.start();
  ticks.start();
  Open(folder);
  const qint64 loaded = clock.elapsed();
  // Scroll through the thumbnails while they load.
  QListView* view = MultiView();
  for (int step = 0; step < 40; ++step) {
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() * step / 40);
    QTest::qWait(25);
  }
  std::printf("%lld photos: listed, read and summarised in %lld ms; longest stall %lld ms\n",
              static_cast<long long>(tab_->photo_list().items().size()),
              static_cast<long long>(loaded), static_cast<long long>(longest));
}

}  // namespace
}  // namespace velmora
