// Labeling benchmark: the 24 MP photo set labeled onto an 800 x 480 frame by our labeling run
// and, in the same run, by djpeg (the decode floor), ImageMagick and vipsthumbnail, each with
// one thread per process, one photo at a time and then two at a time. Prints per-photo medians,
// photos per second, ratios, the two-worker speed-up, peak memory and SSIM against a
// full-decode Lanczos reference.
//
//   labeling_bench PHOTO_FOLDER      (photos from make_bench_photos)
//
// LABELING_BENCH_SLOW_PHOTOS limits the photos given to ImageMagick's full decode (default all);
// LABELING_BENCH_SSIM_PHOTOS the photos compared for SSIM (default 8).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "bench_util.h"
#include "core/dates.h"
#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"
#include "labeler/label_text.h"
#include "labeler/labeling_run.h"
#include "labeler/preview_placement.h"

namespace {

using namespace velmora;
using namespace velmora::bench;

constexpr QSize kFrame(800, 480);

int EnvInt(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback : std::max(1, value.toInt());
}

// One contender's figures.
struct Row {
  QString name;
  int photos = 0;
  double median_ms = 0;  // per photo, one at a time
  double pps1 = 0;       // photos per second, one at a time
  double pps2 = 0;       // two at a time
  long peak_kb = 0;      // peak memory of one process (two workers)
  std::optional<double> ssim;
  QString output_dir;  // outputs of the one-at-a-time pass, for SSIM
  bool ok = true;
};

// The look of a labeling run as `velmora-cli label` sets it up by default: the date at the
// bottom left, placed as the preview places it for the first photo.
LabelingLook MakeLook(const QString& first_photo, DayNumber date) {
  LabelingLook look;
  LabelStyle style;
  style.pre_text.clear();
  style.post_text.clear();
  style.font_name = ChooseLabelFontFamily(style.font_name, InstalledFontFamilies());
  LabelAlignment alignment;
  SetAlignment(alignment, AlignButton::kBottom);
  PreviewPlacementInput in;
  in.photo_size = ReadImageSize(first_photo).value_or(kPhotoSize);
  in.frame_size = kFrame;
  in.style = style;
  in.label_text = ComposeLabelText(style, date, LabelTextMode::kPreview, false, QLocale::c());
  in.alignment = alignment;
  const PreviewPlacement placed = PlaceLabelAsPreview(in);
  look.frame_size = kFrame;
  look.style = style;
  look.fractions = placed.fractions;
  look.orientation = placed.orientation;
  look.frame_area = placed.area;
  look.buttons = ButtonsOf(alignment);
  look.filter = RunResampleFilter(ResampleChoice::kSharp);
  look.jpeg_quality = 85;
  look.locale = QLocale::c();
  return look;
}

DayNumber ShootingDay(const QString& path) {
  const MetadataResult read = ReadMetadata(path);
  return ParseExifDateTime(read.metadata.date_time_original)
      .value_or(ToDayNumber(QDate(2023, 6, 1)));
}

LabelingOptions RunOptions(const std::vector<LabelingPhoto>& photos, const LabelingLook& look,
                           const QString& folder, int threads) {
  LabelingOptions options;
  options.photos = photos;
  options.look = look;
  options.save_folder = folder;
  options.threads = threads;
  return options;
}

// Labels `photos` with our run; milliseconds of the whole run, or a negative number on failure.
double TimeOurRun(const std::vector<LabelingPhoto>& photos, const LabelingLook& look,
                  const QString& folder, int threads) {
  QDir().mkpath(folder);
  OverwriteAllRule overwrite(true);
  LabelingRun run(RunOptions(photos, look, folder, threads), overwrite);
  QElapsedTimer timer;
  timer.start();
  const LabelingSummary summary = run.Run();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return summary.written == int(photos.size()) ? ms : -1;
}

// The reference: the full-size decode, Lanczos-3 to the cover size, the run's centred window.
QImage Reference(const QString& photo) {
  const DecodeResult full = DecodeImage(photo);
  if (!full.ok()) return {};
  const QSize cover = CoverSize(full.image.size(), kFrame);
  return Crop(Resample(full.image, cover, ResampleFilter::kLanczos3), CropWindow(cover, kFrame));
}

QString Mb(long kb) { return QString::number(double(kb) / 1024, 'f', 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: labeling_bench PHOTO_FOLDER\n");
    return 2;
  }
  // One libvips thread per photo, as every tool below gets one thread per process.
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
  const int slow_count = std::min(count, EnvInt("LABELING_BENCH_SLOW_PHOTOS", count));
  const int ssim_count = std::min(count, EnvInt("LABELING_BENCH_SSIM_PHOTOS", 8));
  QTemporaryDir work;
  const QString log = work.filePath(QStringLiteral("tools.log"));
  const QString bin = QCoreApplication::applicationDirPath();

  std::vector<LabelingPhoto> list;
  for (const QString& p : photos) list.push_back({p, ShootingDay(p), QSize()});
  const LabelingLook look = MakeLook(photos[0], list[0].date);
  const float font_ratio = ComputeFontRatio(look.style.font_size, look.frame_area.size);
  const RenderedLabelPlace label = PlaceOutputLabel(
      kFrame, ComposeLabelText(look.style, list[0].date, LabelTextMode::kRun, false, look.locale),
      look.style, look.fractions, font_ratio, look.frame_area.size.width(), look.buttons);

  std::printf(
      "%d photos of %d x %d to an %d x %d frame; label \"%s\", %d pt, outlined, at (%d, %d)\n",
      count, kPhotoSize.width(), kPhotoSize.height(), kFrame.width(), kFrame.height(),
      qPrintable(
          ComposeLabelText(look.style, list[0].date, LabelTextMode::kRun, false, look.locale)),
      label.points, label.origin.x(), label.origin.y());

  // ---- The other tools, one process per photo.
  const QString djpeg = FindProgram(QStringLiteral("djpeg"));
  const QString convert = FindConvert();
  const QString vipsthumbnail = FindProgram(QStringLiteral("vipsthumbnail"));
  QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!QFileInfo::exists(font)) font = QStringLiteral("DejaVu-Sans");

