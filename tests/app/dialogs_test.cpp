// The run-time dialogs, the status texts and the roll-up panel.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "core/ui/message_box.h"
#include "core/ui/panel_column.h"
#include "core/ui/roll_up_panel.h"
#include "core/ui/run_controller.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/status_texts.h"
#include "core/ui/url_opener.h"
#include "test_util.h"

namespace velmora {
namespace {

// Twenty-five captions, text 214 through text 238, so each dialog's caption can be checked against
// the index it reads: 214 for the stop button, 216 for the progress title, 229 to 231 for the
// update window.
QStringList DialogTexts() {
  QStringList texts;
  for (int k = 0; k < 25; ++k) texts << QStringLiteral("text %1").arg(214 + k);
  return texts;
}

TEST(StatusTextsTest, RemainingTimeInSecondsUpToAMinuteThenInMinutes) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{0, "Left: 0 sec"},     {59, "Left: 59 sec"},   {60, "Left: 60 sec"},
               {61, "Left: 1:01 min"}, {75, "Left: 1:15 min"}, {3600, "Left: 60:00 min"}};
  // At 60 seconds the text is still in seconds; 61 switches to minutes with two-digit seconds, and
  // 3600 stays in minutes.
  for (const Case& c : cases) EXPECT_EQ(RemainingTimeText("Left", c.seconds), c.text);
}

TEST(StatusTextsTest, ClockAndPanelWidths) {
  const QLocale english(QLocale::English);
  const QDateTime when(QDate(2009, 8, 1), QTime(9, 5));
  EXPECT_EQ(ClockText(when, english, false), " 1 August 2009   09:05");
  // The flag adds one trailing space.
  EXPECT_EQ(ClockText(when, english, true), " 1 August 2009   09:05 ");
  EXPECT_EQ(ClockPanelWidth(ClockText(when, english, false)), 126);  // 22 x 5.75 = 126.5
  // The info-box widths are six pixels a character plus the second argument: 20 × 6 + 50 = 170 and
  // 20 × 6 + 30 = 150.
  const QString twenty(20, 'x');
  EXPECT_EQ(InfoBoxWidth(twenty, 50), 170);  // sorting
  EXPECT_EQ(InfoBoxWidth(twenty, 30), 150);  // rotating
}

class DialogsTest : public ::testing::Test {
 protected:
  // TearDown resets the URL opener and the message answerer so the hooks a test installs do not
  // reach later tests.
  void SetUp() override { dialogs_.SetDialogTexts(DialogTexts()); }
  void TearDown() override {
    SetUrlOpener({});
    SetMessageAnswerer({});
  }
  std::atomic<bool> keep_running_{true};
  // keep_running_ is declared first, so it is constructed before dialogs_, which receives it.
  RunTimeDialogs dialogs_{nullptr, keep_running_};
};

TEST_F(DialogsTest, TheProgressWindowsStopButtonEndsTheRunAndCloses) {
  ProgressWindow* w = dialogs_.ShowProgressWindow("File:", "Folder:", "Output:", 0);
  EXPECT_EQ(dialogs_.progress_window(), w);
  EXPECT_EQ(w->windowTitle(), "text 216");
  EXPECT_EQ(w->stop_button->text(), "text 214");
  EXPECT_EQ(w->caption_label[2]->text(), "Output:");
  EXPECT_EQ(w->progress_gauge->maximum(), 0);  // a run of one photo
  // The design's 450 x 110 and a line for the time left, empty until the run estimates it.
  EXPECT_EQ(w->size(), QSize(450, 130));
  EXPECT_TRUE(w->remaining_label->text().isEmpty());
  // The remaining-time line sits below the gauge.
  EXPECT_GT(w->remaining_label->y(), w->progress_gauge->geometry().bottom());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  w->stop_button->click();
  // Stopping clears the flag given to RunTimeDialogs and hides the window.
  EXPECT_FALSE(keep_running_);
  EXPECT_FALSE(w->isVisible());

  // Every call builds a new window.
  ProgressWindow* next = dialogs_.ShowProgressWindow("a", "b", "c", 12);
  EXPECT_NE(next, w);
  EXPECT_EQ(next->progress_gauge->maximum(), 12);
}

