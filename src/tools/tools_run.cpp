#include "tools/tools_run.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/language_texts.h"
#include "core/rounding.h"
#include "explorer/photo_info.h"
#include "imaging/codec.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

namespace velmora {
namespace {

// The extension an output is written with: the source's own when pictures of that type can be
// written, else ".jpg" (a camera raw file cannot be written back as raw).
QString OutputExtension(const QString& source_extension) {
  const QString bare = source_extension.mid(1).toLower();
  if (!bare.isEmpty() && WritableExtensions().contains(bare)) return source_extension;
  return QStringLiteral(".jpg");
}

QString LogLine(int index, const QString& file_name) {
  return QStringLiteral("Exception: %1 = %2").arg(index).arg(file_name);
}

// Paths a job reads and writes, for ordering jobs that touch the same file.
struct Hazards {
  QHash<QString, int> last_writer;
  QHash<QString, std::vector<int>> readers;

  std::vector<int> Add(int job, const QString& read, const QStringList& writes) {
    std::vector<int> deps;
    const QString read_key = PlannedOutputs::Key(read);
    if (auto it = last_writer.find(read_key); it != last_writer.end()) deps.push_back(*it);
    for (const QString& w : writes) {
      const QString key = PlannedOutputs::Key(w);
      if (auto it = last_writer.find(key); it != last_writer.end()) deps.push_back(*it);
      for (int r : readers.value(key)) deps.push_back(r);
    }
    readers[read_key].push_back(job);
    for (const QString& w : writes) {
      const QString key = PlannedOutputs::Key(w);
      last_writer[key] = job;
      readers.remove(key);
    }
    std::erase(deps, job);
    return deps;
  }
};

// Jobs handed to the workers in photo order, and the photos they have finished.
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
  // The next job once every job it depends on is done; -1 when the board is closed and empty.
  int Take() {
    std::unique_lock lock(mutex_);
    work_cv_.wait(lock, [&] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return -1;
    auto [job, deps] = std::move(queue_.front());
    queue_.pop_front();
    // Dependencies are earlier jobs, taken before this one, so this wait always ends.
    done_cv_.wait(lock, [&] {
      for (int d : deps) {
        if (!done_[d]) return false;
      }
      return true;
    });
    return job;
  }
  // Marks a job done (by a worker or by the planner for a photo it settled itself).
  void Finish(int job) {
    std::lock_guard lock(mutex_);
    done_[job] = true;
    finished_.push_back(job);
    done_cv_.notify_all();
    event_cv_.notify_all();
  }
  // Jobs finished since the last call; waits up to `wait_ms` for one.
  std::vector<int> Drain(int wait_ms) {
    std::unique_lock lock(mutex_);
    if (finished_.empty() && wait_ms > 0) {
      event_cv_.wait_for(lock, std::chrono::milliseconds(wait_ms),
                         [&] { return !finished_.empty(); });
    }
    std::vector<int> out(finished_.begin(), finished_.end());
    finished_.clear();
    return out;
  }

 private:
  std::mutex mutex_;
  std::condition_variable work_cv_, done_cv_, event_cv_;
  std::deque<std::pair<int, std::vector<int>>> queue_;
  std::vector<bool> done_;
  std::deque<int> finished_;
  bool closed_ = false;
};

}  // namespace

DayNumber RenameDate(const QString& path, DateSources sources) {
  if (auto day = ParseExifDateTime(ShootingDateText(path, sources).left(10))) return *day;
  if (auto day = ParseExifDateTime(FileDateText(path).left(10))) return *day;
  return ToDayNumber(QDate::currentDate());
}

// A plain copy as a run's output (never through a link at the name), keeping the photo's date
// as the system's file copy does.
OutputWrite CopyFileAsOutput(const QString& source, const QString& target, bool replace) {
  OutputWrite result;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    result.error = QStringLiteral("%1: cannot be read (%2)").arg(source, in.errorString());
    return result;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    result.error = QStringLiteral("%1: cannot be read (%2)").arg(source, in.errorString());
    return result;
  }
  result =
      WriteOutputFile(target, bytes, replace ? ExistingOutput::kReplace : ExistingOutput::kKeep);
  if (result.ok) {
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite)) {
      copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    }
  }
  return result;
}

