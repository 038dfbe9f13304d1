#pragma once

// The one batch run behind every run that writes files made from photos: the labeling run and
// the tools run are its clients. Each photo is decided on the calling thread in photo order
// (questions, output names, skips with their reason), then made and written by a worker of the
// pool. A photo waits for any earlier photo that writes a file it reads or writes, so what ends
// up on disk is what one photo after the other would give. Everything the caller is told
// (progress, failures, warnings) happens on the calling thread in photo order.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "imaging/failure.h"

namespace velmora {

// Why a photo gave no file.
enum class SkipReason {
  kOtherOrientation,  // not of the orientation the run works on (or square)
  kExisting,          // its output exists (or an earlier photo writes it) and stays
  kNotReached,        // the run was stopped before it
  // Placing photos on a GPS track:
  kHasGps,           // the photo has a position and keeps it
  kNotJpeg,          // GPS data is written into JPEG photos only
  kOutsideTrack,     // taken before the track's first point or after its last
  kTooFarFromTrack,  // the nearer track point is further away in time than allowed
};

// The words of a run's summary line. The defaults are the command line's, which scripts read;
// the window passes its language's.
struct SummaryWords {
  QString written = QStringLiteral("written");
  QString skipped = QStringLiteral("skipped");
  QString failed = QStringLiteral("failed");
  QString other_orientation = QStringLiteral("other orientation");
  QString existing = QStringLiteral("existing");
  QString not_reached = QStringLiteral("not reached");
  QString has_gps = QStringLiteral("has GPS");
  QString not_jpeg = QStringLiteral("not JPEG");
  QString outside_track = QStringLiteral("outside the track");
  QString too_far_from_track = QStringLiteral("too far from the track");
  // Why an output was numbered (see RenamedOutput).
  QString same_name = QStringLiteral("an earlier photo of this run has the same name");
  // The last line of a list cut at ten lines.
  QString more = QStringLiteral("... and %1 more");
  // Said once when the output folder cannot be opened; %1 is the folder.
  QString no_file_manager = QStringLiteral(
      "The output folder %1 was not opened: no file manager on this system opens folders.\n"
      "The photos are there; open the folder yourself, or turn off \"Open the folder upon "
      "task completion\" on the Settings tab. This is not said again until the program is "
      "started anew.");

