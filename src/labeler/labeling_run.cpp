#include "labeler/labeling_run.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "batch/output_names.h"
#include "batch/run_questions.h"
#include "core/rounding.h"
#include "imaging/codec.h"
#include "imaging/failure.h"
#include "imaging/metadata.h"
#include "labeler/label_text.h"

namespace velmora {

ResampleFilter RunResampleFilter(ResampleChoice choice) {
  switch (choice) {
    case ResampleChoice::kSharp:
      return ResampleFilter::kLanczos3;
    case ResampleChoice::kQuality:
      return ResampleFilter::kBicubic;
    case ResampleChoice::kSpeed:
      return ResampleFilter::kFastLinear;
    case ResampleChoice::kDraft:
      return ResampleFilter::kNearest;
  }
  return ResampleFilter::kBicubic;
}

QSize CoverSize(QSize photo, QSize frame) {
  const long long w = photo.width(), h = photo.height();
  const long long frame_long = std::max(frame.width(), frame.height());
  const long long frame_short = std::min(frame.width(), frame.height());
  if (w <= 0 || h <= 0 || frame_short <= 0) return photo;
  const long long photo_long = std::max(w, h), photo_short = std::min(w, h);
  // s = a / b, the larger of the two ratios, kept as a fraction so sizes round exactly.
  long long a = frame_long, b = photo_long;
  if (frame_long * photo_short < frame_short * photo_long) {
    a = frame_short;
    b = photo_short;
  }
  return QSize(static_cast<int>(std::max(1LL, RoundRatio(a * w, b))),
               static_cast<int>(std::max(1LL, RoundRatio(a * h, b))));
}

QRect CroppedPart(QSize photo, QSize frame) {
  const QSize cover = CoverSize(photo, frame);
  if (cover.isEmpty() || photo.isEmpty()) return {};
  const QRect window = CropWindow(cover, frame);
  const double sx = double(photo.width()) / cover.width();
  const double sy = double(photo.height()) / cover.height();
  const QPoint top_left(static_cast<int>(std::floor(window.left() * sx)),
                        static_cast<int>(std::floor(window.top() * sy)));
  const QPoint past(static_cast<int>(std::ceil((window.right() + 1) * sx)),
                    static_cast<int>(std::ceil((window.bottom() + 1) * sy)));
  return QRect(top_left, past - QPoint(1, 1)) & QRect(QPoint(0, 0), photo);
}

QSize OutputSize(QSize covered, QSize frame) {
  const int frame_long = std::max(frame.width(), frame.height());
  const int frame_short = std::min(frame.width(), frame.height());
  return covered.height() > covered.width() ? QSize(frame_short, frame_long)
                                            : QSize(frame_long, frame_short);
}

QRect CropWindow(QSize covered, QSize frame) {
  const long long w = covered.width(), h = covered.height();
  const QSize output = OutputSize(covered, frame);
  const long long o = output.width(), p = output.height();
  long long crop_w, crop_h;
  if (w * p > o * h) {  // W / H > O / P
    crop_h = h;
    crop_w = RoundRatio(h * o, p);
  } else {
    crop_w = w;
    crop_h = RoundRatio(w * p, o);
  }
  long long left, top;
  if (crop_w > crop_h) {
    top = RoundRatio(h - crop_h, 2);
    left = RoundRatio(w - o, 2);
  } else {
    left = RoundRatio(w - crop_w, 2);
    top = RoundRatio(h - p, 2);
  }
  left = std::clamp(left, 0LL, std::max(0LL, w - o));
  top = std::clamp(top, 0LL, std::max(0LL, h - p));
  return QRect(static_cast<int>(left), static_cast<int>(top), output.width(), output.height());
}

std::optional<QString> LabelingOutputName(const QString& save_folder, const QString& photo_path,
                                          const QString& suffix, QString* error) {
  const QString base = OutputBase(save_folder, FileNameOf(photo_path));
  return OutputFileName(base, suffix, QStringLiteral(".jpg"), error);
}

namespace {

bool InRange(const LabelingOptions& options, int index) {
  return !options.this_picture_only || index == options.current_photo;
}

// The picture without its alpha channel: the colours stay as stored, nothing is blended.
QImage DropAlpha(const QImage& image) {
  if (!image.hasAlphaChannel()) return image;
  QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  straight.reinterpretAsFormat(QImage::Format_RGB32);
  return straight;
}

}  // namespace

std::vector<LabelingName> LabelingOutputNames(const LabelingOptions& options) {
  std::vector<LabelingName> result(options.photos.size());
  RunNames names;
  const QString extension = QStringLiteral(".jpg");
  for (size_t i = 0; i < options.photos.size(); ++i) {
    const QString& source = options.photos[i].path;
    LabelingName& name = result[i];
    const QString base = OutputBase(options.save_folder, FileNameOf(source));
    if (!OutputFileName(base, options.suffix, extension, &name.error)) continue;
    QString wanted, other;
    const QString chosen = names.Claim(base, {options.suffix + extension}, source, &wanted, &other);
    name.path = OutputFileName(chosen, options.suffix, extension, &name.error);
    if (name.path && chosen != base)
      name.renamed = RenamedOutput{source, wanted, *name.path, other};
  }
  return result;
}

bool AnyLabelingOutputExists(const LabelingOptions& options) {
  const std::vector<LabelingName> names = LabelingOutputNames(options);
  for (int i = 0; i < static_cast<int>(options.photos.size()); ++i) {
    if (!InRange(options, i)) continue;
    if (names[i].path && PathTaken(*names[i].path)) return true;
  }
  return false;
}

std::vector<PlannedPhoto> PlanLabelingRun(const LabelingOptions& options, bool overwrite_all) {
  std::vector<PlannedPhoto> plan;
  PlannedOutputs planned;
  const LabelingLook& look = options.look;
  const std::vector<LabelingName> names = LabelingOutputNames(options);
  for (int i = 0; i < static_cast<int>(options.photos.size()); ++i) {
    const LabelingPhoto& photo = options.photos[i];
    PlannedPhoto p;
    p.index = i;
    p.source = photo.path;
    if (!InRange(options, i)) {
      p.step = PlannedStep::kNotChosen;
      plan.push_back(p);
      continue;
    }
    QString error;
    // The list's size when it has one (read when the list was made), else the header's.
    const std::optional<QSize> size = photo.recorded_size.isEmpty()
                                          ? ReadImageSize(photo.path, &error)
                                          : std::optional<QSize>(photo.recorded_size);
    const std::optional<QString>& output = names[i].path;
    if (output) {
      p.output = *output;
      p.renamed = names[i].renamed;
    } else if (error.isEmpty()) {
      error = names[i].error;
    }
    if (!size || size->isEmpty()) {
      p.step = PlannedStep::kUnreadable;
      p.reason =
          error.isEmpty() ? FailureText(photo.path, QStringLiteral("cannot be read")) : error;
    } else if (!RunLabelsPhoto(look.fractions, look.orientation, *size)) {
      p.size = *size;
      p.step = PlannedStep::kOtherOrientation;
    } else if (!output) {
      p.size = *size;
      p.step = PlannedStep::kBadName;
      p.reason = error;
    } else {
      p.size = *size;
      p.cover = CoverSize(*size, look.frame_size);
      p.crop = CropWindow(p.cover, look.frame_size);
      if (planned.ExistsOrPlanned(*output) && !overwrite_all) {
        p.step = PlannedStep::kExisting;
      } else {
        planned.Plan(*output);
      }
    }
    plan.push_back(p);
  }
  return plan;
}

LabeledPhoto LabelOnePhoto(const LabelingPhoto& photo, const LabelingLook& look) {
  LabeledPhoto result;
  const QSize frame = look.frame_size;

  // Shrink while decoding to the smallest size that still covers the frame, and decode only
  // the part the crop keeps; both need the photo's orientation, from the list or else from the
  // file's header.
  std::optional<QSize> known;
  if (!photo.recorded_size.isEmpty()) {
    known = photo.recorded_size;
  } else {
    known = ReadImageSize(photo.path);
  }
  auto decode_for = [&](QSize size) {
    DecodeOptions options;
    if (!size.isEmpty()) {
      options.target = CoverSize(size, frame);
      // Where an attention crop cuts is known only once the whole picture is seen.
      if (look.anchor == CropAnchor::kCentre) options.needed = CroppedPart(size, frame);
    }
    return DecodeImage(photo.path, options);
  };
  const QSize assumed = known.value_or(QSize());
  DecodeResult decoded = decode_for(assumed);
  if (!decoded.ok()) {
    result.error = decoded.error.isEmpty()
                       ? FailureText(photo.path, QStringLiteral("cannot be read"))
                       : decoded.error;
    return result;
  }
  const QSize size = decoded.original_size.isEmpty() ? decoded.image.size() : decoded.original_size;
  if (!RunLabelsPhoto(look.fractions, look.orientation, size)) {
    result.outcome = PhotoOutcome::kOtherOrientation;
    return result;
  }
  const QSize cover = CoverSize(size, frame);
  if (!assumed.isEmpty() && size != assumed) {
    // The list was wrong about the photo's size or orientation: decode again for the real one.
    decoded = decode_for(size);
    if (!decoded.ok()) {
      result.error = decoded.error;
      return result;
    }
  }

  QImage image = DropAlpha(decoded.image);
  QRect window = CropWindow(cover, frame);
  if (look.anchor == CropAnchor::kAttention) {
    window = WindowAround(cover, window.size(), AttentionCentre(image));
  }
  image = ResampleWindow(image, cover, window, look.filter);
  if (image.isNull()) {
    result.error = FailureText(photo.path, QStringLiteral("could not be resampled"));
    return result;
  }
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);

