#pragma once

// The one place where the window runs long work: a worker thread, the progress window with its
// stop button and the estimate of the time left, the end message (what the run did, the photos
// written under a numbered name, the photos that failed), and opening the output folder at the end.
// A tab builds its run's options and hands the work over.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "batch/batch_run.h"
#include "core/app_state.h"

class QThread;
class QWidget;

namespace velmora {

class ProgressWindow;
class RunTimeDialogs;

// What the worker tells the window; every call may come from the worker thread and is shown on
// the window's thread, in the order made.
class RunReporter {
 public:
  virtual ~RunReporter() = default;
  // The photo the window names, the counter text ("3/11", empty to keep it), the gauge's value
  // and the remaining seconds.
  virtual void Progress(const QString& file_name, const QString& counter, int gauge,
                        int remaining_seconds) = 0;
  // A failed photo: its log line and its failure (named together at the end).
  virtual void Failed(const QString& log_line, const QString& reason) = 0;
  virtual void Warning(const QString& message) = 0;
};

struct RunRequest {
  QString caption1, caption2, caption3;  // the progress window's three captions
  QString source_folder, save_folder;    // shown in it
  int last_index = 0;                    // the gauge's maximum
  bool open_folder = true;               // open the save folder after a run that was not stopped
  QString remaining_caption;             // "Est. remaining time", before the estimate
  SummaryWords words;                    // the end message's summary, in the window's language
  // Stops the run; called from the window's thread by the stop button or a closing window.
  std::function<void()> stop;
};

class RunController : public QObject {
  Q_OBJECT

 public:
  // `state` gives the shared stop flag (KeepRunning).
  RunController(QWidget* window, RunTimeDialogs& dialogs, AppState& state);
  ~RunController() override;

  bool active() const { return worker_ != nullptr; }

  // Starts `work` on a worker thread; false while another run is active. `work` returns the
  // run's summary; `error` set in it means the run could not start.
  using Work = std::function<BatchSummary(RunReporter& reporter)>;
  bool Start(const RunRequest& request, Work work);

  // Stops the active run and waits for it (a window closing).
  void StopAndWait();

  // The Dump log lines go here as they come (the window's hidden log).
  std::function<void(const QString& line)> add_dump_line;
  // Shows the end message (an error when photos failed); tests replace it.
  std::function<void(const QString& text, bool failed)> show_message;

  // The end message of a run: the summary line ("16 written, 4 skipped (3 other orientation, 1
  // existing), 1 failed" in `words`), the photos written under a numbered name and the
  // failures and warnings, ten of each at most. Empty when there is nothing to tell: every
  // photo written under its own name.
  static QString EndMessage(const BatchSummary& summary, const SummaryWords& words,
                            const QStringList& failures);
  // What a run says, once a session, when nothing could open its output folder.
  static QString NoFileManagerText(const QString& folder, const SummaryWords& words = {});

 Q_SIGNALS:
  void finished(const BatchSummary& summary, bool stopped);

 private:
  class Reporter;
  void Finish();
  // Opens the save folder; tells the user, once a session, when nothing could.
  void OpenOutputFolder();

  QWidget* window_;
  RunTimeDialogs& dialogs_;
  AppState& state_;
  std::atomic<bool>& keep_running_;
  QThread* worker_ = nullptr;
  RunRequest request_;
  QPointer<ProgressWindow> progress_;
  std::unique_ptr<Reporter> reporter_;
  BatchSummary summary_;
  QStringList failures_;
};

}  // namespace velmora