  struct Tool {
    QString name;
    int photos;
    bool writes;  // makes an output picture (djpeg only decodes)
    std::function<QStringList(int i, const QString& out)> command;
  };
  auto im = [&](bool hint) {
    return [&, hint](int i, const QString& out) {
      QStringList args{convert};
      if (hint)
        args << "-define"
             << QStringLiteral("jpeg:size=%1x%2").arg(kFrame.width()).arg(kFrame.height());
      const QString text =
          ComposeLabelText(look.style, list[i].date, LabelTextMode::kRun, false, look.locale);
      args << photos[i] << "-resize"
           << QStringLiteral("%1x%2^").arg(kFrame.width()).arg(kFrame.height()) << "-gravity"
           << "center"
           << "-extent" << QStringLiteral("%1x%2").arg(kFrame.width()).arg(kFrame.height())
           << "-gravity"
           << "SouthWest"
           << "-font" << font << "-pointsize" << QString::number(label.points * 4 / 3) << "-fill"
           << "white"
           << "-stroke"
           << "black"
           << "-strokewidth"
           << "2"
           << "-annotate"
           << QStringLiteral("+%1+%2")
                  .arg(label.origin.x())
                  .arg(kFrame.height() - label.origin.y() - label.points * 4 / 3 - 4)
           << text << "-quality"
           << "85" << out;
      return args;
    };
  };
  std::vector<Tool> tools;
  if (!djpeg.isEmpty()) {
    for (const char* scale : {"1/8", "1/4"}) {
      tools.push_back({QStringLiteral("djpeg -scale %1 (decode only)").arg(scale), count, false,
                       [&, scale](int i, const QString&) {
                         return QStringList{djpeg,      "-scale",    scale,
                                            "-outfile", "/dev/null", photos[i]};
                       }});
    }
  }
  if (!convert.isEmpty()) {
    tools.push_back({QStringLiteral("convert, full decode"), slow_count, true, im(false)});
    tools.push_back({QStringLiteral("convert -define jpeg:size"), count, true, im(true)});
  }
  if (!vipsthumbnail.isEmpty()) {
    tools.push_back(
        {QStringLiteral("vipsthumbnail --smartcrop centre"), count, true,
         [&](int i, const QString& out) {
           return QStringList{
               vipsthumbnail, photos[i],
               "--size",      QStringLiteral("%1x%2").arg(kFrame.width()).arg(kFrame.height()),
               "--smartcrop", "centre",
               "-o",          out + "[Q=85]"};
         }});
  }

