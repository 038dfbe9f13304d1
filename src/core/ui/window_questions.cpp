#include "core/ui/window_questions.h"

#include <QFileDialog>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/ui/message_box.h"

namespace velmora {
namespace {

FolderAnswerer& Answerer() {
  static FolderAnswerer answerer;
  return answerer;
}

MessageButtons ButtonsOf(QuestionButtons buttons) {
  switch (buttons) {
    case QuestionButtons::kYesNo:
      return MessageButtons::kYesNo;
    case QuestionButtons::kYesNoCancel:
      return MessageButtons::kYesNoCancel;
    case QuestionButtons::kYesNoCancelAll:
      return MessageButtons::kYesNoCancelAll;
  }
  return MessageButtons::kYesNo;
}

// One question waiting for its answer on the window's thread.
template <typename T>
struct PendingAnswer {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<T> answer;
  bool done = false;
  bool given_up = false;  // the worker stopped waiting: the question is not to be asked
};

}  // namespace

void SetFolderAnswerer(FolderAnswerer answerer) { Answerer() = std::move(answerer); }

std::optional<QString> AskFolder(QWidget* parent, const QString& title,
                                 const QString& start_folder) {
  if (Answerer()) return Answerer()(start_folder);
  const QString chosen = QFileDialog::getExistingDirectory(parent, title, start_folder);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

WindowQuestions::WindowQuestions(QWidget* parent, std::function<QString()> title)
    : parent_(parent), title_(std::move(title)) {}

std::optional<QString> WindowQuestions::SelectFolder(const QString& start_folder) {
  QString title = title_ ? title_() : QString();
  if (title.trimmed().isEmpty()) title = QStringLiteral("Select folder");
  return AskFolder(parent_, title, start_folder);
}

int WindowQuestions::Confirm(Question, const QString& text, QuestionButtons buttons) {
  return ShowMessage(parent_, text, MessageType::kConfirmation, ButtonsOf(buttons));
}

QuestionsFromWorker::QuestionsFromWorker(QObject* context, RunQuestions& target)
    : context_(context), target_(target) {}

void QuestionsFromWorker::Abandon() { abandoned_ = true; }

template <typename T>
std::optional<T> QuestionsFromWorker::AskOnContextThread(std::function<T()> ask) {
  if (abandoned_ || !context_) return std::nullopt;
  if (QThread::currentThread() == context_->thread()) return ask();
  auto pending = std::make_shared<PendingAnswer<T>>();
  QMetaObject::invokeMethod(
      context_.data(),
      [pending, ask] {
        {
          std::lock_guard<std::mutex> lock(pending->mutex);
          if (pending->given_up) return;
        }
        T answer = ask();
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->answer = std::move(answer);
        pending->done = true;
        pending->answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(pending->mutex);
  // Woken by the answer; the short wake-ups notice a window that was abandoned meanwhile
  // (its queued question is then dropped and never answers).
  while (!pending->done && !abandoned_) {
    pending->answered.wait_for(lock, std::chrono::milliseconds(50));
  }
  if (!pending->done) pending->given_up = true;
  return pending->answer;
}

std::optional<QString> QuestionsFromWorker::SelectFolder(const QString& start_folder) {
  std::optional<std::optional<QString>> answer = AskOnContextThread<std::optional<QString>>(
      [target = &target_, start_folder] { return target->SelectFolder(start_folder); });
  return answer ? *answer : std::nullopt;
}

int QuestionsFromWorker::Confirm(Question which, const QString& text, QuestionButtons buttons) {
  return AskOnContextThread<int>([target = &target_, which, text, buttons] {
           return target->Confirm(which, text, buttons);
         })
      .value_or(kAnswerCancel);
}

}  // namespace velmora
