#include "cli/cli_app.h"

#include <QProcessEnvironment>
#include <QFileInfo>
#include <QThread>

#include "explorer/photo_list.h"

#include <functional>
#include <map>

namespace velmora::cli {
namespace {

const char kUsage[] =
    "usage: velmora-cli [--data-dir DIR] [--jobs N] [--quiet] COMMAND [options] [PATH...]\n"
    "       velmora-cli --help | --version\n"
    "\n"
    "commands:\n"
    "  install-data [DIR]   lay out the data folder from the installation data\n"
    "  frames               list the frame catalogue: make, model, WxH\n"
    "  info [--json] [--subdirs] PATH...   photo information and the folder summary\n"
    "  rotate cw|ccw|180 [--no-lossless] FILE...\n"
    "  set-date \"yyyy:mm:dd hh:mm:ss\" FILE...\n"
    "  update-thumbnail FILE...\n"
    "  strip-exif FILE...\n"
    "  label PATH... -o DIR [options]   the labeling run (see the CLI documentation)\n"
    "  tools PATH... -o DIR [options]   crop, split, resize, rename or copy\n"
    "  gps FILE...  |  gps --set LAT,LON [--in-place | --suffix TEXT] FILE...\n"
    "  funframe PHOTO -o OUT [options]   compose and save a fun frame (funframe --help)\n";

}  // namespace

QStringList CollectPhotos(const CliContext& ctx, const QStringList& paths, bool subdirs,
                          int* status) {
  QStringList photos;
  if (paths.isEmpty()) {
    ctx.Error(QStringLiteral("no photos given"));
    *status = kExitUsage;
    return photos;
  }
  for (const QString& p : paths) {
    QFileInfo info(p);
    if (info.isDir()) {
      photos << ListPhotos(p, subdirs);
    } else if (info.isFile()) {
      photos << p;
    } else {
      ctx.Fail(p, QStringLiteral("no such file or folder"));
      *status = kExitSomeFailed;
    }
  }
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
  *err << kFatalInstallLines.join(QLatin1Char('\n')) << Qt::endl;
  return false;
}

int RunCli(const QString& program_dir, const QStringList& args, QTextStream& out,
           QTextStream& err) {
  CliContext ctx;
  ctx.out = &out;
  ctx.err = &err;
  ctx.jobs = std::max(1, QThread::idealThreadCount());
  QString data_dir;

  int i = 0;
  for (; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << kUsage;
      return kExitOk;
    }
    if (a == QLatin1String("--version")) {
      out << "velmora-cli 2.0\n";
      return kExitOk;
    }
    if (a == QLatin1String("--quiet")) {
      ctx.quiet = true;
    } else if (a == QLatin1String("--data-dir") || a == QLatin1String("--jobs")) {
      if (i + 1 >= args.size()) {
        ctx.Error(a + QStringLiteral(" needs a value"));
        return kExitUsage;
      }
      const QString& v = args[++i];
      if (a == QLatin1String("--data-dir")) {
        data_dir = v;
      } else {
        bool ok = false;
        ctx.jobs = v.toInt(&ok);
        if (!ok || ctx.jobs < 1) {
          ctx.Error(QStringLiteral("--jobs takes a whole number of at least 1"));
          return kExitUsage;
        }
      }
    } else if (a.startsWith(QLatin1String("--"))) {
      ctx.Error(QStringLiteral("unknown option %1").arg(a));
      err << kUsage;
      return kExitUsage;
    } else {
      break;
    }
  }
  if (i >= args.size()) {
    err << kUsage;
    return kExitUsage;
  }
  ctx.folders = ResolveFolders(program_dir, QProcessEnvironment::systemEnvironment(), data_dir);

  const QString command = args[i];
  const QStringList rest = args.mid(i + 1);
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
    err << kUsage;
    return kExitUsage;
  }
  return it->second(ctx, rest);
}

}  // namespace velmora::cli
