// info, rotate, set-date, update-thumbnail, strip-exif and gps: the explorer's photo commands.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "cli/cli_app.h"
#include "core/dates.h"
#include "core/ini_file.h"
#include "core/language_texts.h"
#include "core/settings.h"
#include "explorer/photo_info.h"
#include "explorer/photo_list.h"
#include "explorer/photo_operations.h"
#include "gps/gps_data.h"
#include "imaging/defaults.h"
#include "imaging/metadata.h"

namespace velmora::cli {
namespace {

// The texts of the language the settings name (English without an installation).
LanguageTexts CliTexts(const CliContext& ctx) {
  QString language = QStringLiteral("English");
  if (InstallationComplete(ctx.folders)) {
    language = LoadSettings(IniFile(ctx.folders.SettingsFile()), QString()).language;
  }
  QString file = LanguageFileName(ctx.folders.language_folder, language);
  // If the file for the configured language is missing, the English file is used instead.
  if (!QFileInfo::exists(file))
    file = LanguageFileName(ctx.folders.language_folder, QStringLiteral("English"));
  return LanguageTexts::Load(file);
}

// The reason of an error that may begin with the file's own name, without that name: the
// command line names the file itself ("velmora-cli: FILE: reason").
QString ReasonFor(const QString& file, const QString& error) {
  // For file "a.jpg" and error "a.jpg: cannot read", the result is "cannot read". An error without
  // that prefix is returned unchanged.
  return error.startsWith(file + QStringLiteral(": ")) ? error.mid(file.size() + 2) : error;
}

// Runs `op` on every file; reports failures; 0 when all went well, 1 otherwise.
int ForEachFile(const CliContext& ctx, const QStringList& files,
                const std::function<OperationResult(const QString&)>& op) {
  // An empty list gives the usage exit, not kExitOk.
  if (files.isEmpty()) {
    ctx.Error(QStringLiteral("no files given"));
    return kExitUsage;
  }
  int status = kExitOk;
  for (const QString& f : files) {
    OperationResult r = op(f);
    if (!r.ok) {
      ctx.Fail(f, ReasonFor(f, r.error));
      status = kExitSomeFailed;
    } else if (r.trimmed && !ctx.quiet) {
      const QString what = TrimmedEdgesText(r.trimmed_pixels);
      *ctx.err << "velmora-cli: " << f << ": "
               << (what.isEmpty() ? QStringLiteral("partial edge blocks were trimmed") : what)
               << "\n";
    }
  }
  return status;
}

QString SummaryDate(DayNumber d) { return ExifDateTimeText(d); }

// The settings file's date rule; without an installation the default a new one has (on).
DateSources SettingsDateSources(const CliContext& ctx) {
  // Without an installation, name dates are on.
  if (!InstallationComplete(ctx.folders)) return DateSources::kExifXmpName;
  return LoadSettings(IniFile(ctx.folders.SettingsFile()), QString()).name_dates
             ? DateSources::kExifXmpName
             : DateSources::kExifOnly;
}

// set-date --from-name [--dry-run] PATH...: writes the date that a photo's XMP or file name
// holds into its camera data, for photos whose camera data has no date. A photo with one keeps
// it, whatever its name says.
int SetDateFromNameCommand(const CliContext& ctx, const QStringList& args) {
  // Only flag options exist here, so every argument that does not start with "--" is a path.
  bool dry_run = false, subdirs = false;
  QStringList paths;
  for (const QString& a : args) {
    if (a == QLatin1String("--dry-run"))
      dry_run = true;
    else if (a == QLatin1String("--subdirs"))
      subdirs = true;
    else if (a.startsWith(QLatin1String("--"))) {
      ctx.Error(QStringLiteral("set-date: unknown option %1").arg(a));
      return kExitUsage;
    } else
      paths << a;
  }
  int status = kExitOk;
  const QStringList photos = CollectPhotos(ctx, paths, subdirs, &status);
  if (status == kExitUsage) return status;
  int written = 0, skipped = 0, failed = 0;
  for (const QString& p : photos) {
    const MetadataResult meta = ReadMetadata(p);
    if (!meta.ok()) {
      ctx.Fail(p, ReasonFor(p, meta.error));
      ++failed;
      continue;
    }
    const ShootingDate found =
        ChooseShootingDate(meta.metadata, p, FileDateText(p), DateSources::kExifXmpName);
    // A date already in the camera data wins, so the photo is left as it is and counted as
    // skipped.
    if (found.source == DateSource::kExif) {
      *ctx.out << p << ": kept: " << found.text << " (camera data)\n";
      ++skipped;
      continue;
    }
    // Falling back to the file date means neither XMP nor the name held one, and the file date is
    // never written.
    if (found.source == DateSource::kFileDate) {
      *ctx.out << p << ": skipped: no date in its XMP or file name\n";
      ++skipped;
      continue;
    }
    const QString old_text = meta.metadata.date_time_original.isEmpty()
                                 ? QStringLiteral("none")
                                 : meta.metadata.date_time_original;
    // The line shows the old camera date (or "none"), the new date and the key of its source.
    const QString change = QStringLiteral("%1: %2 \u2192 %3 (%4)")
                               .arg(p, old_text, found.text, DateSourceKey(found.source));
    if (dry_run) {
      *ctx.out << change << '\n';
      ++written;
      continue;
    }
    const OperationResult r = SetShootingDate(p, found.text);
    if (!r.ok) {
      ctx.Fail(p, ReasonFor(p, r.error));
      ++failed;
      continue;
    }
    *ctx.out << change << '\n';
    ++written;
  }
  *ctx.out << QStringLiteral("%1 %2, %3 skipped, %4 failed\n")
                  .arg(written)
                  .arg(dry_run ? QStringLiteral("would be written") : QStringLiteral("written"))
                  .arg(skipped)
                  .arg(failed);
  // Any failed photo gives some-failed. Otherwise the status from collecting the photos is
  // returned.
  return failed > 0 ? kExitSomeFailed : status;
}

}  // namespace

int InfoCommand(const CliContext& ctx, const QStringList& args) {
  bool json = false, subdirs = false;
  QStringList paths;
  for (const QString& a : args) {
    if (a == QLatin1String("--json"))
      json = true;
    else if (a == QLatin1String("--subdirs"))
      subdirs = true;
    else if (a.startsWith(QLatin1String("--"))) {
      ctx.Error(QStringLiteral("info: unknown option %1").arg(a));
      return kExitUsage;
    } else
      paths << a;
  }
  int status = kExitOk;
  QStringList photos = CollectPhotos(ctx, paths, subdirs, &status);
  if (status == kExitUsage) return status;
  const LanguageTexts texts = CliTexts(ctx);
  const DateSources sources = SettingsDateSources(ctx);
  QStringList shooting;
  QJsonArray array;
  for (const QString& p : photos) {
    // A file whose facts cannot be read is reported and left out of both the output and the
    // summary.
    PhotoFacts f = ReadPhotoFacts(p, sources);
    if (!f.error.isEmpty()) {
      ctx.Fail(p, ReasonFor(p, f.error));
      status = kExitSomeFailed;
      continue;
    }
    shooting << f.shooting_date;
    if (json) {
      // The JSON output reads the metadata a second time for the coordinates.
      const PhotoMetadata m = ReadMetadata(p).metadata;
      GpsPosition pos = PositionOf(m);
      array.append(QJsonObject{{"file", p},
                               {"make", f.make},
                               {"model", f.model},
                               {"size_bytes", f.size},
                               {"width", f.pixels.width()},
                               {"height", f.pixels.height()},
                               {"gps", f.has_gps},
                               {"latitude", static_cast<double>(pos.latitude)},
                               {"longitude", static_cast<double>(pos.longitude)},
                               {"date_time_original", f.date_time_original},
                               {"shooting_date", f.shooting_date},
                               {"date_source", DateSourceKey(f.date_source)},
                               {"file_date", f.file_date}});
    } else {
      for (const QString& line : InfoLines(texts, f)) *ctx.out << line.trimmed() << '\n';
      *ctx.out << '\n';
    }
  }
  // The summary is of the photos read: a file that is none is not counted.
  const int count = static_cast<int>(shooting.size());
  ShootingSummary summary = ComputeSummary(shooting, ToDayNumber(QDateTime::currentDateTime()));
  if (json) {
    QJsonObject root{{"photos", array}};
    // First and last shoot and the day span appear only for two or more photos, in JSON and in
    // text alike.
    if (count >= 2) {
      root.insert("summary", QJsonObject{{"count", count},
                                         {"first_shoot", SummaryDate(summary.first_shoot)},
                                         {"last_shoot", SummaryDate(summary.last_shoot)},
                                         {"days_span", summary.day_span}});
    }
    *ctx.out << QJsonDocument(root).toJson(QJsonDocument::Indented);
  } else if (count >= 2) {
    for (const QString& line : SummaryLines(texts, count, summary, QLocale())) {
      *ctx.out << line.trimmed() << '\n';
    }
  }
  return status;
}

int RotateCommandCli(const CliContext& ctx, const QStringList& args) {
  if (args.isEmpty()) {
    ctx.Error(QStringLiteral("rotate: give cw, ccw or 180"));
    return kExitUsage;
  }
  RotateCommand command;
  if (args[0] == QLatin1String("cw"))
    command = RotateCommand::k90CW;
  else if (args[0] == QLatin1String("ccw"))
    command = RotateCommand::k90CCW;
  else if (args[0] == QLatin1String("180"))
    command = RotateCommand::k180CW;
  else {
    ctx.Error(QStringLiteral("rotate: '%1' is not cw, ccw or 180").arg(args[0]));
    return kExitUsage;
  }
  bool lossless = true;
  QStringList files;
  // Options are looked for only after the direction. Any argument other than --no-lossless is
  // taken as a file, including unknown options.
  for (const QString& a : args.mid(1)) {
    if (a == QLatin1String("--no-lossless"))
      lossless = false;
    else
      files << a;
  }
  return ForEachFile(ctx, files,
                     [&](const QString& f) { return RotatePhoto(f, command, lossless); });
}

int SetDateCommand(const CliContext& ctx, const QStringList& args) {
  // --from-name anywhere in the arguments switches to that mode, and it is removed before the rest
  // is parsed.
  if (args.contains(QStringLiteral("--from-name"))) {
    QStringList rest = args;
    rest.removeAll(QStringLiteral("--from-name"));
    return SetDateFromNameCommand(ctx, rest);
  }
  // The length check requires the full 19-character form, so a date that ParseExifDateTime accepts
  // in a shorter form is still refused.
  if (args.isEmpty() || !ParseExifDateTime(args[0]) || args[0].size() != 19) {
    ctx.Error(QStringLiteral("set-date: give the date as \"yyyy:mm:dd hh:mm:ss\""));
    return kExitUsage;
  }
  return ForEachFile(ctx, args.mid(1),
                     [&](const QString& f) { return SetShootingDate(f, args[0]); });
}

int UpdateThumbnailCommand(const CliContext& ctx, const QStringList& args) {
  return ForEachFile(ctx, args, UpdateThumbnail);
}

int StripExifCommand(const CliContext& ctx, const QStringList& args) {
  return ForEachFile(ctx, args, RemoveExifData);
}

int GpsCommand(const CliContext& ctx, const QStringList& args) {
  // Any track option sends the whole argument list to GpsTrackCommand. --in-place, --suffix,
  // --overwrite and --skip-existing are shared and do not decide the mode.
  for (const char* track_option : {"--track", "--offset", "--max-gap", "--replace-gps", "--dry-run",
                                   "--subdirs", "--no-name-dates"}) {
    if (args.contains(QLatin1String(track_option))) return GpsTrackCommand(ctx, args);
  }
  QString set, suffix = QStringLiteral("_GPS");
  bool in_place = false, suffix_given = false, overwrite = false;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // A value option with nothing after it is not taken here, so it falls through to the
    // unknown-option error below.
    if ((a == QLatin1String("--set") || a == QLatin1String("--suffix")) && i + 1 < args.size()) {
      (a == QLatin1String("--set") ? set : suffix) = args[++i];
      suffix_given |= a == QLatin1String("--suffix");
    } else if (a == QLatin1String("--in-place")) {
      in_place = true;
    } else if (a == QLatin1String("--overwrite")) {
      overwrite = true;
    } else if (a == QLatin1String("--skip-existing")) {
      overwrite = false;
    } else if (a.startsWith(QLatin1String("--"))) {
      ctx.Error(QStringLiteral("gps: unknown option or missing value: %1").arg(a));
      return kExitUsage;
    } else {
      files << a;
    }
  }
  // --in-place and --suffix exclude each other, and either one needs --set. Without --set, the
  // files are only read.
  if (files.isEmpty() || (in_place && suffix_given) ||
      ((in_place || suffix_given) && set.isEmpty())) {
    ctx.Error(
        QStringLiteral("usage: gps FILE... | gps --set LAT,LON [--in-place | --suffix TEXT "
                       "[--overwrite]] FILE..."));
    return kExitUsage;
  }
  // Read mode prints each file's latitude and longitude in tab-separated columns.
  if (set.isEmpty()) {
    int status = kExitOk;
    for (const QString& f : files) {
      MetadataResult m = ReadMetadata(f);
      if (!m.ok()) {
        ctx.Fail(f, ReasonFor(f, m.error));
        status = kExitSomeFailed;
        continue;
      }
      GpsPosition p = PositionOf(m.metadata);
      *ctx.out << f << '\t' << DegreesText(p.latitude) << '\t' << DegreesText(p.longitude) << '\n';
    }
    return status;
  }
  QStringList parts = set.split(QLatin1Char(','));
  float lat = 0, lon = 0;
  // "10.5,20.25" passes. A third part, a text that is not a number, or a latitude beyond ±90 or
  // longitude beyond ±180 is refused.
  if (parts.size() != 2 || !ParseDegrees(parts[0], &lat) || !ParseDegrees(parts[1], &lon) ||
      std::abs(lat) > 90 || std::abs(lon) > 180) {
    ctx.Error(QStringLiteral("gps: '%1' is not LAT,LON in decimal degrees").arg(set));
    return kExitUsage;
  }
  // An in-place write uses the default quality and needs no installation. A copy takes the quality
  // from the settings.
  int quality = kDefaultJpegQuality;
  if (!in_place) {
    if (!ctx.RequireInstallation()) return kExitUsage;
    quality = LoadSettings(IniFile(ctx.folders.SettingsFile()), QString()).jpeg_quality;
  }
  int status = kExitOk;
  for (const QString& f : files) {
    SaveGpsRequest request{f, parts[0], parts[1], in_place, suffix, quality};
    // The command itself is the user's confirmation of an in-place write; an existing copy is
    // replaced only with --overwrite.
    SaveGpsResult r = SaveGPSData(request, [&](GpsQuestion question, const QString&) {
      return question == GpsQuestion::kWriteSource || overwrite;
    });
    if (!r.ok) {
      ctx.Fail(f, ReasonFor(f, r.error));
      status = kExitSomeFailed;
    } else if (r.existed) {
      ctx.Fail(f, QStringLiteral("skipped: %1 exists (--overwrite replaces it)").arg(r.target));
    } else if (!ctx.quiet && !in_place) {
      *ctx.out << r.target << '\n';
    }
    // Fields that could not be kept are reported as a warning against the target, even after a
    // successful write.
    if (!r.lost_fields.isEmpty())
      ctx.Fail(r.target, QStringLiteral("warning: %1").arg(r.lost_fields));
  }
  return status;
}

}  // namespace velmora::cli
