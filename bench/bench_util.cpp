/*
 * Supports the benchmark programs. It builds a fixed set of large noise-textured JPEGs and tags
 * them through exiftool. It runs command lines as child processes, a set number at a time, timing
 * each and reading the peak memory a helper program records. It turns those timings into medians,
 * best runs and photos-per-second figures. MeasureInterleaved drives Contender callbacks,
 * ProcessContender builds them on RunCommands, and OtherLoad reads /proc/stat and getrusage to
 * estimate what else used the cores. Ssim compares luma planes through a separable Gaussian blur,
 * and two exported C functions in front of the JPEG decoders feed the counter that JpegDecodes
 * reads.
 */
#include "bench_util.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "imaging/codec.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

// The process environment, which RunCommands copies and merges with its extra variables before
// handing it to every child.
extern char** environ;

namespace {

// Shared by both decoder wrappers; it is atomic so calls from several threads each count, and
// relaxed order is enough because only the total is read.
std::atomic<long> jpeg_decodes{0};

}  // namespace

// Counts libjpeg's full decodes in this process: this definition comes before libjpeg's in the
// dynamic lookup (the executable exports it) and hands every call on to the real one.
extern "C" int jpeg_start_decompress(void* cinfo) {
  using Start = int (*)(void*);
  // Looked up once, on the first call: RTLD_NEXT finds the next definition after this one in
  // lookup order, which is the library's own.
  static const Start real = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "jpeg_start_decompress"));
  jpeg_decodes.fetch_add(1, std::memory_order_relaxed);
  return real(cinfo);
}

// The same for TurboJPEG's decoder, which has a libjpeg of its own inside.
extern "C" int tjDecompress2(void* handle, const unsigned char* jpeg, unsigned long size,
                             unsigned char* out, int width, int pitch, int height, int pixel_format,
                             int flags) {
  using Decompress =
      int (*)(void*, const unsigned char*, unsigned long, unsigned char*, int, int, int, int, int);
  // Resolved once, like the libjpeg wrapper above, and every call is passed through unchanged
  // after counting.
  static const Decompress real = reinterpret_cast<Decompress>(dlsym(RTLD_NEXT, "tjDecompress2"));
  jpeg_decodes.fetch_add(1, std::memory_order_relaxed);
  return real(handle, jpeg, size, out, width, pitch, height, pixel_format, flags);
}

namespace velmora::bench {
namespace {

// xorshift32: fast, and the same pictures on every machine.
struct Random {
  // Must start nonzero: xorshift maps a zero state to zero forever.
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// Adds uniform noise of +-`luma` to all three channels and +-`chroma` to red and blue apart.
void AddNoise(QImage& image, int luma, int chroma, Random& random) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t r = random.Next();
      // For luma 9, r % 19 - 9 gives an offset in -9..9 applied to every channel.
      const int d = int(r % uint32_t(2 * luma + 1)) - luma;
      // The chroma offsets take higher bits of the same draw (r >> 12 and r >> 22), so one Next()
      // per pixel serves all three offsets.
      const int dr = chroma ? int((r >> 12) % uint32_t(2 * chroma + 1)) - chroma : 0;
      const int db = chroma ? int((r >> 22) % uint32_t(2 * chroma + 1)) - chroma : 0;
      const QRgb p = line[x];
      line[x] = qRgb(std::clamp(qRed(p) + d + dr, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                     std::clamp(qBlue(p) + d + db, 0, 255));
    }
  }
}

// Fractal noise: random colours on a 12 x 8 grid, enlarged an octave at a time with new detail
// of decreasing strength added at each. Grain is added at half size and softened by the last
// enlargement, as a lens and demosaicing soften a camera's.
QImage MakeFractalPhoto(uint32_t seed) {
  // Each seed gives one fixed picture, so photo i is the same on every run and machine.
  Random random{seed * 2654435761u + 1};
  constexpr int kLevels = 9;
  // Detail added at each octave, coarse to fine (the last at full size).
  constexpr int kLuma[kLevels + 1] = {0, 36, 30, 24, 18, 14, 11, 9, 9, 2};
  constexpr int kChroma[kLevels + 1] = {0, 20, 16, 12, 8, 4, 0, 0, 0, 0};
  // Size at a level, rounded to nearest: level 0 has shift 9, giving (6000 + 256) >> 9 = 12 by
  // (4000 + 256) >> 9 = 8; level 8 gives 3000 x 2000; level 9 adds 0 and gives the full 6000 x
  // 4000.
  auto size_at = [](int level) {
    const int shift = kLevels - level;
    return QSize((kPhotoSize.width() + (1 << shift) / 2) >> shift,
                 (kPhotoSize.height() + (1 << shift) / 2) >> shift);
  };
  QImage image(size_at(0), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t r = random.Next();
      // Each channel lies in 40..215 (40 + r % 176), leaving headroom for the noise added at later
      // levels.
      image.setPixel(x, y, qRgb(40 + r % 176, 40 + (r >> 8) % 176, 40 + (r >> 16) % 176));
    }
  }
  for (int level = 1; level <= kLevels; ++level) {
    // Each pass roughly doubles the size with bicubic resampling, smoothing the detail added
    // before, so coarse levels become broad light and fine levels texture; level 8's strength-9
    // noise is softened by the final enlargement.
    image = Resample(image, size_at(level), ResampleFilter::kBicubic);
    AddNoise(image, kLuma[level], kChroma[level], random);
  }
  return image;
}

}  // namespace