  // Warm the disk cache and the libraries.
  TimeOurRun({list[0]}, look, work.filePath(QStringLiteral("warm")), 1);
  for (const QString& p : photos) {
    QFile f(p);
    if (f.open(QIODevice::ReadOnly))
      while (!f.read(1 << 20).isEmpty()) {
      }
  }

  std::vector<Row> rows;
  int tool_index = 0;
  for (const Tool& tool : tools) {
    Row row;
    row.name = tool.name;
    row.photos = tool.photos;
    for (int workers : {1, 2}) {
      const QString dir = work.filePath(QStringLiteral("tool%1-%2").arg(tool_index).arg(workers));
      QDir().mkpath(dir);
      std::vector<QStringList> commands;
      for (int i = 0; i < tool.photos; ++i) {
        commands.push_back(tool.command(i, QDir(dir).filePath(QFileInfo(photos[i]).fileName())));
      }
      const BatchRun batch = RunCommands(commands, workers, OneThreadEnv(), log);
      row.ok = row.ok && batch.ok;
      const double pps = tool.photos / (batch.wall_ms / 1000);
      if (workers == 1) {
        std::vector<double> ms;
        for (const ChildRun& r : batch.runs) ms.push_back(r.ms);
        row.median_ms = Median(ms);
        row.pps1 = pps;
        if (tool.writes) row.output_dir = dir;
      } else {
        row.pps2 = pps;
        row.peak_kb = batch.peak_rss_kb;
      }
    }
    rows.push_back(row);
    ++tool_index;
  }

  // ---- Ours, in this process: each photo on its own, then the whole set with 1 and 2 workers.
  Row ours;
  ours.name = QStringLiteral("ours: LabelingRun (in process)");
  ours.photos = count;
  {
    std::vector<double> ms;
    const QString single = work.filePath(QStringLiteral("ours-single"));
    for (const LabelingPhoto& p : list) {
      const double t = TimeOurRun({p}, look, single, 1);
      ours.ok = ours.ok && t >= 0;
      ms.push_back(t);
    }
    ours.median_ms = Median(ms);
    const long decodes_before = JpegDecodes();
    const double one = TimeOurRun(list, look, work.filePath(QStringLiteral("ours-1")), 1);
    const long decodes = JpegDecodes() - decodes_before;
    const double two = TimeOurRun(list, look, work.filePath(QStringLiteral("ours-2")), 2);
    ours.ok = ours.ok && one > 0 && two > 0;
    ours.pps1 = count / (one / 1000);
    ours.pps2 = count / (two / 1000);
    ours.output_dir = work.filePath(QStringLiteral("ours-1"));
    std::printf("ours: %.2f JPEG decodes per photo in the 1-worker run\n", double(decodes) / count);
  }