TEST(RunControllerTest, ShowsTheRemainingTimeAndNamesTheFailuresOnceAtTheEnd) {
  QWidget window;
  AppState state;
  RunTimeDialogs dialogs(&window, state.keep_running);
  dialogs.SetDialogTexts(DialogTexts());
  RunController runs(&window, dialogs, state);
  QStringList shown;
  runs.show_message = [&](const QString& text, bool failed) {
    EXPECT_TRUE(failed);
    shown << text;
  };
  QSignalSpy finished(&runs, &RunController::finished);

  RunRequest request;
  request.last_index = 11;
  request.open_folder = false;
  request.remaining_caption = "Left";
  QStringList remaining;
  auto work = [&](RunReporter& reporter) {
    // No figure before a photo is made, then the run's estimate in the progress window.
    reporter.Progress("a.jpg", "", 0, -1);
    // Queued to the controller's thread, so the label is read after the preceding Progress report
    // has been handled there.
    QMetaObject::invokeMethod(
        &runs, [&] { remaining << dialogs.progress_window()->remaining_label->text(); },
        Qt::QueuedConnection);
    // 75 seconds left should read 1:15 min, the same conversion as RemainingTimeText.
    reporter.Progress("b.jpg", "1/12", 1, 75);
    QMetaObject::invokeMethod(
        &runs, [&] { remaining << dialogs.progress_window()->remaining_label->text(); },
        Qt::QueuedConnection);
    // Eleven failures: the message names ten of them and counts the eleventh.
    for (int k = 0; k < 11; ++k) reporter.Failed("line", QStringLiteral("p%1.jpg: broken").arg(k));
    BatchSummary summary;
    summary.written = 1;
    summary.failures.resize(11);
    return summary;
  };
  ASSERT_TRUE(runs.Start(request, work));
  EXPECT_TRUE(runs.active());
  // A second Start while the first run is active is refused.
  EXPECT_FALSE(runs.Start(request, work));  // one run at a time
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(runs.active());
  // A time of -1 shows no figure; 75 seconds shows 1:15.
  EXPECT_EQ(remaining, (QStringList{"", "Left: 1:15 min"}));
  EXPECT_EQ(finished[0][0].value<BatchSummary>().written, 1);
  EXPECT_FALSE(finished[0][1].toBool());  // not stopped
  // The summary, then ten failures by name, the rest counted.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("1 written, 0 skipped, 11 failed\np0.jpg: broken\n"))
      << shown[0].toStdString();
  EXPECT_TRUE(shown[0].endsWith("p9.jpg: broken\n... and 1 more")) << shown[0].toStdString();
}

TEST(RunControllerTest, TheEndMessageSaysWhatTheRunDidInTheWindowsLanguage) {
  SummaryWords dutch;
  dutch.written = "geschreven";
  dutch.skipped = "overgeslagen";
  dutch.failed = "mislukt";
  dutch.other_orientation = "andere oriëntatie";
  dutch.existing = "bestond al";
  dutch.same_name = "zelfde naam";
  BatchSummary all_written;
  all_written.written = 4;
  // When everything was written and nothing was skipped or failed, the message is empty.
  EXPECT_EQ(RunController::EndMessage(all_written, dutch, {}), "");  // nothing to tell

  BatchSummary summary;
  summary.written = 16;
  summary.skipped[SkipReason::kOtherOrientation] = 3;
  summary.skipped[SkipReason::kExisting] = 1;
  summary.renamed.push_back(
      {"/p/b/IMG_1.jpg", "/out/IMG_1_Framed.jpg", "/out/IMG_1 (2)_Framed.jpg", "/p/a/IMG_1.jpg"});
  // The two skips are totalled (3 + 1 = 4) with each reason in brackets, and a renamed photo adds
  // a line with its source, its new file name and the reason.
  EXPECT_EQ(
      RunController::EndMessage(summary, dutch, {}),
      QString::fromUtf8("16 geschreven, 4 overgeslagen (3 andere oriëntatie, 1 bestond al), "
                        "0 mislukt\n/p/b/IMG_1.jpg \u2192 IMG_1 (2)_Framed.jpg (zelfde naam)"));

  // Through the controller: an information, not an error, when nothing failed.
  QWidget window;
  AppState state;
  RunTimeDialogs dialogs(&window, state.keep_running);
  dialogs.SetDialogTexts(DialogTexts());
  RunController runs(&window, dialogs, state);
  QList<bool> failed;
  runs.show_message = [&](const QString&, bool f) { failed << f; };
  QSignalSpy finished(&runs, &RunController::finished);
  RunRequest request;
  request.open_folder = false;
  ASSERT_TRUE(runs.Start(request, [&](RunReporter&) { return summary; }));
  ASSERT_TRUE(finished.wait(10000));
  // One message, shown as information because nothing failed.
  EXPECT_EQ(failed, QList<bool>{false});
}

