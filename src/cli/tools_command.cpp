// velmora-cli tools: the tools run over the photos given, as the Tools tab runs it.
#include <QDir>
#include <QFileInfo>

#include "cli/cli_app.h"
#include "cli/run_options.h"
#include "core/ini_file.h"
#include "core/language_texts.h"
#include "labeler/label_text.h"
#include "tools/tools_run.h"
#include "tools/tools_view.h"

namespace velmora::cli {
namespace {

// crop-landscape maps to kLandscapeToPortrait and crop-portrait to kPortraitToLandscape; any other
// word gives empty and the caller names the choices.
std::optional<CropOption> ParseCrop(const QString& v) {
  if (v == QLatin1String("none")) return CropOption::kNone;
  if (v == QLatin1String("split-landscape")) return CropOption::kSplitLandscape;
  if (v == QLatin1String("split-portrait")) return CropOption::kSplitPortrait;
  if (v == QLatin1String("crop-landscape")) return CropOption::kLandscapeToPortrait;
  if (v == QLatin1String("crop-portrait")) return CropOption::kPortraitToLandscape;
  return std::nullopt;
}

std::optional<CropShape> ParseShape(const QString& v) {
  if (v == QLatin1String("original")) return CropShape::kAsOriginal;
  if (v == QLatin1String("4:3")) return CropShape::kNormal4x3;
  if (v == QLatin1String("16:9")) return CropShape::kWidescreen;
  return std::nullopt;
}

// none | long:N | short:N | percent:N | frame, with the number checked as the tab checks its edits.
std::optional<QString> ParseResize(const QString& v, ToolOptions& options) {
  // Unlike the other parsers, a value here is the problem text and empty means accepted.
  if (v == QLatin1String("none")) {
    options.resize = ResizeOption::kNone;
    return std::nullopt;
  }
  if (v == QLatin1String("frame")) {
    options.resize = ResizeOption::kMatchFrame;
    return std::nullopt;
  }
  // Splits at the first ':': "long:1200" gives kind "long" and number "1200"; "long" alone gives
  // an empty number, left for ReadResizeEdits to judge.
  const QString kind = v.section(QLatin1Char(':'), 0, 0), number = v.section(QLatin1Char(':'), 1);
  // The two edits the chosen kind does not use keep these fixed texts, so ReadResizeEdits always
  // sees three filled edits.
  ResizeEditTexts edits{QStringLiteral("800"), QStringLiteral("600"), QStringLiteral("50")};
  if (kind == QLatin1String("long")) {
    options.resize = ResizeOption::kLongest;
    edits.longest_side = number;
  } else if (kind == QLatin1String("short")) {
    options.resize = ResizeOption::kShortest;
    edits.shortest_side = number;
  } else if (kind == QLatin1String("percent")) {
    options.resize = ResizeOption::kPercentage;
    edits.percentage = number;
  } else {
    return QStringLiteral("--resize takes none, long:N, short:N, percent:N or frame");
  }
  return ReadResizeEdits(edits, options);
}

// Text only for photos that write nothing; any other outcome gives empty.
QString OutcomeText(const ToolsPhotoPlan& p) {
  switch (p.outcome) {
    case ToolsPhotoOutcome::kSkippedExisting:
      return QStringLiteral("skipped: an output exists");
    case ToolsPhotoOutcome::kNoOutput:
      return QStringLiteral("skipped: not of the crop's orientation");
    case ToolsPhotoOutcome::kStopped:
      return QStringLiteral("skipped: stopped");
    case ToolsPhotoOutcome::kFailed:
      return QStringLiteral("fails: %1").arg(p.reason);
    default:
      return {};
  }
}

}  // namespace

// All arguments are read before anything is done: the stored settings give the defaults, the flags
// override them, then the frame is resolved, photos are collected, filtered and sorted, an
// optional planning pass refuses overwriting sources, and the run writes and reports. Any usage
// problem returns kExitUsage before a file is written.
int ToolsCommand(const CliContext& ctx, const QStringList& args) {
  if (!ctx.RequireInstallation()) return kExitUsage;
  const Settings settings =
      LoadSettings(IniFile(ctx.folders.SettingsFile()), ctx.folders.my_documents_folder);
  ToolsRunSettings run;
  run.options.resample = settings.resample;
  run.jpeg_quality = settings.jpeg_quality;
  run.keep_exif = settings.keep_exif;
  run.anchor = settings.crop_anchor;
  // Kept as an index here; the pattern is derived from it only after parsing.
  int date_format = settings.date_format;
  run.date_sources = settings.name_dates ? DateSources::kExifXmpName : DateSources::kExifOnly;
  FrameRequest frame_request;
  QString out_dir, only_orientation, sort = QStringLiteral("name");
  RunSwitches switches;
  QStringList paths;

  ArgReader a(ctx, QStringLiteral("tools"), args);
  QString v;
  // Options taking a value are tested before the shared switches; an argument not starting with
  // "--" is a path, so a single-dash word other than -o is taken as a path.
  while (a.Next()) {
    if (a.Is("-o") || a.Is("--output"))
      a.Value(&out_dir);
    else if (a.Is("--crop")) {
      // Value has already failed, so Next ends the loop.
      if (!a.Value(&v)) continue;
      if (auto crop = ParseCrop(v))
        run.options.crop = *crop;
      else
        a.Fail(QStringLiteral(
            "--crop takes none, split-landscape, split-portrait, crop-landscape or crop-portrait"));
    } else if (a.Is("--shape")) {
      if (!a.Value(&v)) continue;
      if (auto shape = ParseShape(v))
        run.options.shape = *shape;
      else
        a.Fail(QStringLiteral("--shape takes original, 4:3 or 16:9"));
    } else if (a.Is("--resize")) {
      if (!a.Value(&v)) continue;
      // ParseResize writes into run.options even when it fails, but the failure stops the run
      // before they are used.
      if (auto problem = ParseResize(v, run.options)) a.Fail(*problem);
    } else if (a.Is("--frame"))
      a.Value(&frame_request.frame);
    else if (ReadCropAnchor(a, &run.anchor))
      continue;
    else if (a.Is("--make"))
      a.Value(&frame_request.make);
    else if (a.Is("--model"))
      a.Value(&frame_request.model);
    else if (a.Is("--rename")) {
      // Rename is turned on only when a pattern was actually read.
      if (a.Value(&run.rename.pattern)) run.rename.enabled = true;
    } else if (a.Is("--start")) {
      int start = 0;
      // Stored as text, as the rename settings hold it.
      if (a.IntValue(0, 1'000'000'000, &start)) run.rename.start_number = QString::number(start);
    } else if (a.Is("--date-format"))
      a.IntValue(0, 11, &date_format);
    else if (a.Is("--quality"))
      a.IntValue(0, 100, &run.jpeg_quality);
    else if (a.Is("--no-keep-exif"))
      run.keep_exif = false;
    else if (a.Is("--filter")) {
      if (!a.Value(&v)) continue;
      if (auto f = ParseFilter(v))
        run.options.resample = *f;
      else
        a.Fail(QStringLiteral("--filter takes sharp, quality, speed or draft"));
    } else if (a.Is("--no-suffix"))
      run.suffixes.no_suffixes = true;
    else if (a.Is("--suffix")) {
      if (!a.Value(&v)) continue;
      // Splits at the first '=', so "left=_a=b" sets left to "_a=b"; a name SetByName does not
      // know fails the same as a missing '='.
      const QString name = v.section(QLatin1Char('='), 0, 0);
      if (!v.contains(QLatin1Char('=')) ||
          !run.suffixes.SetByName(name, v.section(QLatin1Char('='), 1))) {
        a.Fail(
            QStringLiteral("--suffix takes NAME=TEXT with NAME one of left right top bottom l2p "
                           "p2l long short resize match"));
      }
    } else if (a.Is("--only-orientation")) {
      // A rejected value stays stored, but the failure ends the run before it is used.
      if (a.Value(&only_orientation) && only_orientation != QLatin1String("landscape") &&
          only_orientation != QLatin1String("portrait")) {
        a.Fail(QStringLiteral("--only-orientation takes landscape or portrait"));
      }
    } else if (a.Is("--sort")) {
      if (a.Value(&sort) && !QStringList{"name", "date", "size", "pixels"}.contains(sort)) {
        a.Fail(QStringLiteral("--sort takes name, date, size or pixels"));
      }
    } else if (switches.Read(a))
      continue;
    else if (a.current().startsWith(QLatin1String("--")))
      a.Unknown();
    else
      paths << a.current();
  }
  // Nothing runs after any usage failure.
  if (a.failed()) return kExitUsage;
  // Checked even when no frame is needed, so naming the frame twice or half is always a usage
  // error.
  if (!CheckFrameRequest(ctx, frame_request)) return kExitUsage;
  run.dry_run = switches.dry_run;
  // --no-name-dates overrides the stored name_dates setting.
  if (switches.exif_dates_only) run.date_sources = DateSources::kExifOnly;
  if (out_dir.isEmpty()) {
    ctx.Error(QStringLiteral("tools: give the output folder with -o DIR"));
    return kExitUsage;
  }
  // The frame is resolved only when resizing to it or cropping; otherwise --frame, --make and
  // --model are checked but unused.
  if (run.options.resize == ResizeOption::kMatchFrame || run.options.crop != CropOption::kNone) {
    std::optional<QSize> frame = ResolveFrame(ctx, frame_request, settings);
    if (!frame) return kExitUsage;
    run.frame_size = *frame;
  }
  int status = kExitOk;
  // CollectPhotos may set another non-OK status; that status is kept and at the end turns an
  // otherwise clean run into kExitSomeFailed.
  QStringList photos = CollectPhotos(ctx, paths, switches.subdirs, &status);
  if (status == kExitUsage) return status;
  // A dry run creates no folder.
  if (!run.dry_run && !QDir().mkpath(out_dir)) {
    ctx.Error(QStringLiteral("tools: cannot create the output folder %1").arg(out_dir));
    return kExitUsage;
  }

  // The tools view: filtered by orientation and sorted; that order numbers the renamed files.
  std::vector<ToolsViewEntry> entries = ReadEach<ToolsViewEntry>(
      photos, ctx.jobs, [&](const QString& p) { return ReadToolsViewEntry(p, run.date_sources); });
  // No --only-orientation means all photos.
  entries = FilterByOrientation(entries, only_orientation.isEmpty() ? OrientationFilter::kAll
                                         : only_orientation == QLatin1String("landscape")
                                             ? OrientationFilter::kLandscapeOnly
                                             : OrientationFilter::kPortraitOnly);
  // Any sort other than date, size or pixels is name; the loop has already rejected other words.
  SortToolsView(entries, sort == QLatin1String("date")     ? ToolsSortKey::kDate
                         : sort == QLatin1String("size")   ? ToolsSortKey::kFileSize
                         : sort == QLatin1String("pixels") ? ToolsSortKey::kPixelSize
                                                           : ToolsSortKey::kName);
  QStringList run_list;
  for (const ToolsViewEntry& e : entries) run_list << e.path;

  run.save_folder = QDir::cleanPath(out_dir);
  run.date_pattern = DateFormatPattern(date_format);
  run.locale = QLocale::system();
  run.jobs = ctx.jobs;
  LanguageTexts texts;  // the questions are answered by the flags, their texts are not shown
  FixedAnswers answers(run.save_folder, switches.overwrite);
  std::atomic<bool> keep_running{true};
  // Planning runs a dry copy of the settings with its own answers and stop flag, so the real run's
  // state is untouched; only photos still pending contribute outputs, and these are checked
  // against every collected photo.
  if (switches.overwrite && !switches.replace_originals) {
    // The command line cannot ask the window's question about replacing a photo being read.
    ToolsRunSettings plan_settings = run;
    plan_settings.dry_run = true;
    FixedAnswers plan_answers(run.save_folder, switches.overwrite);
    std::atomic<bool> plan_running{true};
    ToolsRun planner(plan_settings, texts, plan_answers, plan_running);
    QStringList outputs;
    for (const ToolsPhotoPlan& p : planner.Run(run_list, {}).photos) {
      if (p.outcome != ToolsPhotoOutcome::kPending) continue;
      for (const ToolsOutput& o : p.outputs) outputs << o.path;
    }
    if (const QString hit = OutputReplacingSource(photos, outputs); !hit.isEmpty()) {
      ctx.Error(ReplaceOriginalsRefusal(QStringLiteral("tools"), hit));
      return kExitUsage;
    }
  }
  ToolsRun tools(run, texts, answers, keep_running);
  ProgressBar bar(ctx);
  ToolsRunCallbacks callbacks;
  // The callbacks capture the bar and context by reference; both outlive tools.Run, which returns
  // before they leave scope.
  callbacks.progress = [&](const ToolsRunProgress& p) {
    bar.Show(p.done, p.count, p.remaining_seconds);
  };
  callbacks.warning = [&](const QString& message) {
    // Finishing the bar first puts the message on its own line instead of after the bar.
    bar.Finish();
    ctx.Error(QStringLiteral("warning: ") + message);
  };
  callbacks.failed = [&](const QString&, const QString& reason) {
    bar.Finish();
    ctx.Error(reason);
  };
  // A dry run gets empty callbacks: no bar and no warnings or failures are printed while it plans.
  ToolsRunReport report = tools.Run(run_list, run.dry_run ? ToolsRunCallbacks{} : callbacks);
  bar.Finish();

  for (const ToolsPhotoPlan& p : report.photos) {
    // In a dry run a pending photo counts as one that would be written.
    const bool writes = run.dry_run ? p.outcome == ToolsPhotoOutcome::kPending ||
                                          p.outcome == ToolsPhotoOutcome::kWritten
                                    : p.outcome == ToolsPhotoOutcome::kWritten;
    if (run.dry_run) {
      if (!writes) {
        *ctx.out << p.source << '\t' << OutcomeText(p) << '\n';
        continue;
      }
      for (const ToolsOutput& o : p.outputs) {
        *ctx.out << p.source << '\t' << o.path << '\t';
        if (o.size.isValid()) {
          *ctx.out << o.size.width() << 'x' << o.size.height();
        } else {
          *ctx.out << "unknown size";  // a copy whose header no reader understands
        }
        // Plain copies have no crop rectangle to show.
        if (!p.plain_copy) {
          *ctx.out << "\tcrop " << o.rect.x() << ',' << o.rect.y() << ' ' << o.rect.width() << 'x'
                   << o.rect.height();
        }
        *ctx.out << '\n';
      }
    } else if (writes && !ctx.quiet) {
      // --quiet hides the written paths but not the summary line below.
      for (const ToolsOutput& o : p.outputs) *ctx.out << o.path << '\n';
    }
  }
  const QString written_word =
      run.dry_run ? QStringLiteral("would be written") : QStringLiteral("written");
  ReportRenamed(ctx, report.renamed, written_word);
  *ctx.out << report.Line(written_word) << '\n';
  // Any failed photo or a non-OK collection status gives kExitSomeFailed.
  return report.Failed() > 0 || status != kExitOk ? kExitSomeFailed : kExitOk;
}

}  // namespace velmora::cli