QStringList MakeBenchPhotos(const QString& folder, int count) {
  QDir().mkpath(folder);
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    // Two-digit zero-padded names (photo00.jpg, photo07.jpg) keep the name sort in BenchPhotos
    // equal to index order up to 100 photos.
    paths << QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
  }
  std::atomic<bool> ok{true};
  // Encodes on Qt's global thread pool and returns only when every photo is done; `ok` is atomic
  // because several workers may write it.
  QtConcurrent::blockingMap(paths, [&](const QString& path) {
    SaveOptions save;
    save.jpeg_quality = 92;
    QString error;
    // The seed comes from the photo's index, not from the thread or the run order, so photo i
    // always gets seed i + 1.
    const int index = paths.indexOf(path);
    if (!SaveImage(MakeFractalPhoto(uint32_t(index + 1)), path, save, &error)) {
      std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
      ok = false;
    }
  });
  // Any failed write makes the whole set fail, even though the other files stay on disk.
  if (!ok) return {};

  // Camera fields, a different shooting time for each photo; one exiftool process for all.
  const QString exiftool = FindProgram(QStringLiteral("exiftool"));
  if (exiftool.isEmpty()) {
    std::fprintf(stderr, "exiftool is missing (libimage-exiftool-perl)\n");
    return {};
  }
  // exiftool's -@ reads one argument per line; -execute ends one file's command, so a single
  // process tags every photo in turn.
  QFile args(QDir(folder).filePath(QStringLiteral("exiftool.args")));
  if (!args.open(QIODevice::WriteOnly)) return {};
  for (int i = 0; i < count; ++i) {
    args.write(QStringLiteral("-q\n-overwrite_original\n-Make=Velmora Bench\n"
                              "-Model=Fractal 24\n-DateTimeOriginal=2023:06:%1 10:%2:00\n"
                              "%3\n-execute\n")
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(paths[i])
                   .toUtf8());
  }
  args.close();
  QProcess process;
  process.start(exiftool, {QStringLiteral("-@"), args.fileName()});
  // Waits up to 300000 ms (five minutes); a timeout and a nonzero exit code count alike as
  // failure.
  const bool tagged = process.waitForFinished(300000) && process.exitCode() == 0;
  // The argument file is removed whether or not tagging succeeded.
  args.remove();
  if (!tagged) {
    std::fprintf(stderr, "exiftool failed: %s\n", process.readAllStandardError().constData());
    return {};
  }
  return paths;
}

int EnvInt(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  // Any value that parses to less than 1, including text that is not a number (toInt gives 0),
  // becomes 1.
  return value.isEmpty() ? fallback : std::max(1, value.toInt());
}

QStringList BenchPhotos(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  for (const QString& name :
       dir.entryList({QStringLiteral("photo*.jpg")}, QDir::Files, QDir::Name)) {
    paths << dir.filePath(name);
  }
  return paths;
}

