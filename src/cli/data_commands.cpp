// install-data and frames: the commands that work on the data folder itself.
#include <QDir>

#include "cli/cli_app.h"
#include "core/frame_catalogue.h"
#include "core/ini_file.h"
#include "core/install_data.h"

namespace velmora::cli {

int InstallDataCommand(const CliContext& ctx, const QStringList& args) {
  if (args.size() > 1) {
    ctx.Error(QStringLiteral("install-data takes at most one folder"));
    return kExitUsage;
  }
  QString target = args.isEmpty() ? ctx.folders.data_folder : QDir::cleanPath(args[0]);
  InstallDataResult r = InstallData(ctx.folders.installation_data_folder, target);
  for (const QString& f : r.written) *ctx.out << f << '\n';
  ctx.out->flush();
  for (const QString& e : r.errors) ctx.Error(e);
  if (!r.errors.isEmpty()) return r.written.isEmpty() ? kExitUsage : kExitSomeFailed;
  return kExitOk;
}

int FramesCommand(const CliContext& ctx, const QStringList& args) {
  if (!args.isEmpty()) {
    ctx.Error(QStringLiteral("frames takes no arguments"));
    return kExitUsage;
  }
  if (!ctx.RequireInstallation()) return kExitUsage;
  FrameCatalogue cat = LoadFrameCatalogue(IniFile(ctx.folders.CatalogueFile()));
  for (const QString& p : cat.problems) ctx.Fail(ctx.folders.CatalogueFile(), p);
  for (const CatalogueRow& row : cat.rows) {
    *ctx.out << row.make << '\t' << row.model << '\t' << row.width << 'x' << row.height << '\n';
  }
  return cat.problems.isEmpty() ? kExitOk : kExitSomeFailed;
}

}  // namespace velmora::cli
