/*
 * Carries out a run's questions: picking and checking the output folder, the fixed answers of the
 * command line, the set of planned output names, and the two overwrite rules. ChooseOutputFolder
 * writes the picked folder into the shared AppState before it warns, so the later same-folder
 * question decides only whether the run starts. PlannedOutputs keys each path by its folder's
 * resolved path plus the file name, so one output reached by two spellings counts once.
 * OverwriteProtocol keeps its answer from one MayWrite call to the next and needs Reset before
 * each new run.
 */
#include "batch/run_questions.h"

#include <QDir>
#include <QFileInfo>

#include "core/app_state.h"
#include "core/folders.h"
#include "core/language_texts.h"
#include "core/text_ids.h"
#include "imaging/file_write.h"

namespace velmora {
namespace {

// Joins the language texts of `numbers`, in the given order, one per line, into one message.
QString Lines(const LanguageTexts& texts, std::initializer_list<int> numbers) {
  QStringList lines;
  for (int n : numbers) lines << texts.Text(n);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

int FixedAnswers::Confirm(Question which, const QString&, QuestionButtons) {
  switch (which) {
    case Question::kSameFolder:
      return kAnswerYes;
    case Question::kOverwriteLabeling:
      return overwrite_ ? kAnswerYes : kAnswerNo;
    case Question::kOverwriteTools:
      // The "to all" codes make MayWrite store answer 3 or 2, so a command-line tools run meets
      // this question at most once.
      return overwrite_ ? kAnswerYesToAll : kAnswerNoToAll;
  }
  // Reached only for a value outside the enum; Cancel then stops the run.
  return kAnswerCancel;
}

bool SameFolder(const QString& a, const QString& b) {
  if (QDir::cleanPath(a) == QDir::cleanPath(b)) return true;
  // canonicalFilePath is empty for a path that does not exist, so two missing folders never count
  // as the same folder here.
  const QString real_a = QFileInfo(a).canonicalFilePath();
  return !real_a.isEmpty() && real_a == QFileInfo(b).canonicalFilePath();
}

std::optional<QString> ChooseOutputFolder(RunKind run, AppState& state, bool warn,
                                          const LanguageTexts& texts, RunQuestions& questions) {
  // When neither the save folder nor the run's own fallback is there, the photo folder.
  state.last_dialog_folder = FolderDialogStart(
      {state.save_folder,
       run == RunKind::kLabeling ? state.photo_folder : state.folders.my_documents_folder,
       state.photo_folder});
  const std::optional<QString> chosen = questions.SelectFolder(state.last_dialog_folder);
  // An empty choice counts as cancel; only last_dialog_folder has changed by then.
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  state.last_dialog_folder = *chosen;
  // Stored before the warning, so answering No still leaves the chosen folder as save folder.
  state.save_folder = *chosen;
  // Compared as folders, not as texts, so a trailing "/" or a link cannot slip past the warning.
  if (warn && SameFolder(state.save_folder, state.photo_folder)) {
    const int answer = questions.Confirm(Question::kSameFolder, Lines(texts, {240, 241, 242}),
                                         QuestionButtons::kYesNo);
    if (answer != kAnswerYes) return std::nullopt;
  }
  return chosen;
}

QString PlannedOutputs::Key(const QString& path) {
  const QFileInfo info(path);
  // Only the folder is resolved; the file name stays as given, so a link at that name is keyed by
  // its own name. A missing folder falls back to the cleaned absolute path.
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
  return folder + QLatin1Char('/') + info.fileName();
}

bool PlannedOutputs::ExistsOrPlanned(const QString& path) const {
  // A link at the name counts as a file there, even when it leads nowhere.
  return planned_.contains(Key(path)) || PathTaken(path);
}

void PlannedOutputs::Plan(const QString& path) { planned_.insert(Key(path)); }

OverwriteAllDecision AskOverwriteAll(bool any_exists, bool this_picture_only,
                                     const LanguageTexts& texts, RunQuestions& questions) {
  OverwriteAllDecision decision;
  // With nothing existing no question is asked: proceed true, overwrite_all false.
  if (!any_exists) return decision;
  const QString text = this_picture_only ? Lines(texts, {299, 300}) : Lines(texts, {297, 298});
  const int answer =
      questions.Confirm(Question::kOverwriteLabeling, text, QuestionButtons::kYesNoCancel);
  if (answer == kAnswerCancel) {
    decision.proceed = false;
  } else {
    // No still lets the run start, only with overwrite_all false.
    decision.overwrite_all = answer == kAnswerYes;
  }
  return decision;
}

bool OverwriteProtocol::MayWrite(const QString& path, bool exists) {
  if (cancelled_) return false;
  if (!exists) return true;
  // Answers 0 and 1 hold for one file only, so each further existing path asks again; 2 and 3 are
  // "to all" and end the asking.
  if (answer_ < 2) {
    const QString text = path + QLatin1Char(' ') + texts_.Text(text::kAlreadyExists) +
                         QLatin1Char('\n') + texts_.Text(text::kOverwriteQuestion);
    switch (questions_.Confirm(Question::kOverwriteTools, text, QuestionButtons::kYesNoCancelAll)) {
      case kAnswerYes:
        answer_ = 1;
        break;
      case kAnswerNo:
        answer_ = 0;
        break;
      case kAnswerNoToAll:
        answer_ = 2;
        break;
      case kAnswerYesToAll:
        answer_ = 3;
        break;
      default:
        // Cancel (or a closed box) keeps the file: the run stops from this photo on.
        cancelled_ = true;
        return false;
    }
  }
  // Example: after No to all (answer 2), every later existing path returns false without a
  // question, while a path that does not exist still returns true.
  return answer_ == 1 || answer_ == 3;
}

}  // namespace velmora