CommandBatch RunCommands(const std::vector<QStringList>& commands, int workers,
                         const QStringList& env, const QString& log_path) {
  CommandBatch batch;
  batch.runs.resize(commands.size());
  // Each command runs under peak_memory (beside this program), which reports its peak memory.
  const QString helper = QDir(QCoreApplication::applicationDirPath()).filePath("peak_memory");
  // Without the helper, commands run bare and every peak_rss_kb stays 0, because no result files
  // are written.
  const bool measured = QFileInfo(helper).isExecutable();
  // Holds one file per command, named by its index, into which the helper writes the peak memory
  // in KB.
  QTemporaryDir results;

  // The environment: ours, with `env` replacing variables of the same name.
  std::vector<std::string> env_strings;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> added;
  for (const QString& e : env) added.push_back(e.toStdString());
  // A variable from `env` replaces ours of the same name: with OMP_NUM_THREADS=8 here and
  // OMP_NUM_THREADS=1 in `env`, only the latter reaches the child.
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const bool replaced = std::any_of(added.begin(), added.end(), [&](const std::string& a) {
      return name_of(a) == name_of(entry);
    });
    if (!replaced) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), added.begin(), added.end());
  std::vector<char*> envp;
  // The char* pointers refer into env_strings, which must outlive every posix_spawn below.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Every child gets standard output on /dev/null and standard error appended to the log, so
  // output from parallel children never mixes into ours.
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  const QByteArray log = QFile::encodeName(log_path);
  posix_spawn_file_actions_addopen(&files, 2, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  auto result_file = [&](size_t i) { return results.filePath(QString::number(i)); };

  QElapsedTimer clock;
  clock.start();
  std::map<pid_t, std::pair<size_t, qint64>> running;  // pid -> command, start time (ns)
  size_t next = 0;
  bool all_ok = true;
  while (next < commands.size() || !running.empty()) {
    // Keeps at most `workers` children alive; a value below 1 is treated as 1.
    while (next < commands.size() && int(running.size()) < std::max(1, workers)) {
      QStringList command = commands[next];
      if (measured) command = QStringList{helper, result_file(next)} + command;
      std::vector<std::string> arg_strings;
      for (const QString& a : command) arg_strings.push_back(QFile::encodeName(a).toStdString());
      std::vector<char*> argv;
      for (std::string& s : arg_strings) argv.push_back(s.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      const qint64 start = clock.nsecsElapsed();
      if (commands[next].isEmpty() ||
          posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) {
        all_ok = false;
        ++next;
        continue;
      }
      running[pid] = {next++, start};
    }
    if (running.empty()) break;
    int status = 0;
    // Blocks until any child exits; the pid chooses which command's run the result belongs to, so
    // children may finish in any order.
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      // Any other waitpid error stops the loop with children still listed, which makes batch.ok
      // false below.
      break;
    }
    auto it = running.find(pid);
    if (it == running.end()) continue;
    const size_t index = it->second.first;
    ChildRun& run = batch.runs[index];
    // Time runs from just before the spawn until the exit is reaped.
    run.ms = double(clock.nsecsElapsed() - it->second.second) / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile peak(result_file(index));
    // The helper's file holds the peak in KB as text; a missing file leaves 0.
    if (peak.open(QIODevice::ReadOnly)) run.peak_rss_kb = peak.readAll().trimmed().toLong();
    all_ok = all_ok && run.ok;
    batch.peak_rss_kb = std::max(batch.peak_rss_kb, run.peak_rss_kb);
    running.erase(it);
  }
  posix_spawn_file_actions_destroy(&files);
  batch.wall_ms = double(clock.nsecsElapsed()) / 1e6;
  batch.ok = all_ok && running.empty();
  return batch;
}

