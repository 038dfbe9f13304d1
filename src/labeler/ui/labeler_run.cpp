// "Start labeling": the questions on the window's thread, then the labeling run on a worker
// thread, with its progress shown as it comes.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "core/ui/run_controller.h"
#include "core/ui/run_time_dialogs.h"
#include "core/ui/url_opener.h"
#include "explorer/photo_list.h"
#include "labeler/preview_placement.h"
#include "labeler/ui/labeler_job.h"
#include "labeler/ui/labeler_tab.h"

namespace velmora {

// Nothing happens while a run is still active or the photo list is empty. After that the user is
// asked for the output folder and then about overwriting. Leaving either question ends the method
// before the status text or the start button change. Only when both are answered does the job go
// to the RunController, which calls FinishLabeling when the run ends.
void LabelerTab::StartLabeling() {
  if (running()) return;
  const PhotoList* photos = Photos();
  // LastPhotoIndex below zero means there is no photo to label.
  if (!photos || photos->LastPhotoIndex() < 0) return;
  // This is read before the look is filled so that the orientation it returns goes into
  // look.orientation.
  const LabelOrientation orientation = StoreLabelFractions();
  const bool warn = preferences_.show_warnings();
  const std::optional<QString> folder =
      ChooseOutputFolder(RunKind::kLabeling, state_, warn, texts_, questions_);
  if (!folder) return;
  state_.keep_running = true;

  LabelingOptions options;
  for (int i = 0; i <= photos->LastPhotoIndex(); ++i) {
    LabelingPhoto photo;
    photo.path = photos->items()[i];
    // The dates list can be shorter than the items list; a photo past its end keeps the default
    // date of LabelingPhoto.
    if (i < static_cast<int>(photos->dates().size())) photo.date = photos->dates()[i];
    photo.recorded_size = services_.recorded_size(i);
    options.photos.push_back(photo);
  }
  options.current_photo = state_.selection.current();
  options.this_picture_only = this_only_box_->isChecked();
  options.save_folder = *folder;
  options.suffix = LabelSuffix(preferences_.Suffixes());
  options.threads = services_.run_threads;
  LabelingLook& look = options.look;
  // When the frame fields do not give a size, the frame size of the current selection is used.
  look.frame_size = FrameSizeFromEdits(CurrentFrameEdits()).value_or(state_.selection.frame_size());
  look.style = style_;
  look.fractions = fractions_;
  look.orientation = orientation;
  look.frame_area = area_;
  look.buttons = ButtonsOf(alignment_);
  look.filter = RunResampleFilter(preferences_.resample());
  look.jpeg_quality = preferences_.jpeg_quality();
  look.force_dutch = state_.force_dutch;
  look.locale = QLocale();
  look.anchor = preferences_.crop_anchor();

  // The question is only given whether any output file already exists; if the user declines,
  // nothing is started.
  const OverwriteAllDecision overwrite = AskOverwriteAll(
      AnyLabelingOutputExists(options), options.this_picture_only, texts_, questions_);
  if (!overwrite.proceed) return;

  SetStatus(QLatin1Char(' ') + texts_.Text(text::kLabelingPhotos) + QStringLiteral("..."));
  start_button_->setEnabled(false);

  // The names are taken here because `options` is moved into the Job on the next line and its
  // photos cannot be read after that.
  QStringList file_names;
  for (const LabelingPhoto& photo : options.photos) file_names << FileNameOf(photo.path);
  auto job = std::make_shared<Job>(std::move(options), overwrite.overwrite_all);
  RunRequest request;
  request.caption1 = texts_.Text(text::kFileCaption) + QLatin1Char(':');
  request.caption2 = texts_.Text(text::kFromCaption) + QLatin1Char(':');
  request.caption3 = texts_.Text(text::kToCaption) + QLatin1Char(':');
  request.source_folder = state_.photo_folder;
  request.save_folder = state_.save_folder;
  request.last_index = photos->LastPhotoIndex();
  request.open_folder = preferences_.open_folder();
  request.remaining_caption = texts_.Text(text::kRemainingTime);
  request.words = SummaryWordsIn(texts_);
  // The stop action holds its own shared pointer, so the flag it clears stays alive as long as the
  // request keeps this lambda.
  request.stop = [job] { job->run.keep_running() = false; };
  // The worker lambda holds `job` and `file_names` by value. Its callbacks hold `reporter` by
  // reference, which is valid only while this lambda runs, and Run returns before it does.
  Runs().Start(request, [job, file_names](RunReporter& reporter) -> BatchSummary {
    LabelingCallbacks callbacks;
    // Photos are started ahead of the one finished; the window names the one that the counter
    // counts, as a run of one photo after the other would.
    callbacks.progress = [&](const LabelingProgress& p) {
      // QStringList::value gives an empty name for an index outside the list instead of failing.
      reporter.Progress(file_names.value(p.index), p.counter_text, p.index, p.remaining_seconds);
    };
    callbacks.exception = [&](const QString& line, const QString& reason) {
      reporter.Failed(line, reason);
    };
    callbacks.warning = [&](const QString& message) { reporter.Warning(message); };
    job->run.set_callbacks(std::move(callbacks));
    // The summary is also kept in the job so that FinishLabeling can read it after the worker has
    // returned.
    job->summary = job->run.Run();
    return job->summary;
  });
  // The tab keeps the job until FinishLabeling copies its summary and drops it.
  job_ = std::move(job);
}

// The controller is built on first use, so the finished connection is made only once whatever the
// number of runs.
RunController& LabelerTab::Runs() {
  if (!runs_) {
    runs_ = std::make_unique<RunController>(this, Dialogs(), state_);
    runs_->add_dump_line = services_.add_dump_line;
    connect(runs_.get(), &RunController::finished, this, [this] { FinishLabeling(); });
  }
  return *runs_;
}

void LabelerTab::FinishLabeling() {
  // When there is no job, last_summary_ keeps the previous run's summary, and its error is
  // examined again below.
  if (job_) last_summary_ = job_->summary;
  job_.reset();
  SetStatus(texts_.Text(text::kReady));
  start_button_->setEnabled(true);
  if (!last_summary_.error.isEmpty()) {
    ShowMessage(this, last_summary_.error, MessageType::kError, MessageButtons::kOk);
  }
  Q_EMIT labelingFinished();
}

}  // namespace velmora