ToolsRun::ToolsRun(ToolsRunSettings settings, const LanguageTexts& texts, RunQuestions& questions,
                   std::atomic<bool>& keep_running)
    : settings_(std::move(settings)),
      texts_(texts),
      questions_(questions),
      keep_running_(keep_running),
      overwrite_(texts, questions) {}

void ToolsRun::PlanPhoto(int index, const QString& source, ToolsPhotoPlan& plan) {
  plan.index = index;
  plan.source = source;
  const ToolOptions& options = settings_.options;
  const QString ext = FileExtension(source);

  QString name = FileNameOf(source);
  if (settings_.rename.enabled) {
    const QString date_text = FormatDayNumber(
        settings_.date_pattern, RenameDate(source, settings_.date_sources), settings_.locale);
    name = ApplyNamePattern(settings_.rename, source, index, date_text) + ext;
  }
  const QString base = OutputBase(settings_.save_folder, name);
  auto fail = [&](const QString& reason) {
    plan.outcome = ToolsPhotoOutcome::kFailed;
    plan.reason = reason;
    plan.outputs.clear();
  };

  if (options.crop == CropOption::kNone && options.resize == ResizeOption::kNone) {
    plan.plain_copy = true;
    QString error;
    const auto target = OutputFileName(
        base, PlainCopySuffix(settings_.suffixes, settings_.rename.enabled), ext, &error);
    if (!target) return fail(error);
    plan.outputs.push_back({*target, PieceName::kWhole, QRect(), QSize()});
    return;
  }

  QString error;
  // A source that an earlier photo of this run writes will have that output's size when read.
  std::optional<QSize> size = planned_sizes_.value(PlannedOutputs::Key(source));
  if (!size || size->isEmpty()) size = ReadImageSize(source, &error, /*oriented=*/true);
  if (!size || size->isEmpty()) {
    return fail(error.isEmpty() ? QStringLiteral("%1: cannot be read").arg(source) : error);
  }
  plan.photo_size = *size;
  const std::vector<Piece> pieces = PieceGeometry(options, *size, settings_.frame_size);
  if (pieces.empty()) {
    plan.outcome = ToolsPhotoOutcome::kNoOutput;
    return;
  }
  const QString out_ext = OutputExtension(ext);
  for (const Piece& piece : pieces) {
    const ResizePlan resize = ResizeAfterCrop(options, piece.size(), settings_.frame_size);
    if (!resize.Fits()) {
      return fail(QStringLiteral("%1: the output would be %2 x %3 pixels, too large")
                      .arg(source)
                      .arg(resize.target.width())
                      .arg(resize.target.height()));
    }
    const QString suffix =
        CleanFileName(PieceSuffix(piece.name, options.resize, settings_.suffixes));
    const auto path = OutputFileName(base, suffix, out_ext, &error);
    if (!path) return fail(error);
    plan.outputs.push_back({*path, piece.name, piece.rect, resize.target});
  }
}

bool ToolsRun::AskQuestions(ToolsPhotoPlan& plan) {
  // All or nothing: once one output is not to be written, the photo is skipped and its other
  // outputs need no question.
  for (ToolsOutput& output : plan.outputs) {
    const bool taken = planned_.ExistsOrPlanned(output.path);
    output.replace = taken;
    if (!overwrite_.MayWrite(output.path, taken)) {
      if (overwrite_.cancelled()) {
        plan.outcome = ToolsPhotoOutcome::kStopped;
      } else {
        plan.outcome = ToolsPhotoOutcome::kSkippedExisting;
      }
      return false;
    }
  }
  for (const ToolsOutput& output : plan.outputs) {
    planned_.Plan(output.path);
    if (!plan.plain_copy) planned_sizes_.insert(PlannedOutputs::Key(output.path), output.size);
  }
  return true;
}