QStringList OneThreadEnv() {
  return {QStringLiteral("VIPS_CONCURRENCY=1"), QStringLiteral("MAGICK_THREAD_LIMIT=1"),
          QStringLiteral("OMP_NUM_THREADS=1"), QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}

CliRuns BestCliRuns(const std::function<QStringList(int jobs, const QString& out)>& command,
                    int rounds, const QString& work_dir, const QString& log_path) {
  CliRuns best;
  best.ok = true;
  long peak_one = 0, peak_two = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int jobs : {1, 2}) {
      const QString out = QDir(work_dir).filePath(QStringLiteral("cli-%1-%2").arg(jobs).arg(r));
      QDir(out).removeRecursively();
      QDir().mkpath(out);
      // One command, one worker, one-thread environment: the `jobs` value is only given to the
      // tool itself through the command line.
      const CommandBatch run = RunCommands({command(jobs, out)}, 1, OneThreadEnv(), log_path);
      best.ok = best.ok && run.ok;
      CommandBatch& kept = jobs == 1 ? best.one : best.two;
      (jobs == 1 ? peak_one : peak_two) =
          std::max(jobs == 1 ? peak_one : peak_two, run.peak_rss_kb);
      // Round 0 always fills the kept batch; later rounds replace it only when faster, and one_out
      // follows the fastest one-worker run.
      if (r == 0 || run.wall_ms < kept.wall_ms) {
        kept = run;
        if (jobs == 1) best.one_out = out;
      }
    }
  }
  // Peak memory is the largest over all rounds, not only that of the fastest run kept.
  best.one.peak_rss_kb = peak_one;
  best.two.peak_rss_kb = peak_two;
  return best;
}

// Takes its argument by value so sorting leaves the caller's vector unchanged; {3, 1, 2, 10} sorts
// to 1 2 3 10 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// Busy and total ticks of all cores since boot.
std::pair<long long, long long> MachineTicks() {
  QFile stat(QStringLiteral("/proc/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return {0, 0};
  // The first line of /proc/stat is the all-cores "cpu" line; fields 1..8 are user, nice, system,
  // idle, iowait, irq, softirq and steal.
  const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
  long long busy = 0, total = 0;
  for (int i = 1; i < fields.size() && i <= 8; ++i) {
    const long long v = fields[i].toLongLong();
    total += v;
    if (i != 4 && i != 5) busy += v;  // all but idle and iowait
  }
  return {busy, total};
}

double OurCpuSeconds() {
  double seconds = 0;
  // RUSAGE_CHILDREN covers only children that have ended and been waited for, as RunCommands does
  // with waitpid.
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return seconds;
}

}  // namespace

void OtherLoad::Start() {
  std::tie(busy_, total_) = MachineTicks();
  ours_ = OurCpuSeconds();
}

double OtherLoad::Share() const {
  const auto [busy, total] = MachineTicks();
  const double ticks_per_second = double(sysconf(_SC_CLK_TCK));
  const double all = double(total - total_);
  if (all <= 0) return 0;
  // Subtracts our own CPU time converted to ticks: 2000 total ticks, 1500 busy and 12 s of ours at
  // 100 ticks per second leave 300 ticks, a share of 0.15.
  const double others = double(busy - busy_) - (OurCpuSeconds() - ours_) * ticks_per_second;
  // Tick rounding can make `others` slightly negative or too large, hence the clamp.
  return std::clamp(others / all, 0.0, 1.0);
}

std::vector<Figures> MeasureInterleaved(const std::vector<Contender>& contenders,
                                        const QString& work_dir, int chunk, double* others) {
  std::vector<Figures> figures(contenders.size());
  std::vector<std::vector<double>> per_photo(contenders.size());
  std::vector<double> two_ms(contenders.size(), 0);
  int most = 0;
  for (size_t c = 0; c < contenders.size(); ++c) {
    // Per contender, "c<index>-1" receives the one-worker outputs kept in Figures, and
    // "c<index>-2" the warm-up and two-worker outputs.
    figures[c].out_dir = QDir(work_dir).filePath(QStringLiteral("c%1-1").arg(c));
    QDir().mkpath(figures[c].out_dir);
    QDir().mkpath(QDir(work_dir).filePath(QStringLiteral("c%1-2").arg(c)));
    most = std::max(most, contenders[c].photos);
  }
  // Libraries and caches warm.
  for (size_t c = 0; c < contenders.size(); ++c) {
    long peak = 0;
    // Photo 0 once per contender; its time and peak are discarded.
    contenders[c].run({0}, 1, QDir(work_dir).filePath(QStringLiteral("c%1-2").arg(c)), &peak);
  }
  for (int i = 0; i < most; ++i) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      // Contenders given fewer photos drop out once i passes their count, while the rest continue.
      if (i >= contenders[c].photos) continue;
      long peak = 0;
      const double ms = contenders[c].run({i}, 1, figures[c].out_dir, &peak);
      figures[c].ok = figures[c].ok && ms >= 0;
      per_photo[c].push_back(ms);
    }
  }
  // Constructed here so Share() covers only the two-worker chunks.
  const OtherLoad load;
  for (int first = 0; first < most; first += chunk) {
    for (size_t c = 0; c < contenders.size(); ++c) {
      std::vector<int> indices;
      // A chunk is cut at each contender's own photo count, so a short contender's last chunk is
      // smaller or skipped.
      for (int i = first; i < std::min(first + chunk, contenders[c].photos); ++i) {
        indices.push_back(i);
      }
      if (indices.empty()) continue;
      long peak = 0;
      const double ms = contenders[c].run(
          indices, 2, QDir(work_dir).filePath(QStringLiteral("c%1-2").arg(c)), &peak);
      figures[c].ok = figures[c].ok && ms >= 0;
      two_ms[c] += ms;
      // Peak memory is taken only from the two-worker runs.
      figures[c].peak_kb = std::max(figures[c].peak_kb, peak);
    }
  }
  if (others) *others = load.Share();
  for (size_t c = 0; c < contenders.size(); ++c) {
    double sum = 0;
    for (double ms : per_photo[c]) sum += ms;
    figures[c].median_ms = Median(per_photo[c]);
    // Photos per second from summed one-at-a-time times: 20 photos in 10000 ms give 2.0.
    figures[c].pps1 = sum > 0 ? contenders[c].photos / (sum / 1000) : 0;
    figures[c].pps2 = two_ms[c] > 0 ? contenders[c].photos / (two_ms[c] / 1000) : 0;
  }
  return figures;
}

