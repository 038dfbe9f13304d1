// Tools benchmark: "Resize longest side to 1280" and "Split Landscape into Portraits" with
// "Match with the selected Picture Frame" (800 x 480) on the 24 MP photo set, by our tools run
// and, in the same run, by djpeg (the decode floor), ImageMagick and vipsthumbnail; one thread
// per process, one photo at a time and then two at a time. Also counts the JPEG decodes of a
// split: each photo is decoded once for both of its pieces.
//
//   tools_bench PHOTO_FOLDER      (photos from make_bench_photos)
//
// TOOLS_BENCH_SLOW_PHOTOS limits the photos given to ImageMagick's full decode (default all).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "batch/run_questions.h"
#include "bench_util.h"
#include "core/language_texts.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "tools/tools_run.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr QSize kFrame(800, 480);
constexpr int kLongest = 1280;

struct Task {
  QString title;
  ToolOptions options;
  int outputs_per_photo = 1;
  QSize output_size;  // of each output, for the check
};

// Runs our tools run over `photos`; milliseconds, or negative when not every output was made.
double TimeOurRun(const Task& task, const QStringList& photos, const QString& folder, int jobs) {
  QDir().mkpath(folder);
  ToolsRunSettings settings;
  settings.options = task.options;
  settings.frame_size = kFrame;
  settings.jpeg_quality = 85;
  settings.save_folder = folder;
  settings.jobs = jobs;
  const LanguageTexts texts = LanguageTexts::FromContent({});
  FixedAnswers answers(folder, /*overwrite=*/true);
  std::atomic<bool> keep_running{true};
  ToolsRun run(settings, texts, answers, keep_running);
  QElapsedTimer timer;
  timer.start();
  const ToolsRunReport report = run.Run(photos);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return report.written == photos.size() &&
                 report.files_written == task.outputs_per_photo * photos.size()
             ? ms
             : -1;
}

