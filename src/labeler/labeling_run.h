#pragma once

// The labeling run: every photo of the preview's orientation written as a JPEG of exactly the
// frame's size with the label stamped on it. Photos are processed in parallel; everything the
// caller sees (questions, progress, exception lines, files on disk) happens in photo order on
// the thread that calls Run(), so the result is what one photo after the other would give.

#include <QImage>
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
#include "core/dates.h"
#include "core/settings.h"
#include "imaging/attention.h"
#include "imaging/defaults.h"
#include "imaging/resample.h"
#include "labeler/label_placement.h"
#include "labeler/label_render.h"
#include "labeler/label_style.h"
#include "labeler/preview_geometry.h"

namespace velmora {

// The resampling filter of the run for the Settings tab's choice.
ResampleFilter RunResampleFilter(ResampleChoice choice);

// The size a photo is resampled to so that it covers the frame in both directions: the photo
// scaled by the larger of (frame long side / photo long side) and (frame short side / photo
// short side), each side rounded.
QSize CoverSize(QSize photo, QSize frame);

// The output's size (O x P): the frame turned like the covered photo (portrait when higher
// than wide).
QSize OutputSize(QSize covered, QSize frame);

// The O x P window cut from the covered photo: centred along both sides, so that a photo longer
// than the frame keeps its middle part, as the preview (which shows such a photo whole) puts
// the label on the middle of it.
QRect CropWindow(QSize covered, QSize frame);

// The part of a `photo`-sized picture (full size) that the crop to `frame` keeps: the crop
// window of the cover size, taken back to the photo's pixels (rounded outwards).
QRect CroppedPart(QSize photo, QSize frame);

// One photo of the photo list.
struct LabelingPhoto {
  QString path;
  DayNumber date = 0;   // its shooting day from the photo list
  QSize recorded_size;  // as the thumbnail list recorded it; empty when unknown
};

// What is drawn and how: fixed for the whole run.
struct LabelingLook {
  QSize frame_size = kDefaultFrameSize;  // the two frame size fields, any order
  LabelStyle style;
  LabelFractions fractions;                                   // as StoreLabelFractions left them
  LabelOrientation orientation = LabelOrientation::kUnknown;  // what it returned
  FrameArea frame_area;  // on the preview: font ratio and shadow scale
  HorizontalButtons buttons;
  ResampleFilter filter = ResampleFilter::kBicubic;
  int jpeg_quality = kDefaultJpegQuality;  // 0..100
  bool force_dutch = false;
  QLocale locale;
  CropAnchor anchor = CropAnchor::kCentre;  // where the cover crop cuts
};

struct LabelingOptions {
  std::vector<LabelingPhoto> photos;  // the photo list, 0..LastPhotoIndex
  int current_photo = 0;
  bool this_picture_only = false;
  QString save_folder;
  QString suffix;  // FramedEdit, or empty with NoSuffixes
  LabelingLook look;
  int threads = 0;  // photos worked on at once; 0 for one per core
};

// The output file of a photo: save folder + its name without extension + suffix + ".jpg";
// nothing (with `error`) when that is not a usable file name.
std::optional<QString> LabelingOutputName(const QString& save_folder, const QString& photo_path,
                                          const QString& suffix, QString* error = nullptr);

// The output name of one photo of the list.
struct LabelingName {
  std::optional<QString> path;           // nothing when no usable name can be made
  QString error;                         // then: why, naming the file
  std::optional<RenamedOutput> renamed;  // numbered: an earlier photo of the list has its name
};

// The output names of the whole photo list, made in list order (see RunNames): a photo whose
// name an earlier photo of the list has is numbered, "IMG_0001 (2)_Framed.jpg". Every photo of
// the list takes part, whichever photos the run labels, so that "This picture only", a
// landscape run and a portrait run give a photo the same name as a run over all photos.
std::vector<LabelingName> LabelingOutputNames(const LabelingOptions& options);

// Whether any output of the run's range exists already (the overwrite question is asked then).
bool AnyLabelingOutputExists(const LabelingOptions& options);

// The outcome of one photo.
enum class PhotoOutcome {
  kWritten,
  kExisting,          // its output exists and may not be overwritten
  kOtherOrientation,  // not of the preview's orientation (or square), found after loading
  kFailed,            // logged with an exception line
};

// What the progress window shows after a photo (not sent for photos skipped unseen: stopped,
// not the chosen one, or known beforehand to be of the other orientation).
struct LabelingProgress {
  int index = 0;
  int last_index = 0;
  PhotoOutcome outcome = PhotoOutcome::kWritten;
  QString output_path;         // when written
  QString counter_text;        // "%d/%d" when written, else empty (the counter keeps its text)
  int remaining_seconds = -1;  // -1 until the first photo is done
};

// Decides about an output that exists (or that an earlier photo of the run will write). Asked
// on the Run() thread, in photo order, before the photo is worked on.
class OverwriteDecider {
 public:
  virtual ~OverwriteDecider() = default;
  virtual bool MayOverwrite(int index, const QString& output_path) = 0;
};

// The labeling run's rule: overwrite only with OverwriteAll from the question before the run.
class OverwriteAllRule : public OverwriteDecider {
 public:
  explicit OverwriteAllRule(bool overwrite_all) : overwrite_all_(overwrite_all) {}
  bool MayOverwrite(int, const QString&) override { return overwrite_all_; }