  const QString text =
      ComposeLabelText(look.style, photo.date, LabelTextMode::kRun, look.force_dutch, look.locale);
  RenderLabel(image, text, look.style, look.fractions,
              ComputeFontRatio(look.style.font_size, look.frame_area.size),
              look.frame_area.size.width(), look.buttons);

  // TurboJPEG takes 1..100; the slider's 0 writes the lowest quality there is.
  QByteArray jpeg = EncodeJpeg(image, std::clamp(look.jpeg_quality, 1, 100));
  if (jpeg.isEmpty()) {
    result.error = FailureText(photo.path, QStringLiteral("could not be encoded as JPEG"));
    return result;
  }
  CopyMetadataOptions metadata;
  metadata.new_size = image.size();
  metadata.thumbnail_from = image;
  metadata.lost_fields = &result.lost_fields;
  QString error;
  if (!CopyMetadata(photo.path, &jpeg, metadata, &error)) {
    result.error =
        error.isEmpty() ? FailureText(photo.path, QStringLiteral("EXIF data not copied")) : error;
    return result;
  }
  result.outcome = PhotoOutcome::kWritten;
  result.jpeg = std::move(jpeg);
  result.image = std::move(image);
  return result;
}

LabelingRun::LabelingRun(LabelingOptions options, OverwriteDecider& decider,
                         LabelingCallbacks callbacks)
    : options_(std::move(options)),
      decider_(decider),
      callbacks_(std::move(callbacks)),
      batch_(options_.threads) {}