void ToolsRun::Process(ToolsPhotoPlan& plan) const {
  auto fail = [&](const QString& reason) {
    plan.outcome = ToolsPhotoOutcome::kFailed;
    plan.reason = reason;
  };
  if (plan.plain_copy) {
    const ToolsOutput& output = plan.outputs.front();
    const OutputWrite write = CopyFileAsOutput(plan.source, output.path, output.replace);
    if (write.existed) {
      plan.outcome = ToolsPhotoOutcome::kSkippedExisting;
      return;
    }
    if (!write.ok) return fail(write.error);
    plan.outcome = ToolsPhotoOutcome::kWritten;
    return;
  }

  const ToolOptions& options = settings_.options;
  const QSize frame = settings_.frame_size;
  auto decode = [&](QSize photo_size) {
    std::vector<Piece> pieces;
    for (const ToolsOutput& o : plan.outputs) pieces.push_back({o.rect, o.piece});
    DecodeOptions decode_options;
    decode_options.target = DecodeTarget(options, photo_size, frame, pieces);
    return DecodeImage(plan.source, decode_options);
  };
  DecodeResult decoded = decode(plan.photo_size);
  if (decoded.ok() && decoded.original_size != plan.photo_size) {
    // The photo is not the size planned (an earlier photo meant to write it failed, or it was
    // changed meanwhile): cut it by its real size, provided it gives the same outputs.
    const std::vector<Piece> pieces = PieceGeometry(options, decoded.original_size, frame);
    bool same = pieces.size() == plan.outputs.size();
    for (size_t i = 0; same && i < pieces.size(); ++i) {
      const ResizePlan resize = ResizeAfterCrop(options, pieces[i].size(), frame);
      same = pieces[i].name == plan.outputs[i].piece && resize.Fits();
      plan.outputs[i].rect = pieces[i].rect;
      plan.outputs[i].size = resize.target;
    }
    if (!same) {
      return fail(QStringLiteral("%1: changed while the run was working").arg(plan.source));
    }
    plan.photo_size = decoded.original_size;
    decoded = decode(plan.photo_size);
  }
  if (!decoded.ok()) {
    return fail(decoded.error.isEmpty() ? QStringLiteral("%1: cannot be read").arg(plan.source)
                                        : decoded.error);
  }

  // Every piece is made before any is written, so a failing piece leaves no half of a split.
  std::vector<QImage> pictures;
  for (const ToolsOutput& output : plan.outputs) {
    const QRect rect = ScaleRect(output.rect, plan.photo_size, decoded.image.size());
    QImage picture = rect == decoded.image.rect() ? decoded.image : Crop(decoded.image, rect);
    if (options.resize != ResizeOption::kNone) {
      const ResizePlan resize = ResizeAfterCrop(options, output.rect.size(), frame);
      if (resize.cover) {
        picture = Crop(Resample(picture, resize.cover_size, ResampleFilter::kBilinear),
                       resize.cover_crop);
      }
      if (picture.size() != resize.target) {
        picture = Resample(picture, resize.target, resize.filter);
      }
    }
    if (picture.isNull() || picture.size() != output.size) {
      return fail(QStringLiteral("%1: the picture could not be cut or resized").arg(plan.source));
    }
    pictures.push_back(std::move(picture));
  }

  for (size_t i = 0; i < pictures.size(); ++i) {
    const ToolsOutput& output = plan.outputs[i];
    SaveOptions save;
    save.jpeg_quality = std::clamp(settings_.jpeg_quality, 1, 100);
    // The whole photo keeps its EXIF; pieces only with "Keep EXIF data".
    if (output.piece == PieceName::kWhole || settings_.keep_exif) {
      save.metadata_source = plan.source;
    }
    save.rebuild_thumbnail = true;
    save.as_output = true;
    save.replace_existing = output.replace;
    bool existed = false;
    save.existed = &existed;
    QString error;
    if (!SaveImage(pictures[i], output.path, save, &error)) {
      if (existed && i == 0) {
        // Another process made the first output's file since the photo was planned: it stays.
        plan.outcome = ToolsPhotoOutcome::kSkippedExisting;
        return;
      }
      return fail(error.isEmpty() ? QStringLiteral("%1: cannot be written").arg(output.path)
                                  : error);
    }
  }
  plan.outcome = ToolsPhotoOutcome::kWritten;
}