Contender ProcessContender(const QString& name, int photos, const QStringList& inputs,
                           std::function<QStringList(int i, const QString& out)> command,
                           const QString& log_path) {
  Contender contender;
  contender.name = name;
  contender.photos = photos;
  // Captures inputs, command and log path by value, so the callback stays usable after the
  // caller's arguments are gone.
  contender.run = [inputs, command, log_path](const std::vector<int>& indices, int workers,
                                              const QString& out_dir, long* peak_kb) {
    std::vector<QStringList> commands;
    for (int i : indices) {
      // The output keeps the input's file name inside out_dir, so each contender's folder mirrors
      // the photo names.
      commands.push_back(command(i, QDir(out_dir).filePath(QFileInfo(inputs[i]).fileName())));
    }
    const CommandBatch batch = RunCommands(commands, workers, OneThreadEnv(), log_path);
    *peak_kb = batch.peak_rss_kb;
    return batch.ok ? batch.wall_ms : -1.0;
  };
  return contender;
}

namespace {

struct Plane {
  int width = 0, height = 0;
  std::vector<float> v;
  // Row-major storage, with the index computed in size_t so large planes do not overflow int.
  float& at(int x, int y) { return v[size_t(y) * width + x]; }
  float at(int x, int y) const { return v[size_t(y) * width + x]; }
};

Plane Luma(const QImage& image, QRect area) {
  // Converted so every scan line can be read as 32-bit QRgb, whatever the source format; `area`
  // must lie inside the image.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Plane p{area.width(), area.height(), std::vector<float>(size_t(area.width()) * area.height())};
  for (int y = 0; y < area.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(area.top() + y));
    for (int x = 0; x < area.width(); ++x) {
      const QRgb c = line[area.left() + x];
      // Rec. 601 luma weights, giving values in 0..255.
      p.at(x, y) = 0.299f * qRed(c) + 0.587f * qGreen(c) + 0.114f * qBlue(c);
    }
  }
  return p;
}

