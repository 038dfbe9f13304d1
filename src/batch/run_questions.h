#pragma once

// The questions a run asks before and while it works: which output folder, whether writing into
// the photo folder is meant, whether existing outputs may be overwritten. The engine asks; the
// window answers with its folder dialog and message boxes, the command line from its flags.

#include <QSet>
#include <QString>
#include <optional>

namespace velmora {

class LanguageTexts;
struct AppState;

// The buttons a question offers, and the codes of the answers (as the message box returns them).
enum class QuestionButtons { kYesNo, kYesNoCancel, kYesNoCancelAll };
enum Answer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerYes = 6,
  kAnswerNo = 7,
  kAnswerNoToAll = 9,
  kAnswerYesToAll = 10,
};

// Which question is asked, so that an answerer without a human can answer by kind.
enum class Question {
  kSameFolder,         // the output folder is the photo folder
  kOverwriteLabeling,  // one question for all existing outputs of a labeling run
  kOverwriteTools,     // one existing output of a tools run
};

class RunQuestions {
 public:
  virtual ~RunQuestions() = default;
  // The folder dialog ("Select folder") opened at `start_folder`; nothing when cancelled.
  virtual std::optional<QString> SelectFolder(const QString& start_folder) = 0;
  // A confirmation with `text`; returns the answer code.
  virtual int Confirm(Question which, const QString& text, QuestionButtons buttons) = 0;
};

// Answers without asking anybody, for the command line: the folder given, Yes to the
// same-folder warning, and overwrite or skip for every existing output.
class FixedAnswers : public RunQuestions {
 public:
  FixedAnswers(QString folder, bool overwrite)
      : folder_(std::move(folder)), overwrite_(overwrite) {}
  std::optional<QString> SelectFolder(const QString&) override { return folder_; }
  int Confirm(Question which, const QString& text, QuestionButtons buttons) override;

 private:
  QString folder_;
  bool overwrite_;
};

enum class RunKind { kLabeling, kTools };

// Chooses the output folder of a run: sets `state.last_dialog_folder` to the start folder (the
// save folder when it exists, else the photo folder for labeling and the documents folder for the
// tools, and the photo folder when that one is gone too), asks for the folder, stores it as last
// dialog folder and save folder, and warns when it is the photo folder (with `warn`). Returns the
// folder, or nothing when the run must not start.
std::optional<QString> ChooseOutputFolder(RunKind run, AppState& state, bool warn,
                                          const LanguageTexts& texts, RunQuestions& questions);

// Two paths name the same folder: equal once cleaned, or the same folder on disk.
bool SameFolder(const QString& a, const QString& b);

// The names one run plans to write, so that a later photo of the run sees an earlier photo's
// output as existing even before it is written. Keys are the paths as the file system resolves
// them (the folder's real path + the file name).
class PlannedOutputs {
 public:
  // True when `path` exists on disk or has been planned.
  bool ExistsOrPlanned(const QString& path) const;
  void Plan(const QString& path);
  void Clear() { planned_.clear(); }
  static QString Key(const QString& path);

 private:
  QSet<QString> planned_;
};

// The labeling run's overwrite question. With no output existing it asks nothing and gives
// overwrite_all false.
struct OverwriteAllDecision {
  bool proceed = true;         // false: Cancel, the run does not start
  bool overwrite_all = false;  // OverwriteAll
};
OverwriteAllDecision AskOverwriteAll(bool any_exists, bool this_picture_only,
                                     const LanguageTexts& texts, RunQuestions& questions);

// The tools run's overwrite protocol (SkipExisting with its OverwriteAnswer), one per run.
class OverwriteProtocol {
 public:
  OverwriteProtocol(const LanguageTexts& texts, RunQuestions& questions)
      : texts_(texts), questions_(questions) {}

  // Whether the output `path` may be written. Asks when it exists (or is planned) and no
  // "to all" answer was given. Cancel skips it and sets cancelled(): the run stops here.
  bool MayWrite(const QString& path, bool exists);

  // Back to the state at the start of a run: OverwriteAnswer 0, not cancelled.
  void Reset() {
    answer_ = 0;
    cancelled_ = false;
  }
  int overwrite_answer() const { return answer_; }  // OverwriteAnswer, 0..3
  bool cancelled() const { return cancelled_; }

 private:
  const LanguageTexts& texts_;
  RunQuestions& questions_;
  int answer_ = 0;
  bool cancelled_ = false;
};

}  // namespace velmora
