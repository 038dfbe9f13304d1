#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/folders.h"

namespace velmora::cli {

// Exit statuses of velmora-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// What every command gets: the global options, the folders and the output streams.
struct CliContext {
  Folders folders;
  int jobs = 1;
  bool quiet = false;
  QTextStream* out = nullptr;
  QTextStream* err = nullptr;

  // Reports a failure of one item as "velmora-cli: FILE: reason".
  void Fail(const QString& file, const QString& reason) const;
  // Reports a usage error or a failure to start, "velmora-cli: message".
  void Error(const QString& message) const;
  // False (after the fatal installation message) when the data folder is not installed.
  bool RequireInstallation() const;
};

// Runs velmora-cli with `args` (without the program name); returns the exit status.
int RunCli(const QString& program_dir, const QStringList& args, QTextStream& out, QTextStream& err);

// The photos named by PATH arguments: files as given, folders' photos in name order (with
// subfolders by the explorer's rule when `subdirs`). A path that does not exist is named on
// stderr and sets `status` to 1.
QStringList CollectPhotos(const CliContext& ctx, const QStringList& paths, bool subdirs,
                          int* status);

int InstallDataCommand(const CliContext& ctx, const QStringList& args);
int FramesCommand(const CliContext& ctx, const QStringList& args);
int InfoCommand(const CliContext& ctx, const QStringList& args);
int RotateCommandCli(const CliContext& ctx, const QStringList& args);
int SetDateCommand(const CliContext& ctx, const QStringList& args);
int UpdateThumbnailCommand(const CliContext& ctx, const QStringList& args);
int StripExifCommand(const CliContext& ctx, const QStringList& args);
int GpsCommand(const CliContext& ctx, const QStringList& args);
// gps --track: photos placed on a GPX track.
int GpsTrackCommand(const CliContext& ctx, const QStringList& args);
int LabelCommand(const CliContext& ctx, const QStringList& args);
int ToolsCommand(const CliContext& ctx, const QStringList& args);
int FunframeCommand(const CliContext& ctx, const QStringList& args);

// `read(photo)` for each photo, on `jobs` threads (what the run itself will use), results in the
// photos' order. Reading the photo list (headers, camera data) before a run is work of its own:
// one thread alone would keep the others waiting at the start.
template <class T>
std::vector<T> ReadEach(const QStringList& photos, int jobs,
                        const std::function<T(const QString&)>& read) {
  std::vector<T> results(photos.size());
  std::atomic<qsizetype> next{0};
  auto work = [&] {
    for (qsizetype i; (i = next.fetch_add(1)) < photos.size();) results[i] = read(photos[i]);
  };
  const int threads = static_cast<int>(
      std::clamp<qsizetype>(jobs > 0 ? jobs : 1, 1, std::max<qsizetype>(1, photos.size())));
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();
  return results;
}

}  // namespace velmora::cli
