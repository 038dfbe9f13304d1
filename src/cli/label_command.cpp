// velmora-cli label: the labeling run, placed as the labeler preview places the label for the
// first photo of the chosen orientation.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "cli/cli_app.h"
#include "cli/run_options.h"
#include "core/ini_file.h"
#include "explorer/photo_info.h"
#include "explorer/photo_list.h"
#include "imaging/codec.h"
#include "labeler/label_text.h"
#include "labeler/labeling_run.h"
#include "labeler/preview_placement.h"

namespace velmora::cli {
namespace {

// Gives the second field of a dry-run line: the output path for a photo to be written, otherwise a
// "skipped:" or "fails:" text.
QString StepText(const PlannedPhoto& p) {
  switch (p.step) {
    case PlannedStep::kWrite:
      return p.output;
    case PlannedStep::kExisting:
      return QStringLiteral("skipped: %1 exists").arg(p.output);
    case PlannedStep::kOtherOrientation:
      return QStringLiteral("skipped: not of the chosen orientation");
    case PlannedStep::kNotChosen:
      return QStringLiteral("skipped: not the chosen photo");
    case PlannedStep::kUnreadable:
    case PlannedStep::kBadName:
      // An unreadable photo and one with a bad name share the text, which carries the step's own
      // reason.
      return QStringLiteral("fails: %1").arg(p.reason);
  }
  // Reached only for a step value outside the listed cases, and it gives an empty field.
  return {};
}

// The label text as one field of a tab-separated line: a tab or line break typed into the pre-
// or post-text becomes a blank.
QString OneField(QString text) {
  // Other_Control covers tab, line feed and carriage return, so "Holiday\tTrip" becomes "Holiday
  // Trip" and the output line keeps its column count.
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  }
  return text;
}

}  // namespace