  // ---- Ours through the command line, with its peak memory; a quarter of the set shows
  // whether memory grows with the number of photos.
  Row cli;
  cli.name = QStringLiteral("ours: velmora-cli label");
  cli.photos = count;
  long cli_small_peak_kb = 0;
  {
    const QString data = work.filePath(QStringLiteral("data"));
    const QString velmora_cli = QDir(bin).filePath(QStringLiteral("velmora-cli"));
    const BatchRun install =
        RunCommands({{velmora_cli, "--data-dir", data, "install-data"}}, 1, OneThreadEnv(), log);
    auto label = [&](int jobs, int n, const QString& out) {
      QStringList args{velmora_cli,  "--data-dir", data,    "--jobs",    QString::number(jobs),
                       "--quiet",    "label",      "-o",    out,         "--frame",
                       "800x480",    "--filter",   "sharp", "--quality", "85",
                       "--overwrite"};
      args << photos.mid(0, n);
      return RunCommands({args}, 1, OneThreadEnv(), log);
    };
    const BatchRun one = label(1, count, work.filePath(QStringLiteral("cli-1")));
    const BatchRun two = label(2, count, work.filePath(QStringLiteral("cli-2")));
    const BatchRun small = label(2, std::max(1, count / 4), work.filePath(QStringLiteral("cli-s")));
    cli.ok = install.ok && one.ok && two.ok && small.ok;
    cli.median_ms = one.wall_ms / count;  // a whole run, start-up included, per photo
    cli.pps1 = count / (one.wall_ms / 1000);
    cli.pps2 = count / (two.wall_ms / 1000);
    cli.peak_kb = two.peak_rss_kb;
    cli_small_peak_kb = small.peak_rss_kb;
    cli.output_dir = work.filePath(QStringLiteral("cli-1"));
  }

  // ---- SSIM of the area above the label against the full-decode Lanczos reference.
  const QRect unlabeled(0, 0, kFrame.width(), std::max(16, label.origin.y() - 4));
  std::vector<QImage> references(ssim_count);
  QList<int> indices(ssim_count);
  std::iota(indices.begin(), indices.end(), 0);
  QtConcurrent::blockingMap(indices, [&](int i) { references[i] = Reference(photos[i]); });
  auto ssim_of = [&](const QString& dir, const QString& suffix) -> std::optional<double> {
    if (dir.isEmpty()) return std::nullopt;
    std::vector<double> values;
    for (int i = 0; i < ssim_count; ++i) {
      const QString name =
          QFileInfo(photos[i]).completeBaseName() + suffix + QStringLiteral(".jpg");
      const QImage out(QDir(dir).filePath(name));
      if (out.isNull() || references[i].isNull()) return std::nullopt;
      values.push_back(Ssim(out, references[i], unlabeled, 1));
    }
    double sum = 0;
    for (double v : values) sum += v;
    return sum / values.size();
  };
  for (Row& row : rows) {
    if (!row.output_dir.isEmpty() && row.photos >= ssim_count)
      row.ssim = ssim_of(row.output_dir, {});
  }
  ours.ssim = ssim_of(ours.output_dir, {});
  cli.ssim = ssim_of(cli.output_dir, QStringLiteral("_Framed"));
  rows.push_back(ours);
  rows.push_back(cli);

  // ---- What the outputs carry.
  {
    const QString first = QDir(ours.output_dir).filePath(QFileInfo(photos[0]).fileName());
    const MetadataResult meta = ReadMetadata(first);
    const QImage thumb = ReadExifThumbnail(first);
    std::printf(
        "ours: output %dx%d, Make \"%s\", Model \"%s\", DateTimeOriginal \"%s\", "
        "EXIF thumbnail %dx%d\n",
        QImage(first).width(), QImage(first).height(), qPrintable(meta.metadata.make),
        qPrintable(meta.metadata.model), qPrintable(meta.metadata.date_time_original),
        thumb.width(), thumb.height());
  }