TEST(RunControllerTest, AnOutputFolderNothingCanOpenIsToldOnceASession) {
  QWidget window;
  AppState state;
  RunTimeDialogs dialogs(&window, state.keep_running);
  dialogs.SetDialogTexts(DialogTexts());
  QStringList shown, opened;
  bool opens = false;
  // The opener records each folder and reports success according to opens.
  SetUrlOpener([&](const QUrl& url) {
    opened << url.toLocalFile();
    return opens;
  });
  RunRequest request;
  request.save_folder = "/photos/framed";
  // Each run builds a new controller, so only AppState carries the told-once flag from one run to
  // the next.
  auto run = [&](bool stop = false) {
    RunController runs(&window, dialogs, state);
    runs.show_message = [&](const QString& text, bool failed) {
      EXPECT_FALSE(failed);
      shown << text;
    };
    QSignalSpy finished(&runs, &RunController::finished);
    BatchSummary summary;
    summary.written = 1;
    summary.stopped = stop;
    ASSERT_TRUE(runs.Start(request, [&](RunReporter&) { return summary; }));
    ASSERT_TRUE(finished.wait(10000));
  };
  run();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(
      shown[0].startsWith("The output folder /photos/framed was not opened: no file "
                          "manager on this system opens folders."))
      << shown[0].toStdString();
  // Tried again after the next run, but not said again.
  run();
  // The second run tries to open the folder again but does not repeat the message.
  EXPECT_EQ(opened, (QStringList{"/photos/framed", "/photos/framed"}));
  EXPECT_EQ(shown.size(), 1);
  // A stopped run opens nothing; a file manager that opens it says nothing.
  run(true);
  // A stopped run does not call the opener at all.
  EXPECT_EQ(opened.size(), 2);
  // With the flag cleared the message could appear again, but an opener that succeeds produces
  // none.
  state.told_no_file_manager = false;
  opens = true;
  run();
  EXPECT_EQ(opened.size(), 3);
  EXPECT_EQ(shown.size(), 1);
  SetUrlOpener({});
}

TEST_F(DialogsTest, TheInformationBoxGrowsADotEverySecond) {
  // Seven characters give 7 × 6 + 50 = 92, the width checked below.
  InfoBox* box = dialogs_.ShowInfoBox("Sorting...", InfoBoxWidth("Sorting", 50), 55);
  EXPECT_EQ(box->windowTitle(), "Information");
  EXPECT_EQ(box->size(), QSize(92, 55));
  EXPECT_EQ(box->message->text(), "Sorting...");
  // The dot comes from a timer; three seconds leaves room for one tick.
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->message->text() == "Sorting...."; }, 3000));
  box->close();
}

TEST_F(DialogsTest, TheAboutBoxLinksOpenTheWebPageAndAMailWithSubjectAndBody) {
  QList<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  QStringList told;
  // The mail link is expected to show one information message before the mail address is opened.
  SetMessageAnswerer([&](const QString& text, MessageType type, MessageButtons) {
    EXPECT_EQ(type, MessageType::kInformation);
    told << text;
    return kButtonOk;
  });
  AboutBox::Content content;
  content.caption = "About Velmora";
  content.version = "2.0.0.66";
  content.description = "Prepares photos.";
  AboutBox* box = dialogs_.ShowAboutBox(content);
  EXPECT_EQ(box->windowTitle(), "About Velmora");
  EXPECT_EQ(box->title->text(), "Velmora 2.0.0.66");
  EXPECT_EQ(box->size(), QSize(340, 165));
  QTest::mouseClick(box->web_link, Qt::LeftButton);
  QTest::mouseClick(box->mail_link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(kMakerWebAddress)));
  EXPECT_EQ(opened[1].scheme(), "mailto");
  EXPECT_EQ(opened[1].path(), QString::fromLatin1(kSupportMailAddress));
  // Subject and body are read fully decoded, so spaces and the equals sign compare as typed.
  const QUrlQuery query(opened[1]);
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Comment on Velmora");
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "Version = 2.0.0.66");
  EXPECT_EQ(told, QStringList{"Your e-mail client will now be started.\n"
                              "We will respond as soon as possible"});
  QTest::mouseClick(box->picture, Qt::LeftButton);  // the picture closes the box
  EXPECT_FALSE(box->isVisible());
}