ToolsRunReport ToolsRun::Run(const QStringList& run_list, const ToolsRunCallbacks& callbacks) {
  ToolsRunReport report;
  const int count = static_cast<int>(run_list.size());
  report.photos.resize(count);
  keep_running_ = true;
  overwrite_.Reset();
  planned_.Clear();
  planned_sizes_.clear();
  QElapsedTimer clock;
  clock.start();

  JobBoard board(count);
  int done = 0;
  auto settle = [&](const std::vector<int>& finished) {
    for (int q : finished) {
      ToolsPhotoPlan& plan = report.photos[q];
      ++done;
      if (plan.outcome == ToolsPhotoOutcome::kFailed) {
        const QString line = LogLine(q, FileNameOf(plan.source));
        report.log << line;
        if (callbacks.failed) callbacks.failed(line, plan.reason);
      }
      if (callbacks.progress) {
        callbacks.progress({q, done, count, FileNameOf(plan.source),
                            RemainingSeconds(clock.elapsed(), count, done - 1)});
      }
    }
  };

  const int jobs =
      std::max(1, std::min(settings_.jobs > 0 ? settings_.jobs : QThread::idealThreadCount(),
                           std::max(1, count)));
  std::vector<std::thread> workers;
  if (!settings_.dry_run) {
    for (int i = 0; i < jobs; ++i) {
      workers.emplace_back([&] {
        for (int q; (q = board.Take()) >= 0;) {
          ToolsPhotoPlan& plan = report.photos[q];
          if (keep_running_) {
            Process(plan);
          } else {
            plan.outcome = ToolsPhotoOutcome::kStopped;
          }
          board.Finish(q);
        }
      });
    }
  }

  // Without an output folder every name would point at the file system's root. A dry run may
  // plan into a folder that a real run would create first.
  const bool folder_ok = !settings_.save_folder.isEmpty() &&
                         (settings_.dry_run || QFileInfo(settings_.save_folder).isDir());
  Hazards hazards;
  for (int q = 0; q < count; ++q) {
    ToolsPhotoPlan& plan = report.photos[q];
    plan.index = q;
    plan.source = run_list[q];
    if (!folder_ok) {
      plan.outcome = ToolsPhotoOutcome::kFailed;
      plan.reason =
          QStringLiteral("the output folder \"%1\" does not exist").arg(settings_.save_folder);
    } else if (!keep_running_ || overwrite_.cancelled()) {
      // Cancel in a question stops the run from that photo on; the photos before it were
      // settled already and still get written, as in a run that handles one photo at a time.
      plan.outcome = ToolsPhotoOutcome::kStopped;
    } else {
      PlanPhoto(q, run_list[q], plan);
      if (plan.outcome == ToolsPhotoOutcome::kPending && AskQuestions(plan) && !settings_.dry_run) {
        QStringList writes;
        for (const ToolsOutput& o : plan.outputs) writes << o.path;
        board.Push(q, hazards.Add(q, plan.source, writes));
        settle(board.Drain(0));
        if (callbacks.pump) callbacks.pump();
        continue;
      }
    }
    board.Finish(q);
    settle(board.Drain(0));
    if (callbacks.pump) callbacks.pump();
  }
  board.Close();
  while (done < count) {
    settle(board.Drain(50));
    if (callbacks.pump) callbacks.pump();
  }
  for (std::thread& w : workers) w.join();
  if (overwrite_.cancelled()) keep_running_ = false;

  for (const ToolsPhotoPlan& plan : report.photos) {
    switch (plan.outcome) {
      case ToolsPhotoOutcome::kWritten:
        ++report.written;
        report.files_written += static_cast<int>(plan.outputs.size());
        break;
      case ToolsPhotoOutcome::kFailed:
        ++report.failed;
        break;
      case ToolsPhotoOutcome::kPending:  // a dry run's plan
        break;
      default:
        ++report.skipped;
        break;
    }
  }
  report.stopped = !keep_running_;
  return report;
}

}  // namespace velmora
