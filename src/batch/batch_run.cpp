#include "batch/batch_run.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "batch/run_questions.h"
#include "core/language_texts.h"
#include "core/rounding.h"
#include "core/text_ids.h"

namespace velmora {

QString SummaryWords::Reason(SkipReason reason) const {
  switch (reason) {
    case SkipReason::kOtherOrientation:
      return other_orientation;
    case SkipReason::kExisting:
      return existing;
    case SkipReason::kNotReached:
      return not_reached;
    case SkipReason::kHasGps:
      return has_gps;
    case SkipReason::kNotJpeg:
      return not_jpeg;
    case SkipReason::kOutsideTrack:
      return outside_track;
    case SkipReason::kTooFarFromTrack:
      return too_far_from_track;
  }
  return {};
}

SummaryWords SummaryWordsIn(const LanguageTexts& texts) {
  SummaryWords words;
  // A language file of an older version lacks these texts: its words stay English.
  auto take = [&](int n, QString& word) { word = texts.TextOr(n, word).trimmed(); };
  take(text::kRunWritten, words.written);
  take(text::kRunSkipped, words.skipped);
  take(text::kRunFailed, words.failed);
  take(text::kRunOtherOrientation, words.other_orientation);
  take(text::kRunExisting, words.existing);
  take(text::kRunNotReached, words.not_reached);
  take(text::kRunSameName, words.same_name);
  take(text::kRunMore, words.more);
  take(text::kNoFileManager, words.no_file_manager);
  return words;
}

int RemainingSeconds(const RunPace& pace) {
  if (pace.finished <= 0) return -1;
  const double per_photo_ms = static_cast<double>(pace.busy_ns) / 1e6 / pace.finished;
  const int undecided = std::max(0, pace.count - pace.decided);
  const double share =
      pace.decided > 0 ? static_cast<double>(pace.decided_to_make) / pace.decided : 1.0;
  const double left = std::max(0, pace.pending) + undecided * share;
  if (left <= 0) return 0;
  // Fewer photos than workers keep only that many busy.
  const double lanes = std::clamp(left, 1.0, static_cast<double>(std::max(1, pace.threads)));
  return static_cast<int>(RoundHalfEven(left * per_photo_ms / lanes / 1000.0));
}

QString SkipReasonText(SkipReason reason) { return SummaryWords().Reason(reason); }

QString RenamedNote(const RenamedOutput& renamed, const QString& written_word) {
  return QStringLiteral("%1: %2 as %3; %4 is the output of %5")
      .arg(renamed.source, written_word, renamed.given, renamed.wanted, renamed.other);
}

int BatchSummary::Skipped() const {
  int total = 0;
  for (const auto& [reason, count] : skipped) total += count;
  return total;
}

int BatchSummary::Skipped(SkipReason reason) const {
  auto it = skipped.find(reason);
  return it == skipped.end() ? 0 : it->second;
}

QString BatchSummary::Line(const QString& written_word) const {
  SummaryWords words;
  words.written = written_word;
  return Line(words);
}

QString BatchSummary::Line(const SummaryWords& words) const {
  QStringList reasons;
  for (const auto& [reason, count] : skipped) {
    if (count > 0) reasons << QString::number(count) + QLatin1Char(' ') + words.Reason(reason);
  }
  // One multi-argument call: a word holding "%1" stays as it is.
  return QStringLiteral("%1 %2, %3 %4%5, %6 %7")
      .arg(QString::number(written), words.written, QString::number(Skipped()), words.skipped,
           reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons.join(", ")),
           QString::number(Failed()), words.failed);
}

namespace {

// Files a photo reads and writes, for ordering photos that touch the same file: a photo waits
// for the last earlier photo that writes what it reads or writes, and for earlier readers of
// what it writes.
class Hazards {
 public:
  std::vector<int> Add(int job, const QString& read, const std::vector<BatchOutput>& writes) {
    std::vector<int> deps;
    const QString read_key = PlannedOutputs::Key(read);
    if (auto it = last_writer_.find(read_key); it != last_writer_.end()) deps.push_back(*it);
    for (const BatchOutput& w : writes) {
      const QString key = PlannedOutputs::Key(w.path);
      if (auto it = last_writer_.find(key); it != last_writer_.end()) deps.push_back(*it);
      for (int r : readers_.value(key)) deps.push_back(r);
    }
    readers_[read_key].push_back(job);
    for (const BatchOutput& w : writes) {
      const QString key = PlannedOutputs::Key(w.path);
      last_writer_[key] = job;
      readers_.remove(key);
    }
    std::erase(deps, job);
    return deps;
  }

 private:
  QHash<QString, int> last_writer_;
  QHash<QString, std::vector<int>> readers_;
};

// Photos handed to the workers in photo order, and which of them are done.
class JobBoard {
 public:
  explicit JobBoard(int count) : done_(count, false) {}