void PrintTable(const std::vector<Contender>& contenders, const std::vector<Figures>& figures) {
  double floor = 0, ours = 0;
  for (size_t c = 0; c < contenders.size(); ++c) {
    if (contenders[c].name.startsWith("djpeg")) floor = figures[c].median_ms;
    if (contenders[c].name.startsWith("ours")) ours = figures[c].median_ms;
  }
  std::printf("%s %6s %9s %8s %8s %8s %8s %8s %8s\n", qPrintable(Pad("", 34)), "photos", "median",
              "x floor", "vs ours", "1w ph/s", "2w ph/s", "speedup", "peak MB");
  for (size_t c = 0; c < contenders.size(); ++c) {
    const Figures& f = figures[c];
    std::printf("%s %6d %7.1fms %8.2f %8.2f %8.2f %8.2f %8.2f %8s %s\n",
                qPrintable(Pad(contenders[c].name, 34)), contenders[c].photos, f.median_ms,
                floor > 0 ? f.median_ms / floor : 0.0, ours > 0 ? f.median_ms / ours : 0.0, f.pps1,
                f.pps2, f.pps1 > 0 ? f.pps2 / f.pps1 : 0.0,
                f.peak_kb ? qPrintable(QString::number(f.peak_kb / 1024)) : "-",
                f.ok ? "" : "FAILED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tools_bench PHOTO_FOLDER\n");
    return 2;
  }
  qputenv("VIPS_CONCURRENCY", "1");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InitImaging(argv[0]);

  const QStringList photos = BenchPhotos(QString::fromLocal8Bit(argv[1]));
  if (photos.isEmpty()) {
    std::fprintf(stderr, "no photo*.jpg in %s\n", argv[1]);
    return 1;
  }
  const int count = int(photos.size());
  const int slow_count = std::min(count, EnvInt("TOOLS_BENCH_SLOW_PHOTOS", count));
  QTemporaryDir work;
  const QString log = work.filePath(QStringLiteral("tools.log"));
  const QString djpeg = FindProgram(QStringLiteral("djpeg"));
  const QString convert = FindConvert();
  const QString vipsthumbnail = FindProgram(QStringLiteral("vipsthumbnail"));

  Task resize;
  resize.title = QStringLiteral("Resize longest side to %1").arg(kLongest);
  resize.options.resize = ResizeOption::kLongest;
  resize.options.longest_side = kLongest;
  resize.output_size = QSize(kLongest, kLongest * kPhotoSize.height() / kPhotoSize.width());
  Task split;
  split.title = QStringLiteral("Split Landscape into Portraits + Match frame %1x%2")
                    .arg(kFrame.width())
                    .arg(kFrame.height());
  split.options.crop = CropOption::kSplitLandscape;
  split.options.resize = ResizeOption::kMatchFrame;
  split.outputs_per_photo = 2;
  split.output_size = kFrame.transposed();

  const QString size_long = QStringLiteral("%1x%1").arg(kLongest);
  const QString piece = QStringLiteral("%1x%2").arg(kFrame.height()).arg(kFrame.width());
  std::vector<Contender> resize_tools, split_tools;
  if (!djpeg.isEmpty()) {
    const Contender floor = ProcessContender(
        QStringLiteral("djpeg -scale 1/4 (decode only)"), count, photos,
        [&](int i, const QString&) {
          return QStringList{djpeg, "-scale", "1/4", "-outfile", "/dev/null", photos[i]};
        },
        log);
    resize_tools.push_back(floor);
    split_tools.push_back(floor);
  }
  if (!convert.isEmpty()) {
    resize_tools.push_back(ProcessContender(
        QStringLiteral("convert -resize, full decode"), slow_count, photos,
        [&](int i, const QString& out) {
          return QStringList{convert, photos[i], "-resize", size_long, "-quality", "85", out};
        },
        log));
    resize_tools.push_back(ProcessContender(
        QStringLiteral("convert -define jpeg:size -resize"), count, photos,
        [&](int i, const QString& out) {
          return QStringList{convert,    "-define", "jpeg:size=" + size_long,
                             photos[i],  "-resize", size_long,
                             "-quality", "85",      out};
        },
        log));
    // Two halves, each covered and centred on the portrait frame, in one process.
    auto split_command = [&](bool hint) {
      return [&, hint](int i, const QString& out) {
        QStringList args{convert};
        if (hint) {
          args << "-define"
               << QStringLiteral("jpeg:size=%1x%2").arg(2 * kFrame.height()).arg(kFrame.width());
        }
        QString pattern = out;
        pattern.replace(QStringLiteral(".jpg"), QStringLiteral("_%d.jpg"));
        args << photos[i] << "-crop"
             << "2x1@"
             << "+repage"
             << "-resize" << piece + "^"
             << "-gravity"
             << "center"
             << "-extent" << piece << "-quality"
             << "85" << pattern;
        return args;
      };
    };
    split_tools.push_back(ProcessContender(QStringLiteral("convert -crop 2x1@, full decode"),
                                           slow_count, photos, split_command(false), log));
    split_tools.push_back(ProcessContender(QStringLiteral("convert -define jpeg:size -crop"), count,
                                           photos, split_command(true), log));
  }
  if (!vipsthumbnail.isEmpty()) {
    resize_tools.push_back(ProcessContender(
        QStringLiteral("vipsthumbnail -s 1280"), count, photos,
        [&](int i, const QString& out) {
          return QStringList{vipsthumbnail, photos[i], "-s", size_long, "-o", out + "[Q=85]"};
        },
        log));
  }

  bool all_ok = true;
  int task_index = 0;
  for (Task* task : {&resize, &split}) {
    std::vector<Contender> contenders = task == &resize ? resize_tools : split_tools;
    Contender ours;
    ours.name = QStringLiteral("ours: ToolsRun (in process)");
    ours.photos = count;
    ours.run = [&, task](const std::vector<int>& indices, int workers, const QString& out, long*) {
      QStringList some;
      for (int i : indices) some << photos[i];
      return TimeOurRun(*task, some, out, workers);
    };
    contenders.push_back(ours);

    const QString dir = work.filePath(QStringLiteral("task%1").arg(task_index));
    const long decodes_before = JpegDecodes();
    double others = 0;
    const std::vector<Figures> figures = MeasureInterleaved(contenders, dir, 4, &others);
    // The warm-up photo, the photo-by-photo pass and the chunks: each photo three times.
    const long decodes = JpegDecodes() - decodes_before;
    const int runs = 1 + 2 * count;

    const QString out1 = figures.back().out_dir;
    const QStringList outputs = QDir(out1).entryList(QDir::Files, QDir::Name);
    const QSize first =
        outputs.isEmpty() ? QSize() : QImage(QDir(out1).filePath(outputs[0])).size();
    std::printf("\n== %s: %d photos\n", qPrintable(task->title), count);
    std::printf(
        "ours: %d files, the first %s %dx%d (expected %dx%d); %.2f JPEG decodes per photo\n",
        int(outputs.size()), qPrintable(outputs.value(0)), first.width(), first.height(),
        task->output_size.width(), task->output_size.height(), double(decodes) / runs);
    PrintTable(contenders, figures);

    const Figures& our = figures.back();
    double floor = 0;
    for (size_t c = 0; c < contenders.size(); ++c) {
      if (contenders[c].name.startsWith("djpeg")) floor = figures[c].median_ms;
    }
    auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("Targets:\n");
    if (task == &resize) {
      if (floor > 0) {
        std::printf("  one worker within 1.4x of djpeg -scale 1/4: %.2fx  %s\n",
                    our.median_ms / floor, verdict(our.median_ms <= 1.4 * floor));
      }
      for (size_t c = 0; c + 1 < contenders.size(); ++c) {
        const QString& name = contenders[c].name;
        const double want = name.contains("full") ? 5 : name.contains("vips") ? 1.5 : 0;
        if (want > 0) {
          std::printf("  at least %.1fx %s: %.2fx  %s\n", want, qPrintable(name),
                      figures[c].median_ms / our.median_ms,
                      verdict(figures[c].median_ms >= want * our.median_ms));
        }
      }
      // Whole runs through the command line, start-up included.
      const QString velmora_cli =
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-cli"));
      const QString data = work.filePath(QStringLiteral("data"));
      const CommandBatch install =
          RunCommands({{velmora_cli, "--data-dir", data, "install-data"}}, 1, OneThreadEnv(), log);
      const CliRuns cli = BestCliRuns(
          [&](int jobs, const QString& out) {
            QStringList args{velmora_cli,
                             "--data-dir",
                             data,
                             "--jobs",
                             QString::number(jobs),
                             "--quiet",
                             "tools",
                             "-o",
                             out,
                             "--resize",
                             QStringLiteral("long:%1").arg(kLongest),
                             "--quality",
                             "85",
                             "--overwrite"};
            return args << photos;
          },
          5, work.filePath(QStringLiteral("cli")), log);
      all_ok = all_ok && install.ok && cli.ok;
      if (floor > 0) {
        std::printf("  through velmora-cli, one worker: %.1f ms a photo, %.2fx djpeg -scale 1/4\n",
                    cli.one.wall_ms / count, cli.one.wall_ms / count / floor);
      }
      std::printf(
          "  2 workers at least 1.9x one through velmora-cli (whole runs, best of 5): %.2fx  %s\n"
          "    (in process: %.2fx)\n",
          cli.Speedup(), verdict(cli.Speedup() >= 1.9), our.pps2 / our.pps1);
      std::printf(
          "    (other processes used %.0f%% of the two cores during the two-worker chunks)\n",
          100 * others);
    } else {
      std::printf(
          "  a split never decodes a photo twice: %ld decodes for %d photo runs (%d pieces "
          "each)  %s\n",
          decodes, runs, task->outputs_per_photo, verdict(decodes == runs));
      std::printf("  (vipsthumbnail cannot cut a photo in two; ImageMagick is the comparison)\n");
    }
    for (const Figures& f : figures) all_ok = all_ok && f.ok;
    ++task_index;
  }
  std::printf(
      "\nOne thread per process; measured interleaved as the labeling run's table (photo by\n"
      "photo, then chunks of 4 two at a time); ImageMagick's full decode gets %d photos.\n",
      slow_count);
  if (!all_ok) {
    std::printf("\nSome runs FAILED:\n");
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) std::printf("%s\n", f.readAll().right(2000).constData());
  }
  return all_ok ? 0 : 1;
}
