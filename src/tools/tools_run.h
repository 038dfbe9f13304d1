#pragma once

// The tools run: crops, splits, resizes, renames or copies a batch of photos into the output
// folder. Questions are asked on the calling thread in photo order before a photo is processed;
// photos are processed on worker threads, and what ends up on disk is what a one-by-one run in
// photo order would write.

#include <QHash>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "batch/batch_run.h"
#include "batch/output_names.h"
#include "batch/run_questions.h"
#include "core/dates.h"
#include "explorer/shooting_date.h"
#include "imaging/attention.h"
#include "imaging/defaults.h"
#include "imaging/file_write.h"
#include "tools/tool_geometry.h"

namespace velmora {

class LanguageTexts;

struct ToolsRunSettings {
  ToolOptions options;
  RenameSettings rename;
  SuffixFields suffixes;
  QString date_pattern = QStringLiteral("d mmmm yyyy");  // the label's date format, for {d}
  QLocale locale;                                        // month names of {d}
  DateSources date_sources = DateSources::kExifXmpName;  // where {d} may come from
  int jpeg_quality = kDefaultJpegQuality;                // JpgQualityBar, for every JPEG written
  bool keep_exif = true;                 // KeepEXIFBox, for pieces (a whole photo always keeps it)
  QSize frame_size = kDefaultFrameSize;  // FrameSize, for "Match with the selected Picture Frame"
  CropAnchor anchor = CropAnchor::kCentre;  // where "Match" cuts
  QString save_folder;
  int jobs = 0;          // worker threads; 0 for one per core
  bool dry_run = false;  // plan and ask, write nothing
};

// One file a photo gives.
struct ToolsOutput {
  QString path;
  PieceName piece = PieceName::kWhole;
  QRect rect;            // cut from the upright photo
  QSize size;            // of the written picture
  bool replace = false;  // something is at the name (or planned) and may be overwritten
};

enum class ToolsPhotoOutcome {
  kPending,
  kWritten,
  kSkippedExisting,  // an output exists and is not to be overwritten
  kNoOutput,         // the photo does not have the crop option's orientation
  kFailed,
  kStopped,  // the run was stopped before this photo
};

struct ToolsPhotoPlan {
  int index = 0;
  QString source;
  bool plain_copy = false;
  QSize photo_size;  // upright
  std::vector<ToolsOutput> outputs;
  std::optional<RenamedOutput> renamed;  // the outputs are numbered (see RunNames)
  ToolsPhotoOutcome outcome = ToolsPhotoOutcome::kPending;
  QString reason;   // for kFailed: names the file and what went wrong
  QString warning;  // written, but camera data fields did not all arrive (names the photo)
};

struct ToolsRunProgress {
  int index = 0;  // the photo just handled
  int done = 0;   // photos handled so far
  int count = 0;
  QString file_name;           // of the photo just handled
  int remaining_seconds = -1;  // -1 until the first photo is done
};

struct ToolsRunCallbacks {
  // Called on the run's thread after each photo, in the order photos finish.
  std::function<void(const ToolsRunProgress&)> progress;
  // A failed photo: the log line "Exception: %d = %s" and the reason.
  std::function<void(const QString& line, const QString& reason)> failed;
  // Lets the caller's window handle its events (stop button, clock) while the run waits.
  std::function<void()> pump;
  // A photo was written, but not all of its camera data came along (names the photo).
  std::function<void(const QString& message)> warning;
};

// What the run did, photo by photo, and the batch run's summary (photos written, skipped by
// reason, failed with their reasons, written under a numbered name). For a dry run the summary
// counts the photos that would be written, and their numbered names.
struct ToolsRunReport : BatchSummary {
  std::vector<ToolsPhotoPlan> photos;  // one per photo of the run list, in its order
};

class ToolsRun {
 public:
  // `keep_running` is the run's stop flag: set at the start, cleared by a stop button or by
  // Cancel in an overwrite question.
  ToolsRun(ToolsRunSettings settings, const LanguageTexts& texts, RunQuestions& questions,
           std::atomic<bool>& keep_running);

  // Runs over the photos of `run_list` (full paths, in processing order). Blocks until done.
  ToolsRunReport Run(const QStringList& run_list, const ToolsRunCallbacks& callbacks = {});

 private:
  void PlanPhoto(int index, const QString& source, ToolsPhotoPlan& plan);
  bool AskQuestions(ToolsPhotoPlan& plan);
  void Process(ToolsPhotoPlan& plan) const;

  ToolsRunSettings settings_;
  const LanguageTexts& texts_;
  RunQuestions& questions_;
  std::atomic<bool>& keep_running_;
  OverwriteProtocol overwrite_;
  PlannedOutputs planned_;
  RunNames names_;
  QHash<QString, QSize> planned_sizes_;  // by PlannedOutputs::Key
};

// The date a photo's {d} stands for: the first ten characters of its shooting date text, or,
// when they are not a date (a camera's "0000:00:00"), the file's modification date.
DayNumber RenameDate(const QString& path, DateSources sources);

// Copies a file byte for byte as a run's output (see WriteOutputFile): `replace` lets it replace
// what is at `target`, never through a link; the copy keeps the source's modification time.
OutputWrite CopyFileAsOutput(const QString& source, const QString& target, bool replace);

}  // namespace velmora