  void Push(int job, std::vector<int> deps) {
    std::lock_guard lock(mutex_);
    queue_.push_back({job, std::move(deps)});
    work_cv_.notify_one();
  }
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    work_cv_.notify_all();
  }
  // The next photo once every photo it depends on is done; -1 when closed and empty. Taking
  // in photo order keeps the wait short: dependencies are earlier photos, taken before.
  int Take() {
    std::unique_lock lock(mutex_);
    work_cv_.wait(lock, [&] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return -1;
    // Not a structured binding: older compilers cannot capture one in the lambda below.
    const int job = queue_.front().first;
    const std::vector<int> deps = std::move(queue_.front().second);
    queue_.pop_front();
    done_cv_.wait(lock, [&] {
      return std::all_of(deps.begin(), deps.end(), [&](int d) { return bool(done_[d]); });
    });
    return job;
  }
  void Finish(int job) {
    std::lock_guard lock(mutex_);
    done_[job] = true;
    done_cv_.notify_all();
  }
  // Waits up to `wait_ms` for photo `job` to be done.
  bool WaitDone(int job, int wait_ms) {
    std::unique_lock lock(mutex_);
    return done_cv_.wait_for(lock, std::chrono::milliseconds(wait_ms),
                             [&] { return bool(done_[job]); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable work_cv_, done_cv_;
  std::deque<std::pair<int, std::vector<int>>> queue_;
  std::vector<char> done_;
  bool closed_ = false;
};

struct Slot {
  BatchDecision decision;
  BatchResult result;
};

}  // namespace

BatchSummary BatchRun::Run(int count, BatchClient& client, const BatchCallbacks& callbacks) {
  BatchSummary summary;
  keep_running_ = true;
  const int threads =
      std::clamp(threads_ > 0 ? threads_ : QThread::idealThreadCount(), 1, std::max(1, count));
  // Photos decided ahead of the one being reported: enough that the workers never run dry
  // while the calling thread reads headers and asks questions.
  const int window = 4 * threads + 2;

  std::vector<Slot> slots(count);
  JobBoard board(count);
  Hazards hazards;
  // The pace of the photos made so far, for the estimate of the time left.
  std::atomic<int64_t> busy_ns{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int job; (job = board.Take()) >= 0;) {
        QElapsedTimer clock;
        clock.start();
        slots[job].result = client.Process(job, slots[job].decision);
        busy_ns += clock.nsecsElapsed();
        ++finished;
        board.Finish(job);
      }
    });
  }

  int decided = 0;
  int decided_to_make = 0;
  auto decide = [&](int i) {
    Slot& slot = slots[i];
    if (!keep_running_.load()) {
      slot.decision.step = BatchDecision::Step::kStop;
    } else {
      slot.decision = client.Decide(i);
      if (slot.decision.step == BatchDecision::Step::kStop) keep_running_ = false;
    }
    if (slot.decision.step == BatchDecision::Step::kProcess) {
      ++decided_to_make;
      board.Push(i, hazards.Add(i, slot.decision.reads, slot.decision.outputs));
    } else {
      board.Finish(i);
    }
    // A question may have kept the window waiting; let it catch up (and its stop button work).
    if (callbacks.pump) callbacks.pump();
  };

  int done = 0;
  for (int i = 0; i < count; ++i) {
    while (decided < count && decided < i + window) decide(decided++);
    while (!board.WaitDone(i, callbacks.pump ? 20 : 1000)) {
      if (callbacks.pump) callbacks.pump();
    }
    const Slot& slot = slots[i];
    BatchProgress progress;
    progress.index = i;
    progress.count = count;
    bool report = true;
    switch (slot.decision.step) {
      case BatchDecision::Step::kIgnore:
        report = false;
        break;
      case BatchDecision::Step::kStop:
        ++summary.skipped[SkipReason::kNotReached];
        report = false;
        break;
      case BatchDecision::Step::kSkipUnseen:
        ++summary.skipped[slot.decision.skip];
        report = false;
        break;
      case BatchDecision::Step::kSkip:
        progress.outcome = BatchResult::Outcome::kSkipped;
        progress.skip = slot.decision.skip;
        break;
      case BatchDecision::Step::kFail:
        progress.outcome = BatchResult::Outcome::kFailed;
        break;
      case BatchDecision::Step::kProcess:
        progress.outcome = slot.result.outcome;
        progress.skip = slot.result.skip;
        break;
    }
    if (!report) continue;
    ++done;
    progress.done = done;
    const QString source = slot.decision.reads;
    switch (progress.outcome) {
      case BatchResult::Outcome::kWritten:
        ++summary.written;
        for (const BatchOutput& o : slot.decision.outputs) progress.outputs << o.path;
        summary.files_written += static_cast<int>(progress.outputs.size());
        if (slot.decision.renamed) summary.renamed.push_back(*slot.decision.renamed);
        if (!slot.result.warning.isEmpty() && callbacks.warning) {
          callbacks.warning(slot.result.warning);
        }
        break;
      case BatchResult::Outcome::kSkipped:
        ++summary.skipped[progress.skip];
        break;
      case BatchResult::Outcome::kFailed: {
        const QString error = slot.decision.step == BatchDecision::Step::kFail
                                  ? slot.decision.reason
                                  : slot.result.error;
        const Failure failure = Failure::Of(source, error);
        const QString line =
            QStringLiteral("Exception: %1 = %2").arg(i).arg(QFileInfo(source).fileName());
        summary.failures.push_back(failure);
        summary.log << line;
        if (callbacks.failed) callbacks.failed(failure, line);
        break;
      }
    }
    RunPace pace;
    pace.finished = finished.load();
    pace.busy_ns = busy_ns.load();
    pace.pending = decided_to_make - pace.finished;
    pace.decided = decided;
    pace.decided_to_make = decided_to_make;
    pace.count = count;
    pace.threads = threads;
    progress.remaining_seconds = RemainingSeconds(pace);
    if (callbacks.progress) callbacks.progress(progress);
  }
  board.Close();
  for (std::thread& w : workers) w.join();
  summary.stopped = !keep_running_.load();
  return summary;
}

}  // namespace velmora