// The settings are required because they supply the defaults of every option below, from the font
// to the JPEG quality.
int LabelCommand(const CliContext& ctx, const QStringList& args) {
  if (!ctx.RequireInstallation()) return kExitUsage;
  const Settings settings =
      LoadSettings(IniFile(ctx.folders.SettingsFile()), ctx.folders.my_documents_folder);
  LabelStyle style;
  style.font_name = settings.font_name;
  style.font_size = settings.font_size;
  style.date_format = settings.date_format;
  // Pre- and post-text from the settings are not used. Only --pre and --post put text around the
  // date.
  style.pre_text.clear();
  style.post_text.clear();
  LabelAlignment alignment;
  FrameRequest frame_request;
  // The output name gets "_Framed" unless --suffix replaces it or --no-suffix empties it.
  QString out_dir, orientation, only, suffix = QStringLiteral("_Framed");
  QString valign = QStringLiteral("bottom");
  RunSwitches switches;
  bool auto_enlarge = settings.auto_enlarge, force_dutch = settings.force_dutch;
  DateSources date_sources =
      settings.name_dates ? DateSources::kExifXmpName : DateSources::kExifOnly;
  int quality = settings.jpeg_quality;
  CropAnchor anchor = settings.crop_anchor;
  style.auto_colors = settings.auto_colors;
  ResampleChoice filter = settings.resample;
  QStringList paths;

  ArgReader a(ctx, QStringLiteral("label"), args);
  QString v;
  while (a.Next()) {
    // Each branch consumes its option. ReadCropAnchor and switches.Read return true only when they
    // recognised the current argument, and continue then skips the remaining tests.
    if (a.Is("-o") || a.Is("--output"))
      a.Value(&out_dir);
    else if (a.Is("--frame"))
      a.Value(&frame_request.frame);
    else if (ReadCropAnchor(a, &anchor))
      continue;
    else if (a.Is("--auto-color"))
      style.auto_colors = true;
    else if (a.Is("--make"))
      a.Value(&frame_request.make);
    else if (a.Is("--model"))
      a.Value(&frame_request.model);
    else if (a.Is("--orientation")) {
      if (a.Value(&orientation) && orientation != QLatin1String("landscape") &&
          orientation != QLatin1String("portrait")) {
        a.Fail(QStringLiteral("--orientation takes landscape or portrait"));
      }
    } else if (a.Is("--only"))
      a.Value(&only);
    else if (a.Is("--pre"))
      a.Value(&style.pre_text);
    else if (a.Is("--post"))
      a.Value(&style.post_text);
    else if (a.Is("--no-date"))
      style.show_date = false;
    else if (a.Is("--date-format"))
      a.IntValue(0, 11, &style.date_format);
    else if (a.Is("--dutch"))
      force_dutch = true;
    else if (a.Is("--font"))
      a.Value(&style.font_name);
    else if (a.Is("--size"))
      a.IntValue(kMinFontSize, 500, &style.font_size);
    else if (a.Is("--bold"))
      style.bold = true;
    else if (a.Is("--italic"))
      style.italic = true;
    else if (a.Is("--no-outline"))
      style.outline = false;
    else if (a.Is("--shadow"))
      style.shadow = true;
    else if (a.Is("--spread"))
      a.IntValue(0, 1000, &style.spread);
    else if (a.Is("--color") || a.Is("--effect-color")) {
      // Both colour options share this parsing, and the flag chooses which style colour receives
      // the parsed value.
      bool text = a.Is("--color");
      if (!a.Value(&v)) continue;
      auto color = ParseColor(v);
      if (!color)
        a.Fail(QStringLiteral("'%1' is not a colour RRGGBB").arg(v));
      else
        (text ? style.text_color : style.effect_color) = *color;
    } else if (a.Is("--halign")) {
      if (!a.Value(&v)) continue;
      if (v == QLatin1String("left"))
        SetAlignment(alignment, AlignButton::kLeft);
      else if (v == QLatin1String("center"))
        SetAlignment(alignment, AlignButton::kCenter);
      else if (v == QLatin1String("right"))
        SetAlignment(alignment, AlignButton::kRight);
      else
        a.Fail(QStringLiteral("--halign takes left, center or right"));
    } else if (a.Is("--valign")) {
      if (a.Value(&valign) && valign != QLatin1String("top") && valign != QLatin1String("bottom")) {
        a.Fail(QStringLiteral("--valign takes top or bottom"));
      }
    } else if (a.Is("--no-auto-enlarge"))
      auto_enlarge = false;
    else if (a.Is("--quality"))
      a.IntValue(0, 100, &quality);
    else if (a.Is("--filter")) {
      if (!a.Value(&v)) continue;
      auto f = ParseFilter(v);
      if (!f)
        a.Fail(QStringLiteral("--filter takes sharp, quality, speed or draft"));
      else
        filter = *f;
    } else if (a.Is("--suffix"))
      a.Value(&suffix);
    else if (a.Is("--no-suffix"))
      suffix.clear();
    else if (switches.Read(a))
      continue;
    else if (a.current().startsWith(QLatin1String("--")))
      a.Unknown();
    else
      paths << a.current();
  }
  if (a.failed()) return kExitUsage;
  if (!CheckFrameRequest(ctx, frame_request)) return kExitUsage;
  // The switch can only narrow the date sources to camera data, never widen what the settings
  // chose.
  if (switches.exif_dates_only) date_sources = DateSources::kExifOnly;
  // A horizontal button keeps the label's height; the vertical choice is pressed last.
  SetAlignment(alignment,
               valign == QLatin1String("top") ? AlignButton::kTop : AlignButton::kBottom);
  if (out_dir.isEmpty()) {
    ctx.Error(QStringLiteral("label: give the output folder with -o DIR"));
    return kExitUsage;
  }
  // The spread is capped by a bound derived from the font size, whether it came from the settings
  // or from --spread.
  style.spread = std::min(style.spread, SpreadBound(style.font_size));
  std::optional<QSize> frame = ResolveFrame(ctx, frame_request, settings);
  if (!frame) return kExitUsage;
  int status = kExitOk;
  const QStringList photos = CollectPhotos(ctx, paths, switches.subdirs, &status);
  if (status == kExitUsage) return status;
  // A dry run creates no folder, so it can name an output folder that does not exist yet.
  if (!switches.dry_run && !QDir().mkpath(out_dir)) {
    ctx.Error(QStringLiteral("label: cannot create the output folder %1").arg(out_dir));
    return kExitUsage;
  }
  // The requested family is matched against the installed ones before any text is measured.
  style.font_name = ChooseLabelFontFamily(style.font_name, InstalledFontFamilies());

  // The photo list with its shooting days and upright sizes, as the explorer holds them.
  LabelingOptions options;
  struct ListEntry {
    QString shooting;
    QSize size;
  };
  // Dates and sizes are read in parallel. A photo whose size cannot be read gets an invalid QSize,
  // which later keeps it from being the preview photo.
  const std::vector<ListEntry> entries =
      ReadEach<ListEntry>(photos, ctx.jobs, [&](const QString& p) {
        return ListEntry{ShootingDateText(p, date_sources), ReadImageSize(p).value_or(QSize())};
      });
  QStringList shooting;
  std::vector<QSize> sizes;
  for (const ListEntry& e : entries) {
    shooting << e.shooting;
    sizes.push_back(e.size);
  }
  const QLocale locale = QLocale::system();
  // ComputeSummary returns its dates in the same order as shooting, so days.dates[i] belongs to
  // photos[i].
  ShootingSummary days = ComputeSummary(shooting, ToDayNumber(QDateTime::currentDateTime()));
  for (int i = 0; i < photos.size(); ++i) {
    options.photos.push_back({photos[i], days.dates[i], sizes[i]});
  }
  if (!only.isEmpty()) {
    // Both sides are made absolute, so a relative --only path matches the same photo given in
    // another form.
    const QString wanted = QFileInfo(only).absoluteFilePath();
    int index = -1;
    // The loop stops at the first match, which matters when the same photo was collected twice.
    for (int i = 0; i < photos.size() && index < 0; ++i) {
      if (QFileInfo(photos[i]).absoluteFilePath() == wanted) index = i;
    }
    if (index < 0) {
      ctx.Error(QStringLiteral("label: --only %1 is not among the photos given").arg(only));
      return kExitUsage;
    }
    options.current_photo = index;
    options.this_picture_only = true;
  }

  // The photo the preview shows: the chosen one, else the first of the chosen orientation
  // (by default the first photo's own).
  int shown = options.this_picture_only ? options.current_photo : -1;
  // The search skips photos without a readable size. With no --orientation, the first readable
  // photo is chosen, whatever its own orientation.
  for (int i = 0; shown < 0 && i < photos.size(); ++i) {
    if (!sizes[i].isValid()) continue;
    bool landscape = IsLandscape(sizes[i]);
    if (orientation.isEmpty() || landscape == (orientation == QLatin1String("landscape")))
      shown = i;
  }
  LabelingLook& look = options.look;
  look.frame_size = *frame;
  look.style = style;
  look.buttons = ButtonsOf(alignment);
  look.filter = RunResampleFilter(filter);
  look.jpeg_quality = quality;
  look.force_dutch = force_dutch;
  look.locale = locale;
  look.anchor = anchor;
  // shown is -1 when no photo fits. A photo chosen with --only but not readable also falls to the
  // else branch.
  if (shown >= 0 && sizes[shown].isValid()) {
    PreviewPlacementInput in;
    in.photo_size = sizes[shown];
    in.auto_enlarge = auto_enlarge;
    in.frame_size = *frame;
    in.style = style;
    // The label text is composed in preview mode for the shown photo's date, so its measured size
    // decides where the label sits.
    in.label_text =
        ComposeLabelText(style, days.dates[shown], LabelTextMode::kPreview, false, locale);
    in.alignment = alignment;
    PreviewPlacement placed = PlaceLabelAsPreview(in);
    look.fractions = placed.fractions;
    look.orientation = placed.orientation;
    look.frame_area = placed.area;
  } else {
    // No photo of that orientation: nothing will be labeled.
    look.orientation = orientation == QLatin1String("portrait") ? LabelOrientation::kPortrait
                                                                : LabelOrientation::kLandscape;
  }
  options.save_folder = QDir::cleanPath(out_dir);
  options.suffix = suffix;
  options.threads = ctx.jobs;

  // The plan decides per photo whether it is written, skipped or failed, and the dry run below
  // reports it without drawing anything.
  const std::vector<PlannedPhoto> plan = PlanLabelingRun(options, switches.overwrite);
  // With --overwrite but without replace_originals, the run is refused when any planned output
  // path equals one of the source photos.
  if (switches.overwrite && !switches.replace_originals) {
    QStringList outputs;
    for (const PlannedPhoto& p : plan) {
      if (p.step == PlannedStep::kWrite) outputs << p.output;
    }
    if (const QString hit = OutputReplacingSource(photos, outputs); !hit.isEmpty()) {
      ctx.Error(ReplaceOriginalsRefusal(QStringLiteral("label"), hit));
      return kExitUsage;
    }
  }

  BatchSummary summary;
  if (switches.dry_run) {
    for (const PlannedPhoto& p : plan) {
      // Photos excluded by --only are neither printed nor counted.
      if (p.step == PlannedStep::kNotChosen) continue;
      QString line = p.source + QLatin1Char('\t') + StepText(p);
      switch (p.step) {
        case PlannedStep::kWrite:
          ++summary.written;
          if (p.renamed) summary.renamed.push_back(*p.renamed);
          if (anchor == CropAnchor::kAttention) {
            // Where an attention crop cuts is found from the pixels, when the photo is made.
            line += QStringLiteral("\t%1x%2\tcrop attention %1x%2\t")
                        .arg(p.crop.width())
                        .arg(p.crop.height());
          } else {
            // For a crop at x=10, y=0, 3000 wide and 2000 high, the fields appended are
            // "\t3000x2000\tcrop 10,0 3000x2000\t".
            line += QStringLiteral("\t%1x%2\tcrop %3,%4 %5x%6\t")
                        .arg(p.crop.width())
                        .arg(p.crop.height())
                        .arg(p.crop.x())
                        .arg(p.crop.y())
                        .arg(p.crop.width())
                        .arg(p.crop.height());
          }
          // The text the photo would carry, so that a script can check dates and month names.
          line += OneField(ComposeLabelText(look.style, options.photos[p.index].date,
                                            LabelTextMode::kRun, look.force_dutch, look.locale));
          // After the crop, the label text follows as the last field.
          break;
        case PlannedStep::kUnreadable:
        case PlannedStep::kBadName:
          summary.failures.push_back(Failure::Of(p.source, p.reason));
          break;
        case PlannedStep::kExisting:
          ++summary.skipped[SkipReason::kExisting];
          break;
        // Only kOtherOrientation can reach the default here, because kNotChosen was already passed
        // over above.
        default:
          ++summary.skipped[SkipReason::kOtherOrientation];
          break;
      }
      *ctx.out << line << '\n';
    }
  } else {
    // The rule answers the run's overwrite questions from --overwrite alone, so nothing is ever
    // asked interactively.
    OverwriteAllRule decider(switches.overwrite);
    ProgressBar bar(ctx);
    LabelingCallbacks callbacks;
    callbacks.progress = [&](const LabelingProgress& p) {
      // Positions are zero-based, so index 0 with last_index 9 shows as 1 of 10.
      bar.Show(p.index + 1, p.last_index + 1, p.remaining_seconds);
      if (p.outcome == PhotoOutcome::kWritten && !ctx.quiet) {
        // The bar is cleared before each written path is printed and flushed, so bar and path
        // never share a line.
        bar.Finish();
        *ctx.out << p.output_path << '\n';
        ctx.out->flush();
      }
    };
    callbacks.exception = [&](const QString&, const QString& reason) {
      bar.Finish();
      ctx.Error(reason);
    };
    callbacks.warning = [&](const QString& message) {
      bar.Finish();
      ctx.Error(QStringLiteral("warning: ") + message);
    };
    LabelingRun run(options, decider, callbacks);
    LabelingSummary labeled = run.Run();
    bar.Finish();
    // An error of the run as a whole ends the command with a usage exit, and no summary is
    // printed.
    if (!labeled.error.isEmpty()) {
      ctx.Error(labeled.error);
      return kExitUsage;
    }
    summary = labeled;
  }
  const QString written_word =
      switches.dry_run ? QStringLiteral("would be written") : QStringLiteral("written");
  ReportRenamed(ctx, summary.renamed, written_word);
  *ctx.out << summary.Line(written_word) << '\n';
  // Unlike gps, a partial status from collecting the photos also gives the some-failed exit here.
  return summary.Failed() > 0 || status != kExitOk ? kExitSomeFailed : kExitOk;
}

}  // namespace velmora::cli