// Gaussian blur keeping only the pixels whose whole window lies inside.
Plane BlurValid(const Plane& in) {
  // 11 taps with sigma 1.5, normalised to sum 1 and built once on first use.
  static const std::vector<float> kernel = [] {
    std::vector<float> k(11);
    float sum = 0;
    for (int i = 0; i < 11; ++i)
      sum += k[i] = std::exp(-float((i - 5) * (i - 5)) / (2 * 1.5f * 1.5f));
    for (float& w : k) w /= sum;
    return k;
  }();
  // The horizontal pass drops 5 columns at each side and the vertical pass 5 rows, so a 100 x 60
  // plane becomes 90 x 50; inputs need at least 11 in each direction.
  Plane across{in.width - 10, in.height, std::vector<float>(size_t(in.width - 10) * in.height)};
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < across.width; ++x) {
      float s = 0;
      for (int i = 0; i < 11; ++i) s += kernel[i] * in.at(x + i, y);
      across.at(x, y) = s;
    }
  }
  Plane out{across.width, in.height - 10,
            std::vector<float>(size_t(across.width) * (in.height - 10))};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float s = 0;
      for (int i = 0; i < 11; ++i) s += kernel[i] * across.at(x, y + i);
      out.at(x, y) = s;
    }
  }
  return out;
}

double SsimOf(const Plane& a, const Plane& b) {
  auto product = [](const Plane& p, const Plane& q) {
    Plane r = p;
    for (size_t i = 0; i < r.v.size(); ++i) r.v[i] = p.v[i] * q.v[i];
    return r;
  };
  const Plane mu_a = BlurValid(a), mu_b = BlurValid(b);
  // Blurred squares and products give local second moments, from which variance and covariance
  // follow as E[xy] - mu_x mu_y.
  const Plane aa = BlurValid(product(a, a)), bb = BlurValid(product(b, b)),
              ab = BlurValid(product(a, b));
  // SSIM's stabilising constants for 8-bit range, so flat dark areas do not divide by almost zero.
  constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  double sum = 0;
  for (size_t i = 0; i < mu_a.v.size(); ++i) {
    const double ma = mu_a.v[i], mb = mu_b.v[i];
    const double va = aa.v[i] - ma * ma, vb = bb.v[i] - mb * mb, cov = ab.v[i] - ma * mb;
    sum += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
  }
  return mu_a.v.empty() ? 0 : sum / double(mu_a.v.size());
}

}  // namespace

double Ssim(const QImage& image, const QImage& reference, const QRect& region, int max_shift) {
  // Trimming max_shift rows at top and bottom lets each translated window stay within the region's
  // rows.
  const QRect inner = region.adjusted(0, max_shift, 0, -max_shift) & reference.rect();
  // Different sizes, or an area too small for one 11 x 11 window, give 0.
  if (image.size() != reference.size() || inner.width() < 11 || inner.height() < 11) return 0;
  const Plane ref = Luma(reference, inner);
  // Starts at SSIM's lowest possible value; with max_shift 1 the alignments dy = -1, 0 and 1 are
  // tried and the highest kept.
  double best = -1;
  for (int dy = -max_shift; dy <= max_shift; ++dy) {
    best = std::max(best, SsimOf(Luma(image, inner.translated(0, dy)), ref));
  }
  return best;
}

long JpegDecodes() { return jpeg_decodes.load(); }

QString FindConvert() {
  // A stand-in script may sit earlier on PATH; only ImageMagick's own binary is measured.
  for (const QString& candidate :
       {QStringLiteral("/usr/bin/convert-im6.q16"), QStringLiteral("/usr/bin/convert")}) {
    // Resolves symlinks, so a link to another program is judged by its target.
    QFile file(QFileInfo(candidate).canonicalFilePath());
    // Only a file starting with the ELF magic bytes counts, which excludes shell and other
    // scripts; the candidate path itself is returned, not the resolved one.
    if (file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                     "ELF")) {
      return candidate;
    }
  }
  return {};
}

QString FindProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

// Pads with spaces on the right; longer text is kept whole, not cut.
QString Pad(const QString& text, int width) { return text.leftJustified(width); }

}  // namespace velmora::bench
