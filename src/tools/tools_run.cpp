#include "tools/tools_run.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "core/language_texts.h"
#include "explorer/photo_info.h"
#include "imaging/attention.h"
#include "imaging/codec.h"
#include "imaging/formats.h"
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

  // The outputs' names once the photo is known to give them: numbered when an earlier photo of
  // the run has one of them.
  auto name_outputs = [&](const std::vector<std::pair<QString, QString>>& endings) {
    QStringList joined;
    for (const auto& [suffix, extension] : endings) joined << suffix + extension;
    QString wanted, other;
    const QString chosen = names_.Claim(base, joined, source, &wanted, &other);
    for (size_t i = 0; i < endings.size(); ++i) {
      plan.outputs[i].path =
          OutputFileName(chosen, endings[i].first, endings[i].second).value_or(QString());
    }
    if (chosen != base) plan.renamed = RenamedOutput{source, wanted, plan.outputs[0].path, other};
  };

  QString error;
  if (options.crop == CropOption::kNone && options.resize == ResizeOption::kNone) {
    plan.plain_copy = true;
    const QString suffix = PlainCopySuffix(settings_.suffixes, settings_.rename.enabled);
    if (!OutputFileName(base, suffix, ext, &error)) return fail(error);
    // The copy is never decoded, but it must be a photo: a file that is none is refused. Its
    // size comes from the header when the header reads (a raw no decoder knows is still copied).
    const ContentFormat format = IdentifyFile(source, &error);
    if (!format.IsPhoto()) return fail(error.isEmpty() ? NotAPhotoError(source, format) : error);
    const QSize size = ReadImageSize(source, nullptr, /*oriented=*/true).value_or(QSize());
    plan.photo_size = size;
    plan.outputs.push_back({QString(), PieceName::kWhole, QRect(QPoint(0, 0), size), size});
    name_outputs({{suffix, ext}});
    return;
  }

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
  std::vector<std::pair<QString, QString>> endings;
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
    if (!OutputFileName(base, suffix, out_ext, &error)) return fail(error);
    plan.outputs.push_back({QString(), piece.name, piece.rect, resize.target});
    endings.emplace_back(suffix, out_ext);
  }
  name_outputs(endings);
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
    planned_sizes_.insert(PlannedOutputs::Key(output.path), output.size);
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

  // An attention crop: each frame-shaped cut moves to the most interesting part of what it is
  // cut from, found on the decoded picture.
  const bool attention =
      settings_.anchor == CropAnchor::kAttention && options.resize == ResizeOption::kMatchFrame;
  if (attention && !(plan.outputs.size() == 1 && plan.outputs.front().piece == PieceName::kWhole)) {
    const std::vector<Piece> moved =
        PieceGeometry(options, plan.photo_size, frame, [&](const QRect& part) {
          const QRect r = ScaleRect(part, plan.photo_size, decoded.image.size());
          const QPointF c = AttentionCentre(Crop(decoded.image, r));
          return QPointF(part.x() + c.x() * part.width(), part.y() + c.y() * part.height());
        });
    for (size_t i = 0; i < moved.size() && i < plan.outputs.size(); ++i) {
      if (moved[i].size() == plan.outputs[i].rect.size()) plan.outputs[i].rect = moved[i].rect;
    }
  }

  // Every piece is made before any is written, so a failing piece leaves no half of a split.
  std::vector<QImage> pictures;
  for (const ToolsOutput& output : plan.outputs) {
    const QRect rect = ScaleRect(output.rect, plan.photo_size, decoded.image.size());
    QImage picture = rect == decoded.image.rect() ? decoded.image : Crop(decoded.image, rect);
    if (options.resize != ResizeOption::kNone) {
      std::optional<QPointF> centre;
      if (attention && output.piece == PieceName::kWhole) centre = AttentionCentre(picture);
      const ResizePlan resize = ResizeAfterCrop(options, output.rect.size(), frame, centre);
      // Reductions of a decoded photo run through our own resampler (see ResampleWindow).
      if (resize.cover) {
        picture = ResampleWindow(picture, resize.cover_size, resize.cover_crop,
                                 ResampleFilter::kBilinear);
      }
      if (picture.size() != resize.target) {
        picture = ResampleWindow(picture, resize.target, QRect(QPoint(0, 0), resize.target),
                                 resize.filter);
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
    QString lost;
    save.lost_fields = &lost;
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
    if (!lost.isEmpty() && plan.warning.isEmpty()) plan.warning = FailureText(plan.source, lost);
  }
  plan.outcome = ToolsPhotoOutcome::kWritten;
}

namespace {

// The tools run as a client of the batch run.
class ToolsClient : public BatchClient {
 public:
  using Plan = std::function<void(int, ToolsPhotoPlan&)>;
  using Ask = std::function<bool(ToolsPhotoPlan&)>;
  using Work = std::function<void(ToolsPhotoPlan&)>;
  ToolsClient(std::vector<ToolsPhotoPlan>& plans, const QStringList& run_list, bool folder_ok,
              const QString& save_folder, bool dry_run, std::atomic<bool>& keep_running, Plan plan,
              Ask ask, Work work)
      : plans_(plans),
        run_list_(run_list),
        folder_ok_(folder_ok),
        save_folder_(save_folder),
        dry_run_(dry_run),
        keep_running_(keep_running),
        plan_(std::move(plan)),
        ask_(std::move(ask)),
        work_(std::move(work)) {}

  BatchDecision Decide(int q) override {
    ToolsPhotoPlan& plan = plans_[q];
    plan.index = q;
    plan.source = run_list_[q];
    BatchDecision d;
    d.reads = plan.source;
    if (!keep_running_) {
      d.step = BatchDecision::Step::kStop;
      return d;
    }
    if (!folder_ok_) {
      plan.outcome = ToolsPhotoOutcome::kFailed;
      plan.reason = QStringLiteral("the output folder \"%1\" does not exist").arg(save_folder_);
      d.step = BatchDecision::Step::kFail;
      d.reason = plan.reason;
      return d;
    }
    plan_(q, plan);
    if (plan.outcome == ToolsPhotoOutcome::kFailed) {
      d.step = BatchDecision::Step::kFail;
      d.reason = plan.reason;
      return d;
    }
    if (plan.outcome == ToolsPhotoOutcome::kNoOutput) {
      d.step = BatchDecision::Step::kSkip;
      d.skip = SkipReason::kOtherOrientation;
      return d;
    }
    if (!ask_(plan)) {
      if (plan.outcome == ToolsPhotoOutcome::kStopped) {
        // Cancel stops the run from this photo on; the photos before it still get written (the
        // stop flag is cleared once they are).
        d.step = BatchDecision::Step::kStop;
      } else {
        d.step = BatchDecision::Step::kSkip;
        d.skip = SkipReason::kExisting;
      }
      return d;
    }
    if (dry_run_) {
      d.step = BatchDecision::Step::kIgnore;  // planned and asked; nothing is written
      return d;
    }
    for (const ToolsOutput& o : plan.outputs) d.outputs.push_back({o.path, o.replace});
    d.renamed = plan.renamed;
    return d;
  }

  BatchResult Process(int q, const BatchDecision&) override {
    ToolsPhotoPlan& plan = plans_[q];
    if (!keep_running_) {
      plan.outcome = ToolsPhotoOutcome::kStopped;
      return BatchResult::Skipped(SkipReason::kNotReached);
    }
    work_(plan);
    switch (plan.outcome) {
      case ToolsPhotoOutcome::kWritten: {
        BatchResult written = BatchResult::Written();
        written.warning = plan.warning;
        return written;
      }
      case ToolsPhotoOutcome::kSkippedExisting:
        return BatchResult::Skipped(SkipReason::kExisting);
      default:
        return BatchResult::Failed(plan.reason);
    }
  }

 private:
  std::vector<ToolsPhotoPlan>& plans_;
  const QStringList& run_list_;
  bool folder_ok_;
  QString save_folder_;
  bool dry_run_;
  std::atomic<bool>& keep_running_;
  Plan plan_;
  Ask ask_;
  Work work_;
};

}  // namespace

ToolsRunReport ToolsRun::Run(const QStringList& run_list, const ToolsRunCallbacks& callbacks) {
  ToolsRunReport report;
  const int count = static_cast<int>(run_list.size());
  report.photos.resize(count);
  keep_running_ = true;
  overwrite_.Reset();
  planned_.Clear();
  names_.Clear();
  planned_sizes_.clear();

  // Without an output folder every name would point at the file system's root. A dry run may
  // plan into a folder that a real run would create first.
  const bool folder_ok = !settings_.save_folder.isEmpty() &&
                         (settings_.dry_run || QFileInfo(settings_.save_folder).isDir());
  ToolsClient client(
      report.photos, run_list, folder_ok, settings_.save_folder, settings_.dry_run, keep_running_,
      [this](int q, ToolsPhotoPlan& plan) { PlanPhoto(q, plan.source, plan); },
      [this](ToolsPhotoPlan& plan) { return AskQuestions(plan); },
      [this](ToolsPhotoPlan& plan) { Process(plan); });
  BatchCallbacks batch_callbacks;
  batch_callbacks.progress = [&](const BatchProgress& p) {
    if (callbacks.progress) {
      callbacks.progress(
          {p.index, p.done, count, FileNameOf(run_list[p.index]), p.remaining_seconds});
    }
  };
  batch_callbacks.failed = [&](const Failure& failure, const QString& line) {
    if (callbacks.failed) callbacks.failed(line, failure.Text());
  };
  batch_callbacks.pump = callbacks.pump;
  batch_callbacks.warning = callbacks.warning;
  BatchRun batch(settings_.jobs);
  static_cast<BatchSummary&>(report) = batch.Run(count, client, batch_callbacks);
  for (ToolsPhotoPlan& plan : report.photos) {
    if (plan.source.isEmpty() ||
        (plan.outcome == ToolsPhotoOutcome::kPending && !settings_.dry_run))
      plan.outcome = ToolsPhotoOutcome::kStopped;
  }
  for (int q = 0; q < count; ++q) {
    if (report.photos[q].source.isEmpty()) report.photos[q].source = run_list[q];
  }
  if (settings_.dry_run) {
    // What the plan would write: the photos planned and asked about, which the run left alone.
    for (const ToolsPhotoPlan& plan : report.photos) {
      if (plan.outcome != ToolsPhotoOutcome::kPending) continue;
      ++report.written;
      report.files_written += static_cast<int>(plan.outputs.size());
      if (plan.renamed) report.renamed.push_back(*plan.renamed);
    }
  }
  if (overwrite_.cancelled()) keep_running_ = false;
  report.stopped = !keep_running_;
  return report;
}

}  // namespace velmora
