/*
 * Runs the command-line front end: RunCli reads global options up to the first word that is not an
 * option, resolves the data folders and hands the remaining arguments to the command's handler,
 * whose status becomes the exit status. Usage errors return status 2 at once; CollectPhotos
 * instead reports each bad path or undecodable name through CliContext::Fail, sets status 1 and
 * goes on, so the run still gets the photos it could find.
 */
#include "cli/cli_app.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <functional>
#include <map>

#include "cli/command_table.h"
#include "explorer/photo_list.h"

namespace velmora::cli {
namespace {

// Used both for undecodable names found in a folder and for a path argument that could not be
// decoded.
const char kUndecodableName[] =
    "the file name is not valid UTF-8, so it cannot be opened; give the file a new name";

}  // namespace

QStringList CollectPhotos(const CliContext& ctx, const QStringList& paths, bool subdirs,
                          int* status) {
  QStringList photos;
  // No paths at all is a usage error, not a failure of an item.
  if (paths.isEmpty()) {
    ctx.Error(QStringLiteral("no photos given"));
    *status = kExitUsage;
    return photos;
  }
  for (const QString& p : paths) {
    QFileInfo info(p);
    if (info.isDir()) {
      // Besides the photos, each folder, and each subfolder with `subdirs`, is checked on its own
      // for names that could not be decoded; each such file is reported and sets status 1.
      photos << ListPhotos(p, subdirs);
      QStringList folders{p};
      if (subdirs) folders << ScanSubfolders(p);
      for (const QString& folder : folders) {
        for (const QString& bad : PhotosWithUndecodableNames(folder)) {
          ctx.Fail(bad, kUndecodableName);
          *status = kExitSomeFailed;
        }
      }
    } else if (info.isFile()) {
      photos << p;
    } else {
      // An argument whose bytes are not UTF-8 arrives with U+FFFD in place of them.
      ctx.Fail(p, p.contains(QChar(QChar::ReplacementCharacter))
                      ? QString::fromLatin1(kUndecodableName)
                      : QStringLiteral("no such file or folder"));
      *status = kExitSomeFailed;
    }
  }
  // `status` is written only on failure, so the caller has to set it beforehand.
  return photos;
}

void CliContext::Fail(const QString& file, const QString& reason) const {
  *err << "velmora-cli: " << file << ": " << reason << Qt::endl;
}

void CliContext::Error(const QString& message) const {
  *err << "velmora-cli: " << message << Qt::endl;
}

bool CliContext::RequireInstallation() const {
  if (InstallationComplete(folders)) return true;
  *err << FatalInstallLines(folders).join(QLatin1Char('\n')) << Qt::endl;
  return false;
}

int RunCli(const QString& program_dir, const QStringList& args, QTextStream& out,
           QTextStream& err) {
  CliContext ctx;
  ctx.out = &out;
  ctx.err = &err;
  // At least one job even when the thread count cannot be detected; --jobs may replace it.
  ctx.jobs = std::max(1, QThread::idealThreadCount());
  QString data_dir;

  int i = 0;
  for (; i < args.size(); ++i) {
    const QString& a = args[i];
    // --help and --version answer at once, even after other options, but only before the command
    // word.
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << UsageText();
      return kExitOk;
    }
    if (a == QLatin1String("--version")) {
      out << "velmora-cli 2.0\n";
      return kExitOk;
    }
    if (a == QLatin1String("--quiet")) {
      ctx.quiet = true;
    } else if (a == QLatin1String("--data-dir") || a == QLatin1String("--jobs")) {
      // An option that takes a value must not be the last argument.
      if (i + 1 >= args.size()) {
        ctx.Error(a + QStringLiteral(" needs a value"));
        return kExitUsage;
      }
      const QString& v = args[++i];
      if (a == QLatin1String("--data-dir")) {
        data_dir = v;
      } else {
        bool ok = false;
        // A text that is not an integer fails toInt, and 0 or below is refused as well.
        ctx.jobs = v.toInt(&ok);
        if (!ok || ctx.jobs < 1) {
          ctx.Error(QStringLiteral("--jobs takes a whole number of at least 1"));
          return kExitUsage;
        }
      }
    } else if (a.startsWith(QLatin1String("--"))) {
      ctx.Error(QStringLiteral("unknown option %1").arg(a));
      err << UsageText();
      return kExitUsage;
    } else {
      // Any word not starting with "--" ends the options and becomes the command; a single-dash
      // word such as "-o" is then reported as an unknown command.
      break;
    }
  }
  // Options alone, or no arguments, print the usage to stderr with status 2.
  if (i >= args.size()) {
    err << UsageText();
    return kExitUsage;
  }
  // The folders are resolved before the command help is checked, but nothing here requires the
  // data to be installed.
  ctx.folders = ResolveFolders(program_dir, QProcessEnvironment::systemEnvironment(), data_dir);

  const QString command = args[i];
  const QStringList rest = args.mid(i + 1);
  // A command's help needs no data folder.
  if (const CommandDoc* doc = FindCommand(command);
      doc && (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h")))) {
    out << CommandHelp(*doc);
    return kExitOk;
  }
  // Built once; a command word missing from this map is an unknown command even when it has help
  // in the command table.
  static const std::map<QString, std::function<int(const CliContext&, const QStringList&)>>
      kCommands = {
          {QStringLiteral("install-data"), InstallDataCommand},
          {QStringLiteral("frames"), FramesCommand},
          {QStringLiteral("info"), InfoCommand},
          {QStringLiteral("rotate"), RotateCommandCli},
          {QStringLiteral("set-date"), SetDateCommand},
          {QStringLiteral("update-thumbnail"), UpdateThumbnailCommand},
          {QStringLiteral("strip-exif"), StripExifCommand},
          {QStringLiteral("gps"), GpsCommand},
          {QStringLiteral("label"), LabelCommand},
          {QStringLiteral("tools"), ToolsCommand},
          {QStringLiteral("funframe"), FunframeCommand},
      };
  auto it = kCommands.find(command);
  if (it == kCommands.end()) {
    ctx.Error(QStringLiteral("unknown command %1").arg(command));
    err << UsageText();
    return kExitUsage;
  }
  return it->second(ctx, rest);
}

}  // namespace velmora::cli
