// "Start labeling": the questions on the window's thread, then the labeling run on a worker
// thread, with its progress shown as it comes.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include "core/language_texts.h"
#include "core/ui/message_box.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/url_opener.h"
#include "explorer/photo_list.h"
#include "labeler/preview_placement.h"
#include "labeler/ui/labeler_job.h"
#include "labeler/ui/labeler_tab.h"

namespace velmora {

void LabelerTab::StartLabeling() {
  if (state_.labeling_active || worker_) return;
  const PhotoList* photos = Photos();
  if (!photos || photos->LastPhotoIndex() < 0) return;
  const LabelOrientation orientation = StoreLabelFractions();
  const bool warn = services_.show_warnings ? services_.show_warnings() : true;
  const std::optional<QString> folder =
      ChooseOutputFolder(RunKind::kLabeling, state_, warn, texts_, questions_);
  if (!folder) return;
  state_.keep_running = true;

  LabelingOptions options;
  for (int i = 0; i <= photos->LastPhotoIndex(); ++i) {
    LabelingPhoto photo;
    photo.path = photos->items()[i];
    if (i < static_cast<int>(photos->dates().size())) photo.date = photos->dates()[i];
    if (services_.recorded_size) photo.recorded_size = services_.recorded_size(i);
    options.photos.push_back(photo);
  }
  run_file_names_.clear();
  for (const LabelingPhoto& photo : options.photos) run_file_names_ << FileNameOf(photo.path);
  options.current_photo = state_.current_photo;
  options.this_picture_only = this_only_box_->isChecked();
  options.save_folder = *folder;
  options.suffix = LabelSuffix(services_.suffixes ? services_.suffixes() : SuffixFields());
  options.threads = services_.run_threads;
  LabelingLook& look = options.look;
  look.frame_size = FrameSizeFromEdits(CurrentFrameEdits()).value_or(state_.frame_size);
  look.style = style_;
  look.fractions = state_.label_fractions;
  look.orientation = orientation;
  look.frame_area = area_;
  look.buttons = ButtonsOf(alignment_);
  look.filter =
      RunResampleFilter(services_.resample ? services_.resample() : ResampleChoice::kQuality);
  look.jpeg_quality = services_.jpeg_quality ? services_.jpeg_quality() : 85;
  look.force_dutch = state_.force_dutch;
  look.locale = QLocale();

  const OverwriteAllDecision overwrite = AskOverwriteAll(
      AnyLabelingOutputExists(options), options.this_picture_only, texts_, questions_);
  if (!overwrite.proceed) return;

  SetStatus(QLatin1Char(' ') + texts_.Text(103) + QStringLiteral("..."));
  progress_ = Dialogs().ShowProgressWindow(
      texts_.Text(271) + QLatin1Char(':'), texts_.Text(272) + QLatin1Char(':'),
      texts_.Text(273) + QLatin1Char(':'), photos->LastPhotoIndex());
  if (progress_) {
    progress_->value_label2->setText(state_.photo_folder);
    progress_->value_label3->setText(state_.save_folder);
  }
  start_button_->setEnabled(false);
  time_label_->show();
  state_.labeling_active = true;
  state_.remaining_seconds = 0;

  // Everything the run reports is shown on the window's thread, in the order it happened.
  LabelingCallbacks callbacks;
  callbacks.progress = [this](const LabelingProgress& p) {
    QMetaObject::invokeMethod(
        this,
        [this, p] {
          state_.remaining_seconds = p.remaining_seconds;
          if (!progress_) return;
          // Photos are started ahead of the one finished; the window names the one that the
          // counter counts, as a run of one photo after the other would.
          progress_->value_label1->setText(run_file_names_.value(p.index));
          if (!p.counter_text.isEmpty()) progress_->counter_label->setText(p.counter_text);
          progress_->progress_gauge->setValue(p.index);
        },
        Qt::QueuedConnection);
  };
  failure_reasons_.clear();
  callbacks.exception = [this](const QString& line, const QString& reason) {
    QMetaObject::invokeMethod(
        this,
        [this, line, reason] {
          if (services_.add_dump_line) services_.add_dump_line(line);
          failure_reasons_ << reason;
        },
        Qt::QueuedConnection);
  };
  job_ = std::make_unique<Job>(std::move(options), overwrite.overwrite_all, std::move(callbacks));
  if (progress_) {
    // The progress window clears the shared flag; the run has one of its own.
    connect(progress_->stop_button, &QPushButton::clicked, this, [this] {
      if (job_) job_->run.keep_running() = false;
    });
  }
  Job* job = job_.get();
  worker_ = QThread::create([this, job] {
    job->summary = job->run.Run();
    QMetaObject::invokeMethod(
        this, [this] { FinishLabeling(); }, Qt::QueuedConnection);
  });
  worker_->setObjectName(QStringLiteral("LabelingRun"));
  worker_->start();
}

void LabelerTab::FinishLabeling() {
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  last_summary_ = std::move(job_->summary);
  job_.reset();

  state_.labeling_active = false;
  if (progress_) {
    progress_->progress_gauge->setValue(0);
    progress_->close();
  }
  time_label_->hide();
  SetStatus(texts_.Text(101));
  start_button_->setEnabled(true);

  if (!last_summary_.error.isEmpty()) {
    ShowMessage(this, last_summary_.error, MessageType::kError, MessageButtons::kOk);
  }
  // The log is hidden from the user, so the photos that could not be labeled are named once.
  if (!failure_reasons_.isEmpty()) {
    QStringList shown = failure_reasons_.mid(0, 10);
    if (failure_reasons_.size() > 10) {
      shown << QStringLiteral("... and %1 more").arg(failure_reasons_.size() - 10);
    }
    ShowMessage(this, shown.join(QLatin1Char('\n')), MessageType::kError, MessageButtons::kOk);
  }
  const bool open_folder = services_.open_folder ? services_.open_folder() : true;
  if (!last_summary_.stopped && state_.keep_running && open_folder) {
    OpenUrl(QUrl::fromLocalFile(state_.save_folder));
  }
  state_.keep_running = true;
  Q_EMIT labelingFinished();
}

}  // namespace velmora
