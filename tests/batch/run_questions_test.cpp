/*
 * Exercises the questions a batch run asks before it writes anything. ChooseOutputFolder decides
 * where its folder dialog opens and when it warns that the output is the photo folder.
 * OverwriteProtocol turns Yes, No, their all-forms and Cancel into a write decision for each file.
 * AskOverwriteAll asks the single question of a labeling run, PlannedOutputs counts names already
 * promised, and FixedAnswers answers without a person. ScriptedQuestions plays the dialogs from a
 * preset folder and a queue of answers, and records each question's kind and text for the checks.
 */
#include "batch/run_questions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "batch/fake_questions.h"
#include "core/app_state.h"
#include "core/language_texts.h"
#include "test_util.h"

namespace velmora {
namespace {

using test::ScriptedQuestions;

// Only the keys the run questions read are present. The checks compare asked texts with these
// strings: a message joins its keys' texts with newlines, and for an overwrite question the path,
// a space and key 243 come before key 244.
LanguageTexts Texts() {
  return LanguageTexts::FromContent(
      "[Headers]\n240=Output is the photo folder.\n241=Originals may be overwritten.\n"
      "242=Continue?\n243=already exists.\n244=Overwrite it?\n"
      "297=Some outputs exist.\n298=Overwrite them?\n299=The output exists.\n300=Overwrite it?\n");
}

// Makes three real folders under a temporary root, because the start folder depends on which of
// them exist. state_ names the photo and documents folders, and texts_ gives the question texts.
class ChooseOutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    photos_ = dir_.filePath(QStringLiteral("photos"));
    out_ = dir_.filePath(QStringLiteral("out"));
    docs_ = dir_.filePath(QStringLiteral("docs"));
    // Each folder is created here; later steps delete some of them to reach the fallbacks.
    for (const QString& d : {photos_, out_, docs_}) QDir().mkpath(d);
    state_.photo_folder = photos_;
    state_.folders.my_documents_folder = docs_;
  }
  QTemporaryDir dir_;
  QString photos_, out_, docs_;
  AppState state_;
  LanguageTexts texts_ = Texts();
};

// The start folder falls back in this order: an existing save folder, then by run kind the
// documents folder for tools or the photo folder for labeling, then the photo folder, then the
// home folder. A chosen folder becomes both the save folder and the last dialog folder.
TEST_F(ChooseOutputFolderTest, StartsAtSaveFolderElseByRun) {
  ScriptedQuestions q;
  q.folder = out_;
  // A save folder that does not exist is passed over, so the tools run starts in the documents
  // folder.
  state_.save_folder = dir_.filePath(QStringLiteral("gone"));
  ASSERT_TRUE(ChooseOutputFolder(RunKind::kTools, state_, true, texts_, q));
  EXPECT_EQ(q.dialog_start, docs_);
  EXPECT_EQ(state_.save_folder, out_);
  EXPECT_EQ(state_.last_dialog_folder, out_);

  ASSERT_TRUE(ChooseOutputFolder(RunKind::kLabeling, state_, true, texts_, q));
  EXPECT_EQ(q.dialog_start, out_);  // the save folder exists now

  // With no save folder the labeling run starts at the photo folder. Choosing out_, not the photo
  // folder, asks nothing even with the warning on.
  state_.save_folder.clear();
  ASSERT_TRUE(ChooseOutputFolder(RunKind::kLabeling, state_, true, texts_, q));
  EXPECT_EQ(q.dialog_start, photos_);
  EXPECT_TRUE(q.asked.empty());

  // Neither the save folder nor the documents folder is there: the photo folder, never the
  // file system's root.
  state_.save_folder.clear();
  // From here the warning flag is false, so only the start folder is under test.
  ASSERT_TRUE(QDir(docs_).removeRecursively());
  ASSERT_TRUE(ChooseOutputFolder(RunKind::kTools, state_, false, texts_, q));
  EXPECT_EQ(q.dialog_start, photos_);
  state_.save_folder.clear();
  // Once the photo folder is gone too, the home folder is the last fallback.
  state_.photo_folder = dir_.filePath(QStringLiteral("gone too"));
  ASSERT_TRUE(ChooseOutputFolder(RunKind::kTools, state_, false, texts_, q));
  EXPECT_EQ(q.dialog_start, QDir::homePath());
}

