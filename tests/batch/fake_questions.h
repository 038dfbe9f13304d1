#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "batch/run_questions.h"

namespace velmora::test {

// Answers run questions from a script and records what was asked.
class ScriptedQuestions : public RunQuestions {
 public:
  std::optional<QString> folder;  // the folder dialog's answer; nothing = cancel
  std::deque<int> answers;        // answers to confirmations, in order; Cancel when used up
  QStringList asked_texts;
  std::vector<Question> asked;
  QString dialog_start;

  std::optional<QString> SelectFolder(const QString& start) override {
    dialog_start = start;
    return folder;
  }
  int Confirm(Question which, const QString& text, QuestionButtons) override {
    asked.push_back(which);
    asked_texts << text;
    if (answers.empty()) return kAnswerCancel;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace velmora::test