 private:
  bool overwrite_all_;
};

// Callbacks of a run, all called on the Run() thread in photo order.
struct LabelingCallbacks {
  std::function<void(int index, const QString& file_name)> photo_started;  // ValueLabel1
  std::function<void(const LabelingProgress&)> progress;
  // The Dump line "Exception: %d = %s", and the reason for whoever shows more.
  std::function<void(const QString& line, const QString& reason)> exception;
  // A photo was written, but not everything came along (camera data fields), naming the photo.
  std::function<void(const QString& message)> warning;
};

// What the run did: photos written, skipped by reason, failed with their reasons.
struct LabelingSummary : BatchSummary {
  QString error;  // the run could not start (bad options); nothing was done
};

// What a run would do with each photo, read from the photos' headers only (a dry run).
enum class PlannedStep {
  kWrite,
  kExisting,          // the output exists (or an earlier photo writes it) and stays
  kOtherOrientation,  // not of the preview's orientation, or square
  kNotChosen,         // "This picture only" chose another photo
  kUnreadable,        // the header does not read; the run would log it
  kBadName,           // no usable output name; the run would log it
};
struct PlannedPhoto {
  int index = 0;
  QString source;
  QString output;                        // empty when no name could be made
  std::optional<RenamedOutput> renamed;  // `output` is numbered (see LabelingOutputNames)
  PlannedStep step = PlannedStep::kWrite;
  QString reason;  // for kUnreadable and kBadName
  QSize size;      // the photo, upright
  QSize cover;     // resampled to this size
  QRect crop;      // then cut to this window (the output's size)
};
std::vector<PlannedPhoto> PlanLabelingRun(const LabelingOptions& options, bool overwrite_all);

// The result of labeling one photo in memory.
struct LabeledPhoto {
  PhotoOutcome outcome = PhotoOutcome::kFailed;
  QByteArray jpeg;      // the output file's bytes, EXIF included
  QImage image;         // the labeled picture
  QString error;        // why it failed, naming the file
  QString lost_fields;  // camera data fields that did not arrive in the output
};

// Loads, covers, crops, labels and encodes one photo. Thread-safe.
LabeledPhoto LabelOnePhoto(const LabelingPhoto& photo, const LabelingLook& look);

class LabelingRun {
 public:
  LabelingRun(LabelingOptions options, OverwriteDecider& decider, LabelingCallbacks callbacks = {});

  // KeepRunning: cleared by the stop button from any thread. Photos already being worked on
  // are finished; the rest are not reached.
  std::atomic<bool>& keep_running() { return batch_.keep_running(); }
  // Callbacks set after construction, before Run().
  void set_callbacks(LabelingCallbacks callbacks) { callbacks_ = std::move(callbacks); }

  // Works through the photo list; returns when every photo is written, skipped or logged.
  LabelingSummary Run();

 private:
  LabelingOptions options_;
  OverwriteDecider& decider_;
  LabelingCallbacks callbacks_;
  BatchRun batch_;
};

}  // namespace velmora
