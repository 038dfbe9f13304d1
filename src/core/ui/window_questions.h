#pragma once

// How the windows answer the questions of a run: the folder dialog and the message box, asked
// on the window's thread also when the run works on another one.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>

#include "batch/run_questions.h"

namespace velmora {

// The folder dialog titled `title` opened at `start_folder`; nothing when the user cancels.
std::optional<QString> AskFolder(QWidget* parent, const QString& title,
                                 const QString& start_folder);

// Tests answer the folder dialog without a human, as with the message box. An empty function
// shows the real dialog again.
using FolderAnswerer = std::function<std::optional<QString>(const QString& start_folder)>;
void SetFolderAnswerer(FolderAnswerer answerer);

// The questions put to the user through the folder dialog and the message box. Call on the
// window's thread.
class WindowQuestions : public RunQuestions {
 public:
  // `title` gives the folder dialog's title when it opens (it follows the language).
  WindowQuestions(QWidget* parent, std::function<QString()> title);

  std::optional<QString> SelectFolder(const QString& start_folder) override;
  int Confirm(Question which, const QString& text, QuestionButtons buttons) override;

 private:
  QPointer<QWidget> parent_;
  std::function<QString()> title_;
};

// Lets a run working on another thread ask `target`, which lives on the thread of `context`:
// the question is posted there and the worker waits for the answer. Once Abandon() is called
// (the window is going away) every question, also one already waiting, is answered with Cancel
// and the folder dialog with nothing, so the worker never waits for a window that is gone.
class QuestionsFromWorker : public RunQuestions {
 public:
  QuestionsFromWorker(QObject* context, RunQuestions& target);

  std::optional<QString> SelectFolder(const QString& start_folder) override;
  int Confirm(Question which, const QString& text, QuestionButtons buttons) override;

  void Abandon();

 private:
  template <typename T>
  std::optional<T> AskOnContextThread(std::function<T()> ask);

  QPointer<QObject> context_;
  RunQuestions& target_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace velmora
