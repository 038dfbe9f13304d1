/*
 * Turns a command's arguments into run settings and backs the run with checks and stderr output.
 * ArgReader walks the argument list by index: callers loop on Next, test the current argument with
 * Is, and take values with Value or IntValue, which move the same index forward so a value is
 * never read as an option. The first failure is printed once through the context, and Next then
 * stops the loop; the command checks failed() afterwards. ResolveFrame, OutputReplacingSource,
 * ReportRenamed and ProgressBar serve the command after parsing.
 */
#include "cli/run_options.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "cli/command_table.h"
#include "core/frame_catalogue.h"
#include "core/ini_file.h"
#include "imaging/defaults.h"

namespace velmora::cli {

bool ArgReader::Next() {
  // index_ starts at -1, so the first call reads argument 0; after any failure this returns false,
  // which ends the caller's loop.
  if (failed_ || ++index_ >= args_.size()) return false;
  current_ = args_[index_];
  return true;
}

bool ArgReader::Is(const char* option) {
  const CommandDoc* doc = FindCommand(command_);
  // An option read here but missing from the command's table is an internal error and never
  // matches; with no table entry for the command, nothing is checked.
  if (doc && !FindOption(*doc, QString::fromLatin1(option))) {
    Fail(QStringLiteral("internal error: option %1 is not declared").arg(option));
    return false;
  }
  return current_ == QLatin1String(option);
}

bool ArgReader::Value(QString* value) {
  // The next argument is taken whatever it looks like, so "-o --crop" reads "--crop" as the
  // folder; moving index_ past it keeps the following Next from seeing it again.
  if (index_ + 1 >= args_.size()) {
    Fail(QStringLiteral("%1 needs a value").arg(current_));
    return false;
  }
  *value = args_[++index_];
  return true;
}

bool ArgReader::IntValue(int min, int max, int* value) {
  QString option = current_, text;
  if (!Value(&text)) return false;
  bool ok = false;
  int v = text.toInt(&ok);
  // toInt rejects "", "5.0" and text beyond int; for --quality with 0 to 100, "101" gives
  // "--quality takes a whole number from 0 to 100".
  if (!ok || v < min || v > max) {
    Fail(QStringLiteral("%1 takes a whole number from %2 to %3").arg(option).arg(min).arg(max));
    return false;
  }
  *value = v;
  return true;
}

void ArgReader::Unknown() { Fail(QStringLiteral("unknown option %1").arg(current_)); }

void ArgReader::Fail(const QString& message) {
  // Only the first message is printed; later failures just keep the flag, so one bad argument does
  // not cause a chain of messages.
  if (!failed_) ctx_.Error(command_ + QStringLiteral(": ") + message);
  failed_ = true;
}

bool RunSwitches::Read(ArgReader& a) {
  if (a.Is("--overwrite")) {
    overwrite = true;
  } else if (a.Is("--skip-existing")) {
    // The last of --overwrite and --skip-existing on the line wins.
    overwrite = false;
  } else if (a.Is("--replace-originals")) {
    replace_originals = true;
  } else if (a.Is("--subdirs")) {
    subdirs = true;
  } else if (a.Is("--dry-run")) {
    dry_run = true;
  } else if (a.Is("--no-name-dates")) {
    exif_dates_only = true;
  } else {
    return false;
  }
  return true;
}

bool ReadCropAnchor(ArgReader& a, CropAnchor* anchor) {
  if (!a.Is("--crop-anchor")) return false;
  QString v;
  // True even without a value: the option was recognized and Value has already failed, so the
  // caller must not report it as unknown.
  if (!a.Value(&v)) return true;
  if (const std::optional<CropAnchor> parsed = ParseCropAnchor(v)) {
    *anchor = *parsed;
  } else {
    a.Fail(QStringLiteral("--crop-anchor takes centre or attention"));
  }
  return true;
}

std::optional<QColor> ParseColor(const QString& text) {
  // Built once; anchored, so exactly six hex digits with an optional '#': "#1a2B3c" and "1a2B3c"
  // match, "fff" and "1a2b3c4" do not.
  static const QRegularExpression kHex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
  auto m = kHex.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // The '#' is added back so QColor parses the same text whether or not the user typed it.
  return QColor(QLatin1Char('#') + m.captured(1));
}

std::optional<ResampleChoice> ParseFilter(const QString& text) {
  if (text == QLatin1String("sharp")) return ResampleChoice::kSharp;
  if (text == QLatin1String("quality")) return ResampleChoice::kQuality;
  if (text == QLatin1String("speed")) return ResampleChoice::kSpeed;
  if (text == QLatin1String("draft")) return ResampleChoice::kDraft;
  return std::nullopt;
}

bool CheckFrameRequest(const CliContext& ctx, const FrameRequest& r) {
  if (!r.frame.isEmpty() && (!r.make.isEmpty() || !r.model.isEmpty())) {
    ctx.Error(QStringLiteral("--frame and --make/--model both choose the frame; give one of them"));
    return false;
  }
  if (r.make.isEmpty() != r.model.isEmpty()) {
    ctx.Error(QStringLiteral("--make and --model go together (see velmora-cli frames)"));
    return false;
  }
  return true;
}

std::optional<QSize> ResolveFrame(const CliContext& ctx, const FrameRequest& r,
                                  const Settings& settings) {
  if (!CheckFrameRequest(ctx, r)) return std::nullopt;
  if (!r.frame.isEmpty()) {
    // Splits on lowercase 'x' only: "1920x1080" gives two parts, while "1920X1080" or "1x2x3"
    // fails here.
    QStringList parts = r.frame.split(QLatin1Char('x'));
    if (parts.size() != 2) {
      ctx.Error(QStringLiteral("--frame '%1' is not WIDTHxHEIGHT").arg(r.frame));
      return std::nullopt;
    }
    auto size = FrameSizeFromEdits({parts[0], parts[1]});
    // FrameSizeProblem is asked only after FrameSizeFromEdits returned empty, to name why.
    if (!size) ctx.Error(QStringLiteral("--frame: %1").arg(FrameSizeProblem({parts[0], parts[1]})));
    return size;
  }
  // The catalogue is read only when --frame was not given.
  FrameCatalogue catalogue = LoadFrameCatalogue(IniFile(ctx.folders.CatalogueFile()));
  if (!r.make.isEmpty()) {
    // A row whose sizes fail the check gets the same message as a row not found.
    if (const CatalogueRow* row = FindFrame(catalogue, r.make, r.model)) {
      if (auto size = FrameSizeFromEdits({row->width, row->height})) return size;
    }
    ctx.Error(QStringLiteral("no frame '%1' '%2' in the catalogue (see velmora-cli frames)")
                  .arg(r.make, r.model));
    return std::nullopt;
  }
  // The stored choice, restored as start-up does: make, model, then the manual size.
  FrameEdits edits{QString::number(kDefaultFrameWidth), QString::number(kDefaultFrameHeight)};
  QStringList models = ModelsOfMake(catalogue, settings.make);
  // settings.model indexes the models of settings.make; an index past the end leaves the default
  // size.
  if (settings.model < models.size()) {
    FillModelsResult filled = FillModels(catalogue, catalogue.make_names.value(settings.make),
                                         models[settings.model], false, edits, true);
    if (filled.changed) edits = filled.edits;
  }
  // A stored manual size overrides whatever the catalogue gave.
  if (settings.manual_size) edits = {settings.manual_width, settings.manual_height};
  auto size = FrameSizeFromEdits(edits);
  if (!size) {
    ctx.Error(QStringLiteral("the stored choice: %1; give --frame").arg(FrameSizeProblem(edits)));
  }
  return size;
}

void ReportRenamed(const CliContext& ctx, const std::vector<RenamedOutput>& renamed,
                   const QString& written_word) {
  for (const RenamedOutput& r : renamed) {
    ctx.Error(QStringLiteral("note: ") + RenamedNote(r, written_word));
  }
}

QString OutputReplacingSource(const QStringList& sources, const QStringList& outputs) {
  QSet<QString> keys;
  // Existing files compare by canonical path, so links and "a/../b" reach the same key; files not
  // yet written compare by the cleaned absolute path, so "photos/a.jpg" and "./photos/a.jpg"
  // match.
  auto key = [](const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
  };
  for (const QString& s : sources) keys.insert(key(s));
  for (const QString& o : outputs) {
    // The first hit in the order of `outputs` is returned.
    if (keys.contains(key(o))) return o;
  }
  return {};
}

QString ReplaceOriginalsRefusal(const QString& command, const QString& output) {
  return QStringLiteral(
             "%1: the output %2 would replace one of the photos being read; choose "
             "another output folder or a suffix, or give --replace-originals")
      .arg(command, output);
}

ProgressBar::ProgressBar(const CliContext& ctx) : ctx_(ctx) {
  // Decided once: with stderr piped or --quiet on, Show never draws.
  enabled_ = !ctx.quiet && isatty(STDERR_FILENO);
}

void ProgressBar::Show(int done, int total, int remaining_seconds) {
  // total of zero or less returns early, which also keeps the division below from dividing by
  // zero.
  if (!enabled_ || total <= 0) return;
  constexpr int kWidth = 30;
  // Integer division: done 7 of 20 gives 30*7/20 = 10 '#' and 20 '-'.
  int filled = kWidth * done / total;
  *ctx_.err << '\r' << '[' << QString(filled, QLatin1Char('#'))
            << QString(kWidth - filled, QLatin1Char('-')) << "] " << done << '/' << total;
  // No estimate before a photo is made; blanks wipe a longer line drawn before.
  if (remaining_seconds >= 0) *ctx_.err << "  " << remaining_seconds << " s left";
  *ctx_.err << "          " << Qt::flush;
  drawn_ = true;
}

void ProgressBar::Finish() {
  // The newline ends the line that '\r' kept redrawing, so later output starts on its own line;
  // clearing drawn_ makes a second Finish print nothing.
  if (drawn_) *ctx_.err << '\n' << Qt::flush;
  drawn_ = false;
}

}  // namespace velmora::cli