namespace {

// The labeling run as a client of the batch run: one output per photo, of the preview's
// orientation.
class LabelingClient : public BatchClient {
 public:
  LabelingClient(const LabelingOptions& options, OverwriteDecider& decider,
                 const LabelingCallbacks& callbacks)
      : options_(options),
        decider_(decider),
        callbacks_(callbacks),
        names_(LabelingOutputNames(options)) {}

  BatchDecision Decide(int i) override {
    BatchDecision d;
    const LabelingPhoto& photo = options_.photos[i];
    d.reads = photo.path;
    if (!InRange(options_, i)) {
      d.step = BatchDecision::Step::kIgnore;
      return d;
    }
    if (RunSkipsRecordedSize(options_.look.fractions, options_.look.orientation,
                             photo.recorded_size)) {
      d.step = BatchDecision::Step::kSkipUnseen;
      d.skip = SkipReason::kOtherOrientation;
      return d;
    }
    if (callbacks_.photo_started) callbacks_.photo_started(i, FileNameOf(photo.path));
    const std::optional<QString>& output = names_[i].path;
    if (!output) {
      d.step = BatchDecision::Step::kFail;
      d.reason = names_[i].error;
      return d;
    }
    // An output written by an earlier photo of this run counts as existing.
    bool replace = false;
    if (planned_.ExistsOrPlanned(*output)) {
      if (!decider_.MayOverwrite(i, *output)) {
        d.step = BatchDecision::Step::kSkip;
        d.skip = SkipReason::kExisting;
        return d;
      }
      replace = true;
    }
    planned_.Plan(*output);
    d.outputs.push_back({*output, replace});
    d.renamed = names_[i].renamed;
    return d;
  }