// q.folder is left unset here. The call returns no value and the save folder keeps out_.
TEST_F(ChooseOutputFolderTest, CancelLeavesTheSaveFolder) {
  ScriptedQuestions q;
  state_.save_folder = out_;
  EXPECT_FALSE(ChooseOutputFolder(RunKind::kTools, state_, true, texts_, q));
  EXPECT_EQ(state_.save_folder, out_);
}

// Each row gives the folder picked, the warning flag, the scripted answer, whether a folder is
// returned and whether the question is asked. The warning comes only with the flag on and the
// photo folder picked, compared as folders, so a trailing slash still matches. Then Yes proceeds
// and No returns nothing.
TEST_F(ChooseOutputFolderTest, SameFolderWarning) {
  struct Case {
    QString chosen;
    bool warn;
    int answer;
    bool proceeds;
    bool asked;
  };
  const Case cases[] = {
      {photos_, true, kAnswerYes, true, true},
      {photos_, true, kAnswerNo, false, true},
      {photos_ + QStringLiteral("/"), true, kAnswerNo, false, true},  // same folder, other text
      {photos_, false, kAnswerNo, true, false},
      {out_, true, kAnswerNo, true, false},
  };
  for (const Case& c : cases) {
    ScriptedQuestions q;
    q.folder = c.chosen;
    q.answers = {c.answer};
    EXPECT_EQ(ChooseOutputFolder(RunKind::kTools, state_, c.warn, texts_, q).has_value(),
              c.proceeds)
        << c.chosen.toStdString();
    EXPECT_EQ(!q.asked.empty(), c.asked) << c.chosen.toStdString();
    // The warning text is keys 240, 241 and 242 joined with newlines.
    if (c.asked) {
      EXPECT_EQ(q.asked_texts.front(), QStringLiteral("Output is the photo folder.\n"
                                                      "Originals may be overwritten.\nContinue?"));
    }
  }
}

// One row lists whether each output exists, the answers in the order asked, whether MayWrite
// allows each file, how many questions were asked and whether the protocol ends cancelled.
struct OverwriteCase {
  const char* name;
  std::vector<bool> exists;
  std::deque<int> answers;
  std::vector<bool> writes;
  int questions;
  bool cancelled;
};

// MayWrite asks only for existing files. An all-answer decides every later file with no further
// question, and Cancel refuses the current file and every later one. Trace of "missing files ask
// nothing": file 0 is missing and is written, file 1 exists and takes the Yes, file 2 is missing
// and is written, so one question is asked in all.
TEST(OverwriteProtocol, AnswersAndWhatTheyWrite) {
  const OverwriteCase cases[] = {
      {"yes then no", {true, true}, {kAnswerYes, kAnswerNo}, {true, false}, 2, false},
      {"yes to all", {true, true, true}, {kAnswerYesToAll}, {true, true, true}, 1, false},
      {"no to all", {true, true}, {kAnswerNoToAll}, {false, false}, 1, false},
      {"missing files ask nothing",
       {false, true, false},
       {kAnswerYes},
       {true, true, true},
       1,
       false},
      // Cancel keeps the file even after an earlier Yes, and asks nothing more.
      {"yes then cancel",
       {true, true, true},
       {kAnswerYes, kAnswerCancel},
       {true, false, false},
       2,
       true},
  };
  const LanguageTexts texts = Texts();
  for (const OverwriteCase& c : cases) {
    test::ScriptedQuestions q;
    q.answers = c.answers;
    OverwriteProtocol protocol(texts, q);
    for (size_t i = 0; i < c.exists.size(); ++i) {
      // The path only feeds the question text; whether the file exists comes from the table.
      EXPECT_EQ(protocol.MayWrite(QStringLiteral("/out/f%1.jpg").arg(i), c.exists[i]), c.writes[i])
          << c.name << " file " << i;
    }
    EXPECT_EQ(static_cast<int>(q.asked.size()), c.questions) << c.name;
    EXPECT_EQ(protocol.cancelled(), c.cancelled) << c.name;
  }
  // A fresh protocol checks the text and kind of a single question: the path followed by keys 243
  // and 244, asked as the tools overwrite question.
  test::ScriptedQuestions q;
  q.answers = {kAnswerNo};
  OverwriteProtocol protocol(texts, q);
  protocol.MayWrite(QStringLiteral("/out/a_Right.jpg"), true);
  EXPECT_EQ(q.asked_texts.front(),
            QStringLiteral("/out/a_Right.jpg already exists.\nOverwrite it?"));
  EXPECT_EQ(q.asked.front(), Question::kOverwriteTools);
}

