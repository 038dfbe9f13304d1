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

#include "bench_util.h"
#include "core/language_texts.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "tools/run_questions.h"
#include "tools/tools_run.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr QSize kFrame(800, 480);
constexpr int kLongest = 1280;

struct Row {
  QString name;
  int photos = 0;
  double median_ms = 0;
  double pps1 = 0;
  double pps2 = 0;
  long peak_kb = 0;
  bool ok = true;
};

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

void PrintTable(const std::vector<Row>& rows, const QString& floor_name) {
  double floor = 0, ours = 0;
  for (const Row& row : rows) {
    if (row.name.startsWith(floor_name)) floor = row.median_ms;
    if (row.name.startsWith("ours")) ours = row.median_ms;
  }
  std::printf("%s %6s %9s %8s %8s %8s %8s %8s %8s\n", qPrintable(Pad("", 34)), "photos", "median",
              "x floor", "vs ours", "1w ph/s", "2w ph/s", "speedup", "peak MB");
  for (const Row& row : rows) {
    std::printf("%s %6d %7.1fms %8.2f %8.2f %8.2f %8.2f %8.2f %8s %s\n",
                qPrintable(Pad(row.name, 34)), row.photos, row.median_ms,
                floor > 0 ? row.median_ms / floor : 0.0, ours > 0 ? row.median_ms / ours : 0.0,
                row.pps1, row.pps2, row.pps1 > 0 ? row.pps2 / row.pps1 : 0.0,
                row.peak_kb ? qPrintable(QString::number(row.peak_kb / 1024)) : "-",
                row.ok ? "" : "FAILED");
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
  const QByteArray slow_env = qgetenv("TOOLS_BENCH_SLOW_PHOTOS");
  const int slow_count = slow_env.isEmpty() ? count : std::clamp(slow_env.toInt(), 1, count);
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

  struct Tool {
    QString name;
    int photos;
    std::function<QStringList(const QString& in, const QString& out)> command;
  };
  const QString size_long = QStringLiteral("%1x%1").arg(kLongest);
  const QString piece = QStringLiteral("%1x%2").arg(kFrame.height()).arg(kFrame.width());
  std::vector<Tool> resize_tools, split_tools;
  if (!djpeg.isEmpty()) {
    const Tool floor{QStringLiteral("djpeg -scale 1/4 (decode only)"), count,
                     [&](const QString& in, const QString&) {
                       return QStringList{djpeg, "-scale", "1/4", "-outfile", "/dev/null", in};
                     }};
    resize_tools.push_back(floor);
    split_tools.push_back(floor);
  }
  if (!convert.isEmpty()) {
    resize_tools.push_back({QStringLiteral("convert -resize, full decode"), slow_count,
                            [&](const QString& in, const QString& out) {
                              return QStringList{convert,    in,   "-resize", size_long,
                                                 "-quality", "85", out};
                            }});
    resize_tools.push_back({QStringLiteral("convert -define jpeg:size -resize"), count,
                            [&](const QString& in, const QString& out) {
                              return QStringList{convert,    "-define", "jpeg:size=" + size_long,
                                                 in,         "-resize", size_long,
                                                 "-quality", "85",      out};
                            }});
    // Two halves, each covered and centred on the portrait frame, in one process.
    auto split_command = [&](bool hint) {
      return [&, hint](const QString& in, const QString& out) {
        QStringList args{convert};
        if (hint) {
          args << "-define"
               << QStringLiteral("jpeg:size=%1x%2").arg(2 * kFrame.height()).arg(kFrame.width());
        }
        QString pattern = out;
        pattern.replace(QStringLiteral(".jpg"), QStringLiteral("_%d.jpg"));
        args << in << "-crop"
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
    split_tools.push_back(
        {QStringLiteral("convert -crop 2x1@, full decode"), slow_count, split_command(false)});
    split_tools.push_back(
        {QStringLiteral("convert -define jpeg:size -crop"), count, split_command(true)});
  }
  if (!vipsthumbnail.isEmpty()) {
    resize_tools.push_back({QStringLiteral("vipsthumbnail -s 1280"), count,
                            [&](const QString& in, const QString& out) {
                              return QStringList{vipsthumbnail, in,   "-s",
                                                 size_long,     "-o", out + "[Q=85]"};
                            }});
  }

  // Warm the disk cache.
  for (const QString& p : photos) {
    QFile f(p);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(1 << 20).isEmpty()) {
      }
  }

  bool all_ok = true;
  int task_index = 0;
  for (Task* task : {&resize, &split}) {
    std::vector<Row> rows;
    const std::vector<Tool>& tools = task == &resize ? resize_tools : split_tools;
    int tool_index = 0;
    for (const Tool& tool : tools) {
      Row row{tool.name, tool.photos};
      for (int workers : {1, 2}) {
        const QString dir =
            work.filePath(QStringLiteral("t%1-%2-%3").arg(task_index).arg(tool_index).arg(workers));
        QDir().mkpath(dir);
        std::vector<QStringList> commands;
        for (int i = 0; i < tool.photos; ++i) {
          commands.push_back(
              tool.command(photos[i], QDir(dir).filePath(QFileInfo(photos[i]).fileName())));
        }
        const BatchRun batch = RunCommands(commands, workers, OneThreadEnv(), log);
        row.ok = row.ok && batch.ok;
        if (workers == 1) {
          std::vector<double> ms;
          for (const ChildRun& r : batch.runs) ms.push_back(r.ms);
          row.median_ms = Median(ms);
          row.pps1 = tool.photos / (batch.wall_ms / 1000);
        } else {
          row.pps2 = tool.photos / (batch.wall_ms / 1000);
          row.peak_kb = batch.peak_rss_kb;
        }
      }
      rows.push_back(row);
      ++tool_index;
    }

    // Ours: each photo in a run of its own, then the set with one and two workers.
    Row ours{QStringLiteral("ours: ToolsRun (in process)"), count};
    const QString single = work.filePath(QStringLiteral("ours-single-%1").arg(task_index));
    TimeOurRun(*task, {photos[0]}, single, 1);  // warm the libraries
    std::vector<double> ms;
    for (const QString& p : photos) {
      const double t = TimeOurRun(*task, {p}, single, 1);
      ours.ok = ours.ok && t >= 0;
      ms.push_back(t);
    }
    ours.median_ms = Median(ms);
    const QString out1 = work.filePath(QStringLiteral("ours-1-%1").arg(task_index));
    const long decodes_before = JpegDecodes();
    const double one = TimeOurRun(*task, photos, out1, 1);
    const long decodes = JpegDecodes() - decodes_before;
    const double two =
        TimeOurRun(*task, photos, work.filePath(QStringLiteral("ours-2-%1").arg(task_index)), 2);
    ours.ok = ours.ok && one > 0 && two > 0;
    ours.pps1 = count / (one / 1000);
    ours.pps2 = count / (two / 1000);
    rows.push_back(ours);

    // What came out.
    const QStringList outputs = QDir(out1).entryList(QDir::Files, QDir::Name);
    const QSize first =
        outputs.isEmpty() ? QSize() : QImage(QDir(out1).filePath(outputs[0])).size();

    std::printf("\n== %s: %d photos\n", qPrintable(task->title), count);
    std::printf(
        "ours: %d files, the first %s %dx%d (expected %dx%d); %.2f JPEG decodes per photo\n",
        int(outputs.size()), qPrintable(outputs.value(0)), first.width(), first.height(),
        task->output_size.width(), task->output_size.height(), double(decodes) / count);
    PrintTable(rows, QStringLiteral("djpeg"));

    double floor = 0;
    for (const Row& row : rows) {
      if (row.name.startsWith("djpeg")) floor = row.median_ms;
    }
    auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("Targets:\n");
    if (task == &resize) {
      if (floor > 0) {
        std::printf("  one worker within 1.4x of djpeg -scale 1/4: %.2fx  %s\n",
                    ours.median_ms / floor, verdict(ours.median_ms <= 1.4 * floor));
      }
      for (const Row& row : rows) {
        const double want = row.name.contains("full") ? 5 : row.name.contains("vips") ? 1.5 : 0;
        if (want > 0) {
          std::printf("  at least %.1fx %s: %.2fx  %s\n", want, qPrintable(row.name),
                      row.median_ms / ours.median_ms,
                      verdict(row.median_ms >= want * ours.median_ms));
        }
      }
      std::printf("  2 workers at least 1.8x one: %.2fx  %s\n", ours.pps2 / ours.pps1,
                  verdict(ours.pps2 >= 1.8 * ours.pps1));
    } else {
      std::printf(
          "  a split never decodes a photo twice: %ld decodes for %d photos (%d pieces)  %s\n",
          decodes, count, int(outputs.size()), verdict(decodes == count));
      std::printf("  (vipsthumbnail cannot cut a photo in two; ImageMagick is the comparison)\n");
    }
    for (const Row& row : rows) all_ok = all_ok && row.ok;
    ++task_index;
  }
  if (!all_ok) {
    std::printf("\nSome runs FAILED:\n");
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) std::printf("%s\n", f.readAll().right(2000).constData());
  }
  return all_ok ? 0 : 1;
}
