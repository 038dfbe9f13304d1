#pragma once

// What the labeling and tools benchmarks share: the photo set, child processes timed with
// their peak memory, medians, SSIM, and a count of the JPEG decodes made in this process.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace velmora::bench {

inline constexpr QSize kPhotoSize(6000, 4000);

// Writes `count` photo-like 24 MP JPEGs (fractal noise: smooth light, texture and grain; quality
// 92) named photo00.jpg ... into `folder`, with Make, Model and DateTimeOriginal set by exiftool.
// Returns their paths; empty (after saying why on stderr) when that failed.
QStringList MakeBenchPhotos(const QString& folder, int count);

// The photos made earlier in `folder`, sorted by name.
QStringList BenchPhotos(const QString& folder);

// A whole number of at least 1 from the environment variable `name`, or `fallback` when unset.
int EnvInt(const char* name, int fallback);

// One child process.
struct ChildRun {
  double ms = 0;         // wall time from start to exit
  long peak_rss_kb = 0;  // its peak resident memory
  bool ok = false;       // exited with status 0
};

// A batch of commands run `workers` at a time, each in its own process.
struct CommandBatch {
  std::vector<ChildRun> runs;  // in command order
  double wall_ms = 0;          // the whole batch
  long peak_rss_kb = 0;        // the largest of one process
  bool ok = false;             // every command succeeded
};

// Runs every command (program with its full path, and arguments) with `env` added to the
// environment, each under the peak_memory program beside this one; standard output goes
// nowhere, standard error to `log_path`.
CommandBatch RunCommands(const std::vector<QStringList>& commands, int workers,
                         const QStringList& env, const QString& log_path);

// The environment that holds every tool (and our engine) to one thread per process.
QStringList OneThreadEnv();

// Whole runs of one command line with one worker and with two, alternated `rounds` times; the
// fastest of each counts (other work on the machine only adds time). `command(jobs, out)` gives
// the command writing into the folder `out`, which exists and is empty.
struct CliRuns {
  CommandBatch one, two;  // the fastest runs; peak memory the largest seen
  QString one_out;        // where the fastest one-worker run wrote
  bool ok = false;
  double Speedup() const { return two.wall_ms > 0 ? one.wall_ms / two.wall_ms : 0; }
};
CliRuns BestCliRuns(const std::function<QStringList(int jobs, const QString& out)>& command,
                    int rounds, const QString& work_dir, const QString& log_path);

double Median(std::vector<double> values);

// One program measured on the photo set.
struct Contender {
  QString name;
  int photos = 0;  // how many of the set it is given (the first ones)
  // Works on the photos `indices` with `workers` at a time, writing into `out_dir`; returns the
  // wall time in ms (negative on failure) and the largest peak memory of a process in
  // `*peak_kb` where it is measured.
  std::function<double(const std::vector<int>& indices, int workers, const QString& out_dir,
                       long* peak_kb)>
      run;
};

// How busy the rest of the machine was while this process (with its children) measured: the
// share of all cores' time that other processes used since Start().
class OtherLoad {
 public:
  OtherLoad() { Start(); }
  void Start();
  double Share() const;  // 0..1

 private:
  long long busy_ = 0, total_ = 0;  // machine ticks (/proc/stat)
  double ours_ = 0;                 // our own and our children's CPU seconds
};

// What the measurement gives for one contender.
struct Figures {
  double median_ms = 0;  // per photo, one photo at a time
  double pps1 = 0;       // photos per second, one at a time
  double pps2 = 0;       // two at a time
  long peak_kb = 0;      // with two at a time
  QString out_dir;       // outputs of the one-at-a-time pass
  bool ok = true;
};

// Measures the contenders interleaved, so that other load on the machine falls on all of them
// alike: photo by photo with one worker (each contender in turn on the same photo), then in
// chunks of `chunk` photos with two workers. Outputs go to folders under `work_dir`.
// `others` (optional) receives the share of the machine other processes used during the
// two-worker chunks, which is what limits a speed-up on two cores.
std::vector<Figures> MeasureInterleaved(const std::vector<Contender>& contenders,
                                        const QString& work_dir, int chunk = 4,
                                        double* others = nullptr);

// A contender that runs one command per photo: `command(i, output_path)` for photo i, the output
// named after the photo in the output folder.
Contender ProcessContender(const QString& name, int photos, const QStringList& inputs,
                           std::function<QStringList(int i, const QString& out)> command,
                           const QString& log_path);

// Mean SSIM (Gaussian 11 x 11 window, sigma 1.5, on luma) of `image` against `reference` over
// `region` of the reference. `image` may sit up to `max_shift` pixels off vertically (tools
// round a centred crop either way); the best alignment counts.
double Ssim(const QImage& image, const QImage& reference, const QRect& region, int max_shift);

// JPEG pictures decoded in this process so far, through libjpeg (jpeg_start_decompress) or
// TurboJPEG (tjDecompress2); header reads do not count.
long JpegDecodes();

// The real ImageMagick convert (not a stand-in script), else empty.
QString FindConvert();
// A program on PATH, else empty.
QString FindProgram(const QString& name);

// A row label padded for the tables.
QString Pad(const QString& text, int width);

}  // namespace velmora::bench