// AskOverwriteAll asks once, and only when some output exists. It uses keys 299 and 300 for a
// single output and 297 and 298 otherwise. Yes proceeds and overwrites all, No proceeds without
// overwriting, and Cancel stops. With nothing existing it proceeds without asking, whatever answer
// is queued.
TEST(AskOverwriteAll, OneQuestionForTheLabelingRun) {
  const LanguageTexts texts = Texts();
  struct Case {
    bool any_exists;
    bool single;
    int answer;
    bool proceed;
    bool overwrite_all;
    const char* text;
  };
  const Case cases[] = {
      {false, false, kAnswerCancel, true, false, nullptr},
      {true, false, kAnswerYes, true, true, "Some outputs exist.\nOverwrite them?"},
      {true, true, kAnswerNo, true, false, "The output exists.\nOverwrite it?"},
      {true, false, kAnswerCancel, false, false, "Some outputs exist.\nOverwrite them?"},
  };
  for (const Case& c : cases) {
    test::ScriptedQuestions q;
    q.answers = {c.answer};
    const OverwriteAllDecision d = AskOverwriteAll(c.any_exists, c.single, texts, q);
    EXPECT_EQ(d.proceed, c.proceed);
    EXPECT_EQ(d.overwrite_all, c.overwrite_all);
    if (c.text) {
      ASSERT_EQ(q.asked_texts.size(), 1);
      EXPECT_EQ(q.asked_texts.front(), QString::fromUtf8(c.text));
    } else {
      EXPECT_TRUE(q.asked_texts.isEmpty());
    }
  }
}

// A planned name counts as present just as a file on disk does. A planned path containing "/./"
// still matches the plain path, but the match is case-sensitive, so B.jpg does not match the
// planned b.jpg.
TEST(PlannedOutputs, PlannedNamesCountAsExisting) {
  QTemporaryDir dir;
  const QString on_disk = test::WriteFile(dir.filePath(QStringLiteral("a.jpg")), "x");
  PlannedOutputs planned;
  EXPECT_TRUE(planned.ExistsOrPlanned(on_disk));
  const QString b = dir.filePath(QStringLiteral("b.jpg"));
  EXPECT_FALSE(planned.ExistsOrPlanned(b));
  planned.Plan(dir.path() + QStringLiteral("/./b.jpg"));
  EXPECT_TRUE(planned.ExistsOrPlanned(b));
  EXPECT_FALSE(planned.ExistsOrPlanned(dir.filePath(QStringLiteral("B.jpg"))));
}

// FixedAnswers answers without asking. The folder dialog returns the given folder rather than the
// start folder, and the same-folder warning gets Yes. When the overwrite flag is false, overwrite
// questions get No to all or No, depending on the question kind and its buttons. When it is true
// they get Yes to all or Yes.
TEST(FixedAnswers, FlagsDecideEveryQuestion) {
  FixedAnswers skip(QStringLiteral("/out"), false);
  EXPECT_EQ(skip.SelectFolder(QStringLiteral("/x")), QStringLiteral("/out"));
  EXPECT_EQ(skip.Confirm(Question::kSameFolder, {}, QuestionButtons::kYesNo), kAnswerYes);
  EXPECT_EQ(skip.Confirm(Question::kOverwriteTools, {}, QuestionButtons::kYesNoCancelAll),
            kAnswerNoToAll);
  EXPECT_EQ(skip.Confirm(Question::kOverwriteLabeling, {}, QuestionButtons::kYesNoCancel),
            kAnswerNo);
  FixedAnswers overwrite(QStringLiteral("/out"), true);
  EXPECT_EQ(overwrite.Confirm(Question::kOverwriteTools, {}, QuestionButtons::kYesNoCancelAll),
            kAnswerYesToAll);
  EXPECT_EQ(overwrite.Confirm(Question::kOverwriteLabeling, {}, QuestionButtons::kYesNoCancel),
            kAnswerYes);
}

}  // namespace
}  // namespace velmora
