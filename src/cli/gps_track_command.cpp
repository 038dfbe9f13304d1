// gps --track: places the photos of a folder on a GPX track by their shooting time and writes
// the positions as "Save GPS data" does.
#include <QFileInfo>

#include "cli/cli_app.h"
#include "cli/run_options.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "gps/track_placement.h"
#include "imaging/file_write.h"

namespace velmora::cli {

// Options are read in order, so of --overwrite and --skip-existing the later one wins, and a
// repeated value option overwrites the earlier value, except --track.
int GpsTrackCommand(const CliContext& ctx, const QStringList& args) {
  ArgReader a(ctx, QStringLiteral("gps"), args);
  QStringList tracks, paths;
  TrackPlacementOptions options;
  PlacementWrite write;
  bool dry_run = false, subdirs = false, exif_dates_only = false, suffix_given = false;
  QString value;
  while (a.Next()) {
    if (a.Is("--track")) {
      // --track may be given several times; each file is kept, and all of them are loaded together
      // into one track further on.
      if (a.Value(&value)) tracks << value;
    } else if (a.Is("--offset")) {
      if (!a.Value(&value)) break;
      options.offset_seconds = ParseClockOffset(value);
      // A value that ParseClockOffset rejects tests false here and becomes a usage error that
      // quotes the text given.
      if (!options.offset_seconds) {
        a.Fail(
            QStringLiteral("--offset takes +HH:MM or -HH:MM, optionally :SS (\"%1\")").arg(value));
      }
    } else if (a.Is("--max-gap")) {
      if (!a.Value(&value)) break;
      bool ok = false;
      const double minutes = value.toDouble(&ok);
      // The negated test also rejects a NaN. The upper bound is one week, 7 * 24 * 60 = 10080
      // minutes.
      if (!ok || !(minutes >= 0) || minutes > 7 * 24 * 60) {
        a.Fail(QStringLiteral("--max-gap takes minutes, 0 or more (\"%1\")").arg(value));
      } else {
        // Minutes become whole milliseconds, rounded to the nearest: 2.5 minutes gives 150000 ms,
        // and 0.00001 minutes gives 1 ms.
        options.max_gap_ms = static_cast<int64_t>(std::llround(minutes * 60000.0));
      }
    } else if (a.Is("--in-place")) {
      write.in_place = true;
    } else if (a.Is("--suffix")) {
      // suffix_given is set only when a value was actually read, so a bare --suffix at the end
      // does not trip the --in-place clash check.
      if (a.Value(&write.suffix)) suffix_given = true;
    } else if (a.Is("--replace-gps")) {
      options.replace_gps = true;
    } else if (a.Is("--overwrite")) {
      write.replace_copy = true;
    } else if (a.Is("--skip-existing")) {
      write.replace_copy = false;
    } else if (a.Is("--dry-run")) {
      dry_run = true;
    } else if (a.Is("--subdirs")) {
      subdirs = true;
    } else if (a.Is("--no-name-dates")) {
      exif_dates_only = true;
    } else if (a.Is("--set")) {
      // GpsCommand sends the whole argument list here as soon as any track option appears, so a
      // --set among them can only be a usage error.
      a.Fail(
          QStringLiteral("--set writes one position; it does not go with --track and its "
                         "options"));
    } else if (a.current().startsWith(QLatin1String("-")) && a.current().size() > 1) {
      a.Unknown();
    } else {
      paths << a.current();
    }
  }
  if (a.failed()) return kExitUsage;
  // This is reachable because GpsCommand dispatches here on options such as --dry-run or --offset
  // even when no --track was given.
  if (tracks.isEmpty()) {
    ctx.Error(
        QStringLiteral("gps: --offset, --max-gap, --replace-gps and --dry-run go with "
                       "--track FILE.gpx"));
    return kExitUsage;
  }
  if (write.in_place && suffix_given) {
    ctx.Error(QStringLiteral("gps: --in-place and --suffix exclude each other"));
    return kExitUsage;
  }
  if (paths.isEmpty()) {
    ctx.Error(QStringLiteral("gps: no photos given"));
    return kExitUsage;
  }

  // The settings give the JPEG quality of copies and the shooting-date rule; without an
  // installation, the defaults a new one has.
  const bool installed = InstallationComplete(ctx.folders);
  // Only a real write to copies needs the installed settings. A dry run or an in-place write goes
  // on with defaults when there is no installation.
  if (!write.in_place && !dry_run && !installed) {
    ctx.RequireInstallation();
    return kExitUsage;
  }
  if (installed) {
    const Settings settings = LoadSettings(IniFile(ctx.folders.SettingsFile()), QString());
    write.jpeg_quality = settings.jpeg_quality;
    // A settings file that turns name dates off has the same effect as --no-name-dates. Neither
    // one can turn them back on.
    if (!settings.name_dates) exif_dates_only = true;
  }
  options.date_sources = exif_dates_only ? DateSources::kExifOnly : DateSources::kExifXmpName;

  QString error;
  // An empty track means loading failed, and error carries the reason printed after "gps: ".
  const Track track = Track::Load(tracks, &error);
  if (track.empty()) {
    ctx.Error(QStringLiteral("gps: ") + error);
    return kExitUsage;
  }
  int status = kExitOk;
  const QStringList photos = CollectPhotos(ctx, paths, subdirs, &status);
  // Only a usage status ends the command here. A lesser status from collecting the photos is kept
  // and returned at the end when nothing else failed.
  if (status == kExitUsage) return status;

  // Failed photos print no result line, because they are reported through ctx.Fail instead. Each
  // line is photo, time and position, separated by tabs.
  auto line = [&](const PhotoPlacement& p) {
    if (ctx.quiet || p.outcome == PhotoPlacement::Outcome::kFailed) return;
    *ctx.out << p.photo << '\t' << PlacementTimeText(p) << '\t' << PlacementPositionText(p) << '\n';
  };
  SummaryWords words;
  BatchSummary summary;
  if (dry_run) {
    words.written = QStringLiteral("would be placed");
    // The dry run only computes placements, in parallel over ctx.jobs threads, and writes nothing.
    const std::vector<PhotoPlacement> placements = ReadEach<PhotoPlacement>(
        photos, ctx.jobs, [&](const QString& p) { return PlacePhoto(p, track, options); });
    for (PhotoPlacement p : placements) {
      if (p.outcome == PhotoPlacement::Outcome::kFailed) {
        ctx.Fail(p.photo, Failure::Of(p.photo, p.error).reason);
        summary.failures.push_back(Failure::Of(p.photo, p.error));
        continue;
      }
      // This mirrors the real run. A placed photo bound for a copy whose target already exists,
      // without --overwrite, is counted and shown as skipped rather than as placed.
      if (p.placed() && !write.in_place && !write.replace_copy &&
          PathTaken(PlacementTarget(p.photo, write))) {
        ++summary.skipped[SkipReason::kExisting];
        if (!ctx.quiet) {
          *ctx.out << p.photo << '\t' << PlacementTimeText(p) << '\t' << words.skipped << ": "
                   << words.existing << '\n';
        }
        continue;
      }
      line(p);
      if (p.placed()) {
        ++summary.written;
      } else {
        // A photo that is neither failed nor placed is counted under the skip reason that
        // PlacementSkip maps from its outcome.
        ++summary.skipped[PlacementSkip(p.outcome)];
      }
    }
  } else {
    words.written = QStringLiteral("placed");
    // The client keeps one placement per photo, and the progress callback below reads them back by
    // the batch index p.index.
    TrackPlacementClient client(photos, track, options, write);
    BatchRun run(ctx.jobs);
    ProgressBar bar(ctx);
    BatchCallbacks callbacks;
    callbacks.progress = [&](const BatchProgress& p) {
      bar.Show(p.done, p.count, p.remaining_seconds);
      const PhotoPlacement& placement = client.placements()[p.index];
      if (p.outcome == BatchResult::Outcome::kSkipped && p.skip == SkipReason::kExisting) {
        if (!ctx.quiet) {
          *ctx.out << placement.photo << '\t' << PlacementTimeText(placement) << '\t'
                   << words.skipped << ": " << words.existing << '\n';
        }
      } else if (p.outcome != BatchResult::Outcome::kFailed) {
        line(placement);
      }
    };
    callbacks.failed = [&](const Failure& failure, const QString&) {
      ctx.Fail(failure.path, failure.reason);
    };
    callbacks.warning = [&](const QString& message) {
      if (!ctx.quiet) ctx.Error(QStringLiteral("warning: ") + message);
    };
    summary = run.Run(static_cast<int>(photos.size()), client, callbacks);
    bar.Finish();
  }
  *ctx.out << summary.Line(words) << '\n';
  // Any failed photo gives the some-failed exit. Otherwise the status from CollectPhotos is
  // returned.
  return summary.Failed() > 0 ? kExitSomeFailed : status;
}

}  // namespace velmora::cli