  BatchResult Process(int i, const BatchDecision& d) override {
    LabeledPhoto labeled = LabelOnePhoto(options_.photos[i], options_.look);
    if (labeled.outcome == PhotoOutcome::kOtherOrientation) {
      return BatchResult::Skipped(SkipReason::kOtherOrientation);
    }
    if (labeled.outcome != PhotoOutcome::kWritten) return BatchResult::Failed(labeled.error);
    // Never through a link at the name; without leave to overwrite, a file that appeared since
    // the photo was decided stays, and the photo counts as skipped.
    const BatchOutput& output = d.outputs.front();
    const OutputWrite write =
        WriteOutputFile(output.path, labeled.jpeg,
                        output.replace ? ExistingOutput::kReplace : ExistingOutput::kKeep);
    if (write.existed) return BatchResult::Skipped(SkipReason::kExisting);
    if (!write.ok) return BatchResult::Failed(write.error);
    BatchResult result = BatchResult::Written();
    if (!labeled.lost_fields.isEmpty()) {
      result.warning = FailureText(options_.photos[i].path, labeled.lost_fields);
    }
    return result;
  }

 private:
  const LabelingOptions& options_;
  OverwriteDecider& decider_;
  const LabelingCallbacks& callbacks_;
  const std::vector<LabelingName> names_;
  PlannedOutputs planned_;
};

PhotoOutcome OutcomeOf(const BatchProgress& p) {
  switch (p.outcome) {
    case BatchResult::Outcome::kWritten:
      return PhotoOutcome::kWritten;
    case BatchResult::Outcome::kFailed:
      return PhotoOutcome::kFailed;
    case BatchResult::Outcome::kSkipped:
      break;
  }
  return p.skip == SkipReason::kExisting ? PhotoOutcome::kExisting
                                         : PhotoOutcome::kOtherOrientation;
}

}  // namespace

LabelingSummary LabelingRun::Run() {
  LabelingSummary summary;
  const LabelingLook& look = options_.look;
  if (const QString problem = PictureSizeProblem(look.frame_size.width(), look.frame_size.height());
      !problem.isEmpty()) {
    summary.error = QStringLiteral("The frame size %1").arg(problem);
    return summary;
  }
  if (look.frame_area.size.isEmpty()) {
    summary.error = QStringLiteral("The label has no frame area to be placed in");
    return summary;
  }
  const int count = static_cast<int>(options_.photos.size());
  const int last_index = count - 1;
  LabelingClient client(options_, decider_, callbacks_);
  BatchCallbacks callbacks;
  callbacks.progress = [&](const BatchProgress& p) {
    if (!callbacks_.progress) return;
    LabelingProgress progress;
    progress.index = p.index;
    progress.last_index = last_index;
    progress.outcome = OutcomeOf(p);
    if (progress.outcome == PhotoOutcome::kWritten) {
      progress.output_path = p.outputs.value(0);
      progress.counter_text = QStringLiteral("%1/%2").arg(p.index).arg(last_index);
    }
    progress.remaining_seconds = p.remaining_seconds;
    callbacks_.progress(progress);
  };
  callbacks.failed = [&](const Failure& failure, const QString& line) {
    if (callbacks_.exception) callbacks_.exception(line, failure.Text());
  };
  callbacks.warning = callbacks_.warning;
  static_cast<BatchSummary&>(summary) = batch_.Run(count, client, callbacks);
  return summary;
}

}  // namespace velmora