  // The reason's words: "other orientation", "existing", "not reached" by default.
  QString Reason(SkipReason reason) const;
};

class LanguageTexts;
// The words in the language of `texts`.
SummaryWords SummaryWordsIn(const LanguageTexts& texts);

// "other orientation", "existing", "not reached".
QString SkipReasonText(SkipReason reason);

// A photo whose output is not named after it, since an earlier photo of the same run has that
// name (two folders holding the same file name, or a rename pattern giving two photos one
// name): the photo is written under a numbered name instead of being lost.
struct RenamedOutput {
  QString source;  // the photo
  QString wanted;  // the output path it would have had
  QString given;   // the output path it has (its first, for a split)
  QString other;   // the earlier photo of the run that has `wanted`
};

// One file a photo gives.
struct BatchOutput {
  QString path;
  bool replace = false;  // something is at the name (or planned there) and may be overwritten
};

// What the run does with a photo, decided before it is worked on.
struct BatchDecision {
  enum class Step {
    kProcess,     // hand it to a worker
    kSkip,        // report it as skipped for `skip`
    kSkipUnseen,  // count it as skipped for `skip`, without a progress report
    kFail,        // report `reason` as its failure
    kIgnore,      // not part of the run at all ("This picture only" chose another)
    kStop,        // Cancel: this photo and the rest are not reached
  };
  Step step = Step::kProcess;
  SkipReason skip = SkipReason::kExisting;
  QString reason;                        // kFail: names the file and what went wrong
  QString reads;                         // the photo the worker reads
  std::vector<BatchOutput> outputs;      // what the worker writes
  std::optional<RenamedOutput> renamed;  // its outputs are numbered (see RenamedOutput)
};

// What a worker did with one photo.
struct BatchResult {
  enum class Outcome { kWritten, kSkipped, kFailed };
  Outcome outcome = Outcome::kFailed;
  SkipReason skip = SkipReason::kExisting;
  QString error;    // kFailed: names the file and what went wrong
  QString warning;  // written, but not everything came along (camera data fields)
  static BatchResult Written() { return {Outcome::kWritten, SkipReason::kExisting, {}, {}}; }
  static BatchResult Skipped(SkipReason reason) { return {Outcome::kSkipped, reason, {}, {}}; }
  static BatchResult Failed(QString error) {
    return {Outcome::kFailed, SkipReason::kExisting, std::move(error), {}};
  }
};

// A run's client: decides about each photo and makes its files.
class BatchClient {
 public:
  virtual ~BatchClient() = default;
  // Called on the run's thread, in photo order.
  virtual BatchDecision Decide(int index) = 0;
  // Called on a worker thread: makes the photo's files and writes them (see WriteOutputFile).
  virtual BatchResult Process(int index, const BatchDecision& decision) = 0;
};

// How far a run has come, for its estimate of the time left.
struct RunPace {
  int64_t busy_ns = 0;      // time the workers spent on the photos they finished
  int finished = 0;         // photos the workers finished, in any order
  int pending = 0;          // photos handed to the workers and not yet finished
  int decided = 0;          // photos decided so far
  int decided_to_make = 0;  // of those, the photos handed to the workers
  int count = 0;            // photos of the run
  int threads = 1;          // workers
};

// Seconds the run still needs: the photos still to make (the undecided ones in the share the
// decided ones were made) at the pace of the photos finished so far, spread over the workers.
// -1 until the first photo is finished: before that there is nothing to estimate from.
int RemainingSeconds(const RunPace& pace);

struct BatchProgress {
  int index = 0;  // the photo just settled
  int done = 0;   // photos settled so far, this one included
  int count = 0;
  BatchResult::Outcome outcome = BatchResult::Outcome::kWritten;
  SkipReason skip = SkipReason::kExisting;
  QStringList outputs;         // the files written
  int remaining_seconds = -1;  // -1 while unknown
};

struct BatchCallbacks {
  // After each photo that was decided (not for kSkipUnseen and kIgnore), in photo order.
  std::function<void(const BatchProgress&)> progress;
  // A failed photo: its failure and the log line "Exception: %d = %s".
  std::function<void(const Failure& failure, const QString& log_line)> failed;
  // A photo was written with a warning, naming the photo.
  std::function<void(const QString& message)> warning;
  // Lets the caller's window handle its events (stop button, clock) while the run waits.
  std::function<void()> pump;
};

struct BatchSummary {
  int written = 0;        // photos
  int files_written = 0;  // files (a split writes two per photo)
  std::map<SkipReason, int> skipped;
  std::vector<Failure> failures;
  QStringList log;                     // "Exception: %d = %s" lines
  std::vector<RenamedOutput> renamed;  // photos written under a numbered name, in photo order
  bool stopped = false;

  int Skipped() const;
  int Skipped(SkipReason reason) const;
  int Failed() const { return static_cast<int>(failures.size()); }
  // "16 written, 4 skipped (3 other orientation, 1 existing), 1 failed"; `written_word` is
  // "written", or "would be written" for a plan.
  QString Line(const QString& written_word = QStringLiteral("written")) const;
  // The same line in other words.
  QString Line(const SummaryWords& words) const;
};

// The note on a renamed output: "b/IMG_1.jpg: written as IMG_1 (2)_Framed.jpg; IMG_1_Framed.jpg
// is the output of a/IMG_1.jpg". `written_word` is "written", or "would be written" for a plan.
QString RenamedNote(const RenamedOutput& renamed,
                    const QString& written_word = QStringLiteral("written"));

class BatchRun {
 public:
  // `threads` photos are worked on at once; 0 for one per core.
  explicit BatchRun(int threads = 0) : threads_(threads) {}

  // The stop flag: cleared by a stop button from any thread, or by a kStop decision. Photos
  // already decided are finished; the rest are not reached.
  std::atomic<bool>& keep_running() { return keep_running_; }

  // Runs over photos 0..count-1; returns when every photo is settled.
  BatchSummary Run(int count, BatchClient& client, const BatchCallbacks& callbacks = {});

 private:
  int threads_;
  std::atomic<bool> keep_running_{true};
};

}  // namespace velmora
