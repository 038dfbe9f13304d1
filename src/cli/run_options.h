#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "batch/batch_run.h"
#include "cli/cli_app.h"
#include "core/settings.h"

namespace velmora::cli {

// Walks a command's arguments: options with or without a value, and plain PATH arguments.
class ArgReader {
 public:
  ArgReader(const CliContext& ctx, QString command, const QStringList& args)
      : ctx_(ctx), command_(std::move(command)), args_(args) {}

  // Advances to the next argument; false at the end.
  bool Next();
  const QString& current() const { return current_; }
  // Whether the current argument is `option`, which the command's table must declare: an
  // option read here but not declared would be missing from the command's help.
  bool Is(const char* option);
  // The value of the current option; false (after naming the problem) when it has none.
  bool Value(QString* value);
  bool IntValue(int min, int max, int* value);
  // Names an unknown option and marks the call as a usage error.
  void Unknown();
  bool failed() const { return failed_; }
  void Fail(const QString& message);

 private:
  const CliContext& ctx_;
  QString command_;
  const QStringList& args_;
  int index_ = -1;
  QString current_;
  bool failed_ = false;
};

// The switches the labeling run and the tools run share (see the command table).
struct RunSwitches {
  bool overwrite = false;
  bool replace_originals = false;
  bool subdirs = false;
  bool dry_run = false;
  bool exif_dates_only = false;  // --no-name-dates
  // Reads the current argument when it is one of them; false otherwise.
  bool Read(ArgReader& a);
};

// --crop-anchor centre|attention when it is the current argument (read into `anchor`, or a
// usage failure); false for any other argument.
bool ReadCropAnchor(ArgReader& a, CropAnchor* anchor);

// "RRGGBB" (with or without "#") as a colour.
std::optional<QColor> ParseColor(const QString& text);
// sharp|quality|speed|draft as the settings' resampling choice.
std::optional<ResampleChoice> ParseFilter(const QString& text);

// The frame size from --frame WxH, --make/--model (catalogue), or the stored choice of the
// settings (make, model and manual size as start-up restores them). Empty with an error named.
struct FrameRequest {
  QString frame;  // "WxH"
  QString make;
  QString model;
};
std::optional<QSize> ResolveFrame(const CliContext& ctx, const FrameRequest& request,
                                  const Settings& settings);
// False (after naming the problem) when the request names the frame twice (--frame with
// --make/--model) or half (--make without --model, or the other way round): a usage error.
bool CheckFrameRequest(const CliContext& ctx, const FrameRequest& request);

// The first of `outputs` that is one of `sources` (the same file, by path or by link), or empty.
// A run that would write it replaces a photo of its own with something else.
QString OutputReplacingSource(const QStringList& sources, const QStringList& outputs);

// The refusal of such a run, naming the file, for a command line that cannot ask.
QString ReplaceOriginalsRefusal(const QString& command, const QString& output);

// Names each photo the run wrote (or would write) under a numbered name, on stderr:
// "velmora-cli: note: SOURCE: written as OUTPUT; WANTED is the output of OTHER".
void ReportRenamed(const CliContext& ctx, const std::vector<RenamedOutput>& renamed,
                   const QString& written_word);

// A progress bar on stderr, drawn only when stderr is a terminal and --quiet is off.
class ProgressBar {
 public:
  explicit ProgressBar(const CliContext& ctx);
  void Show(int done, int total, int remaining_seconds);
  void Finish();

 private:
  const CliContext& ctx_;
  bool enabled_ = false;
  bool drawn_ = false;
};

}  // namespace velmora::cli