  // ---- The table.
  const double floor8 = rows.size() > 0 && rows[0].name.contains("1/8") ? rows[0].median_ms : 0;
  const double floor4 = rows.size() > 1 && rows[1].name.contains("1/4") ? rows[1].median_ms : 0;
  std::printf(
      "\nOne thread per process (VIPS_CONCURRENCY=1, MAGICK_THREAD_LIMIT=1); \"1 worker\" = one "
      "photo\n"
      "at a time, \"2 workers\" = two at a time (two processes, or two run threads for ours).\n"
      "median = per photo, one at a time (tools: one process per photo, start-up included; the\n"
      "command line: its whole run / photos). x floor = median / djpeg -scale 1/8 median.\n"
      "SSIM: mean over the first %d photos, area above the label (rows 0-%d), against a full\n"
      "decode resampled with Lanczos-3, best of +-1 row.\n\n",
      ssim_count, unlabeled.bottom());
  std::printf("%s %6s %9s %8s %8s %8s %8s %8s %8s %7s\n", qPrintable(Pad("", 34)), "photos",
              "median", "x floor", "1w ph/s", "2w ph/s", "speedup", "peak MB", "SSIM", "");
  for (const Row& row : rows) {
    std::printf(
        "%s %6d %7.1fms %8.2f %8.2f %8.2f %8.2f %8s %8s %7s\n", qPrintable(Pad(row.name, 34)),
        row.photos, row.median_ms, floor8 > 0 ? row.median_ms / floor8 : 0.0, row.pps1, row.pps2,
        row.pps1 > 0 ? row.pps2 / row.pps1 : 0.0, row.peak_kb ? qPrintable(Mb(row.peak_kb)) : "-",
        row.ssim ? qPrintable(QString::number(*row.ssim, 'f', 4)) : "-", row.ok ? "" : "FAILED");
  }
  std::printf(
      "\nours (in process) against each tool, per-photo median (tool / ours, higher is better):\n");
  for (const Row& row : rows) {
    if (row.name.startsWith("ours")) continue;
    std::printf("  %s %6.2fx\n", qPrintable(Pad(row.name, 34)), row.median_ms / ours.median_ms);
  }
  std::printf("\nTargets:\n");
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  if (floor8 > 0) {
    std::printf("  one worker within 1.3x of djpeg -scale 1/8: %.2fx  %s\n",
                ours.median_ms / floor8, verdict(ours.median_ms <= 1.3 * floor8));
  }
  if (floor4 > 0) {
    std::printf(
        "    (1/8 gives %dx%d, short of %dx%d; the 1/4 decode it must use costs %.2fx the 1/8 "
        "floor; ours is %.2fx djpeg -scale 1/4)\n",
        kPhotoSize.width() / 8, kPhotoSize.height() / 8, kFrame.width(), kFrame.height(),
        floor4 / floor8, ours.median_ms / floor4);
  }
  for (const Row& row : rows) {
    const double want = row.name.contains("full")            ? 6
                        : row.name.contains("jpeg:size")     ? 2
                        : row.name.contains("vipsthumbnail") ? 1.5
                                                             : 0;
    if (want > 0) {
      std::printf("  at least %.1fx %s: %.2fx  %s\n", want, qPrintable(row.name),
                  row.median_ms / ours.median_ms, verdict(row.median_ms >= want * ours.median_ms));
    }
  }
  std::printf("  2 workers at least 1.8x one: %.2fx (in process), %.2fx (command line)  %s\n",
              ours.pps2 / ours.pps1, cli.pps2 / cli.pps1, verdict(ours.pps2 >= 1.8 * ours.pps1));
  std::printf("  peak memory below 300 MB with 2 workers: %s MB for %d photos, %s MB for %d  %s\n",
              qPrintable(Mb(cli.peak_kb)), count, qPrintable(Mb(cli_small_peak_kb)),
              std::max(1, count / 4), verdict(cli.peak_kb < 300 * 1024));
  for (const Row& row : rows) {
    if (row.name.startsWith("vipsthumbnail") && row.ssim && ours.ssim) {
      std::printf("  SSIM at least vipsthumbnail's: %.4f vs %.4f  %s\n", *ours.ssim, *row.ssim,
                  verdict(*ours.ssim >= *row.ssim));
    }
  }
  bool ok = ours.ok && cli.ok;
  for (const Row& row : rows) ok = ok && row.ok;
  if (!ok) std::printf("\nSome runs FAILED; see the log lines above.\n");
  if (!ok && QFile::exists(log)) {
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    std::printf("%s\n", f.readAll().right(2000).constData());
  }
  return ok ? 0 : 1;
}