TEST_F(DialogsTest, TheUpdateWindowsSettersAndButtons) {
  // Cleared first, to show that opening the update window sets it back to true.
  keep_running_ = false;
  UpdateWindow* w = dialogs_.ShowUpdateWindow(" Velmora web-update ");
  EXPECT_TRUE(keep_running_);
  // The group title keeps a space on each side of its caption.
  EXPECT_EQ(w->group->title(), " text 231 ");
  EXPECT_EQ(w->first_button->text(), "text 229");
  EXPECT_EQ(w->second_button->text(), "text 230");
  int runs = 0;
  dialogs_.SetUpdateCallback([&] { ++runs; });
  dialogs_.SetUpdateValues("Velmora", "setup.deb", "2.0.0.66", "2.0.0.67");
  dialogs_.SetUpdateStatus("Status", "Detail");
  EXPECT_EQ(w->values[1]->text(), "setup.deb");
  EXPECT_EQ(w->values[3]->text(), "2.0.0.67");
  EXPECT_EQ(w->status->text(), "Status");
  EXPECT_EQ(w->detail->text(), "Detail");
  EXPECT_TRUE(w->status->font().bold());
  // The first button runs the update callback; the second clears the flag and closes the window.
  w->first_button->click();
  EXPECT_EQ(runs, 1);
  w->second_button->click();
  EXPECT_FALSE(keep_running_);
  EXPECT_FALSE(w->isVisible());
}

TEST(RollUpPanelTest, RollingHidesTheContentsAndOpeningRestoresThem) {
  QWidget root;
  // The caption row is at the panel's top: a click at y 5 hits it, and one at y 100 does not.
  auto* panel = new RollUpPanel(" Resize ", &root);
  panel->setObjectName("GroupBox5");
  panel->setGeometry(0, 10, 200, 150);
  auto* inside = new QLabel("inside", panel);
  auto* hidden = new QLabel("hidden on purpose", panel);
  hidden->hide();
  auto* next = new QGroupBox(&root);
  next->setObjectName("GroupBox6");
  next->setGeometry(0, 400, 200, 50);
  auto* last = new QGroupBox(&root);
  last->setObjectName("GroupBox10");
  last->setGeometry(0, 900, 200, 50);
  int changes = 0;
  // On each change the three panels are stacked from y 10 with an 8-pixel gap, which the positions
  // below check.
  QObject::connect(panel, &RollUpPanel::rollUpChanged, [&] {
    ++changes;
    StackPanels({panel, next, last}, 0, 10, 200);
  });
  root.show();

  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 5));  // a click on the caption row
  EXPECT_TRUE(panel->rolledUp());
  EXPECT_EQ(panel->height(), panel->rolledHeight());
  EXPECT_TRUE(inside->isHidden());
  // next sits one gap below the rolled-up panel, and last sits one gap below next's 50-pixel
  // height.
  EXPECT_EQ(next->y(), 10 + panel->rolledHeight() + 8);
  EXPECT_EQ(last->y(), next->y() + 50 + 8);

  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 100));  // not the caption: nothing
  EXPECT_TRUE(panel->rolledUp());
  panel->setRolledUp(false);
  EXPECT_EQ(panel->height(), 150);
  EXPECT_FALSE(inside->isHidden());
  // A child hidden before rolling up stays hidden after reopening.
  EXPECT_TRUE(hidden->isHidden());
  EXPECT_EQ(next->y(), 10 + 150 + 8);
  panel->setRolledUp(false);  // no change: no handler
  // One roll-up by click and one reopening; the ignored click and the repeated setRolledUp(false)
  // add none.
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace velmora
