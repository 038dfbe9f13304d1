#include "core/ui/run_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/status_texts.h"
#include "core/ui/url_opener.h"

namespace velmora {

class RunController::Reporter : public RunReporter {
 public:
  explicit Reporter(RunController* controller) : controller_(controller) {}

  void Progress(const QString& file_name, const QString& counter, int gauge,
                int remaining_seconds) override {
    Post([=](RunController& c) {
      if (!c.progress_) return;
      c.progress_->value_label1->setText(file_name);
      if (!counter.isEmpty()) c.progress_->counter_label->setText(counter);
      c.progress_->progress_gauge->setValue(gauge);
      // The run estimates from the photos it has made; until the first there is no figure.
      if (remaining_seconds >= 0) {
        c.progress_->remaining_label->setText(
            RemainingTimeText(c.request_.remaining_caption, remaining_seconds));
      }
    });
  }
  void Failed(const QString& log_line, const QString& reason) override {
    Post([=](RunController& c) {
      if (c.add_dump_line) c.add_dump_line(log_line);
      c.failures_ << reason;
    });
  }
  void Warning(const QString& message) override {
    Post([=](RunController& c) { c.failures_ << message; });
  }

 private:
  template <typename F>
  void Post(F f) {
    QMetaObject::invokeMethod(
        controller_, [c = controller_, f] { f(*c); }, Qt::QueuedConnection);
  }
  RunController* controller_;
};

RunController::RunController(QWidget* window, RunTimeDialogs& dialogs, AppState& state)
    : QObject(window),
      window_(window),
      dialogs_(dialogs),
      state_(state),
      keep_running_(state.keep_running) {
  show_message = [this](const QString& text, bool failed) {
    ShowMessage(window_, text, failed ? MessageType::kError : MessageType::kInformation,
                MessageButtons::kOk);
  };
}

RunController::~RunController() { StopAndWait(); }

bool RunController::Start(const RunRequest& request, Work work) {
  if (worker_) return false;
  request_ = request;
  failures_.clear();
  keep_running_ = true;
  progress_ = dialogs_.ShowProgressWindow(request.caption1, request.caption2, request.caption3,
                                          request.last_index);
  if (progress_) {
    progress_->value_label2->setText(request.source_folder);
    progress_->value_label3->setText(request.save_folder);
    connect(progress_->stop_button, &QPushButton::clicked, this, [this] {
      keep_running_ = false;
      if (request_.stop) request_.stop();
    });
  }
  reporter_ = std::make_unique<Reporter>(this);
  Reporter* reporter = reporter_.get();
  worker_ = QThread::create([this, reporter, work = std::move(work)] {
    BatchSummary summary = work(*reporter);
    QMetaObject::invokeMethod(
        this,
        [this, summary = std::move(summary)]() mutable {
          summary_ = std::move(summary);
          Finish();
        },
        Qt::QueuedConnection);
  });
  worker_->setObjectName(QStringLiteral("Run"));
  worker_->start();
  return true;
}

void RunController::StopAndWait() {
  if (!worker_) return;
  keep_running_ = false;
  if (request_.stop) request_.stop();
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
}

QString RunController::EndMessage(const BatchSummary& summary, const SummaryWords& words,
                                  const QStringList& failures) {
  if (summary.Skipped() == 0 && summary.Failed() == 0 && summary.renamed.empty() &&
      failures.isEmpty()) {
    return {};
  }
  auto at_most_ten = [&words](QStringList lines) {
    if (lines.size() > 10) {
      const qsizetype more = lines.size() - 10;
      lines = lines.mid(0, 10);
      lines << words.more.arg(more);
    }
    return lines;
  };
  QStringList renamed;
  for (const RenamedOutput& r : summary.renamed) {
    renamed << QStringLiteral("%1 \u2192 %2 (%3)")
                   .arg(r.source, QFileInfo(r.given).fileName(), words.same_name);
  }
  QStringList lines{summary.Line(words)};
  lines << at_most_ten(renamed) << at_most_ten(failures);
  return lines.join(QLatin1Char('\n'));
}

void RunController::Finish() {
  if (!worker_) return;
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  if (progress_) {
    progress_->progress_gauge->setValue(0);
    progress_->close();
  }
  const bool stopped = summary_.stopped || !keep_running_;
  // The log is hidden from the user, so what the run did not do as asked is told once.
  if (const QString text = EndMessage(summary_, request_.words, failures_);
      !text.isEmpty() && show_message) {
    show_message(text, !failures_.isEmpty());
  }
  if (!stopped && request_.open_folder) OpenOutputFolder();
  keep_running_ = true;
  Q_EMIT finished(summary_, stopped);
}

void RunController::OpenOutputFolder() {
  if (OpenUrl(QUrl::fromLocalFile(request_.save_folder)) || state_.told_no_file_manager) return;
  // Without a file manager registered for folders the open fails on every run; saying so after
  // each one would nag.
  state_.told_no_file_manager = true;
  if (show_message) show_message(NoFileManagerText(request_.save_folder, request_.words), false);
}

QString RunController::NoFileManagerText(const QString& folder, const SummaryWords& words) {
  return words.no_file_manager.arg(QDir::toNativeSeparators(folder));
}

}  // namespace velmora
