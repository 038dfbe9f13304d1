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

// The look of a labeling run as `velmora-cli label --filter sharp` sets it up: the date at the
// bottom left, placed as the preview places it for the first photo; Lanczos-3, quality 85.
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
  auto text_of = [&](int i) {
    return ComposeLabelText(look.style, list[i].date, LabelTextMode::kRun, false, look.locale);
  };
  const RenderedLabelPlace label =
      PlaceOutputLabel(kFrame, text_of(0), look.style, look.fractions,
                       ComputeFontRatio(look.style.font_size, look.frame_area.size),
                       look.frame_area.size.width(), look.buttons);
  std::printf(
      "%d photos of %d x %d to an %d x %d frame; label \"%s\", %d pt, outlined, at (%d, %d)\n",
      count, kPhotoSize.width(), kPhotoSize.height(), kFrame.width(), kFrame.height(),
      qPrintable(text_of(0)), label.points, label.origin.x(), label.origin.y());

  // ---- The contenders: the tools one process per photo, ours in this process.
  const QString djpeg = FindProgram(QStringLiteral("djpeg"));
  const QString convert = FindConvert();
  const QString vipsthumbnail = FindProgram(QStringLiteral("vipsthumbnail"));
  QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!QFileInfo::exists(font)) font = QStringLiteral("DejaVu-Sans");
  const QString frame_text = QStringLiteral("%1x%2").arg(kFrame.width()).arg(kFrame.height());
  const int pixels = label.points * 4 / 3;  // the label's size in pixels (points at 96 dpi)

  std::vector<Contender> contenders;
  std::vector<bool> writes;  // makes a picture to compare (djpeg only decodes)
  auto add = [&](Contender c, bool makes_output) {
    contenders.push_back(std::move(c));
    writes.push_back(makes_output);
  };
  if (!djpeg.isEmpty()) {
    for (const char* scale : {"1/8", "1/4"}) {
      add(ProcessContender(
              QStringLiteral("djpeg -scale %1 (decode only)").arg(scale), count, photos,
              [&, scale](int i, const QString&) {
                return QStringList{djpeg, "-scale", scale, "-outfile", "/dev/null", photos[i]};
              },
              log),
          false);
    }
  }
  auto im = [&](bool hint) {
    return [&, hint](int i, const QString& out) {
      QStringList args{convert};
      if (hint)
        args << "-define"
             << "jpeg:size=" + frame_text;
      args << photos[i] << "-resize" << frame_text + "^"
           << "-gravity"
           << "center"
           << "-extent" << frame_text << "-gravity"
           << "SouthWest"
           << "-font" << font << "-pointsize" << QString::number(pixels) << "-fill"
           << "white"
           << "-stroke"
           << "black"
           << "-strokewidth"
           << "2"
           << "-annotate"
           << QStringLiteral("+%1+%2")
                  .arg(label.origin.x())
                  .arg(kFrame.height() - label.origin.y() - pixels - 4)
           << text_of(i) << "-quality"
           << "85" << out;
      return args;
    };
  };
  if (!convert.isEmpty()) {
    add(ProcessContender(QStringLiteral("convert, full decode"), slow_count, photos, im(false),
                         log),
        true);
    add(ProcessContender(QStringLiteral("convert -define jpeg:size"), count, photos, im(true), log),
        true);
  }
  if (!vipsthumbnail.isEmpty()) {
    add(ProcessContender(
            QStringLiteral("vipsthumbnail --smartcrop centre"), count, photos,
            [&](int i, const QString& out) {
              return QStringList{vipsthumbnail, photos[i], "--size", frame_text,
                                 "--smartcrop", "centre",  "-o",     out + "[Q=85]"};
            },
            log),
        true);
  }
  Contender ours;
  ours.name = QStringLiteral("ours: LabelingRun (in process)");
  ours.photos = count;
  ours.run = [&](const std::vector<int>& indices, int workers, const QString& out, long*) {
    std::vector<LabelingPhoto> some;
    for (int i : indices) some.push_back(list[i]);
    return TimeOurRun(some, look, out, workers);
  };
  add(ours, true);
  const size_t ours_index = contenders.size() - 1;

  const long decodes_before = JpegDecodes();
  double others = 0;
  const std::vector<Figures> figures = MeasureInterleaved(contenders, work.path(), 4, &others);
  // Our run decodes each photo once: the warm-up photo, the photo-by-photo pass, the chunks.
  const double decodes_per_photo =
      double(JpegDecodes() - decodes_before) / (1 + 2 * contenders[ours_index].photos);
  std::printf("ours: %.2f JPEG decodes per photo\n", decodes_per_photo);

  // ---- Ours through the command line, whole runs with start-up, and its peak memory; a
  // quarter of the set shows whether memory grows with the number of photos.
  const QString data = work.filePath(QStringLiteral("data"));
  const QString velmora_cli = QDir(bin).filePath(QStringLiteral("velmora-cli"));
  const CommandBatch install =
      RunCommands({{velmora_cli, "--data-dir", data, "install-data"}}, 1, OneThreadEnv(), log);
  auto cli_command = [&](int jobs, int n, const QString& out) {
    QStringList args{velmora_cli,  "--data-dir", data,    "--jobs",    QString::number(jobs),
                     "--quiet",    "label",      "-o",    out,         "--frame",
                     frame_text,   "--filter",   "sharp", "--quality", "85",
                     "--overwrite"};
    args << photos.mid(0, n);
    return args;
  };
  const CliRuns cli_runs =
      BestCliRuns([&](int jobs, const QString& out) { return cli_command(jobs, count, out); }, 5,
                  work.filePath(QStringLiteral("cli")), log);
  const int small_count = std::max(1, count / 4);
  const QString small_out = work.filePath(QStringLiteral("cli-s"));
  QDir().mkpath(small_out);
  const CommandBatch cli_small =
      RunCommands({cli_command(2, small_count, small_out)}, 1, OneThreadEnv(), log);
  Figures cli;
  cli.ok = install.ok && cli_runs.ok && cli_small.ok;
  cli.median_ms = cli_runs.one.wall_ms / count;
  cli.pps1 = count / (cli_runs.one.wall_ms / 1000);
  cli.pps2 = count / (cli_runs.two.wall_ms / 1000);
  cli.peak_kb = cli_runs.two.peak_rss_kb;

  // ---- What cutting around the most interesting part costs over the centred cut: whole
  // in-process runs with one worker, alternated, the fastest of three each.
  double centred_ms = 0, attention_ms = 0;
  {
    LabelingLook attention_look = look;
    attention_look.anchor = CropAnchor::kAttention;
    for (int round = 0; round < 3; ++round) {
      for (bool attention : {false, true}) {
        const QString out = work.filePath(QStringLiteral("anchor-%1-%2").arg(attention).arg(round));
        const double ms = TimeOurRun(list, attention ? attention_look : look, out, 1);
        double& best = attention ? attention_ms : centred_ms;
        if (ms > 0 && (best == 0 || ms < best)) best = ms;
        QDir(out).removeRecursively();
      }
    }
  }

  // ---- SSIM of the area above the label against the full-decode Lanczos reference.
  const QRect unlabeled(0, 0, kFrame.width(), std::max(16, label.origin.y() - 4));
  std::vector<QImage> references(ssim_count);
  QList<int> indices(ssim_count);
  std::iota(indices.begin(), indices.end(), 0);
  QtConcurrent::blockingMap(indices, [&](int i) { references[i] = Reference(photos[i]); });
  auto ssim_of = [&](const QString& dir, const QString& suffix) -> std::optional<double> {
    double sum = 0;
    for (int i = 0; i < ssim_count; ++i) {
      const QImage out(QDir(dir).filePath(QFileInfo(photos[i]).completeBaseName() + suffix +
                                          QStringLiteral(".jpg")));
      if (out.isNull() || references[i].isNull()) return std::nullopt;
      sum += Ssim(out, references[i], unlabeled, 1);
    }
    return ssim_count > 0 ? std::optional<double>(sum / ssim_count) : std::nullopt;
  };
  std::vector<std::optional<double>> ssim(contenders.size());
  for (size_t c = 0; c < contenders.size(); ++c) {
    if (writes[c] && contenders[c].photos >= ssim_count) ssim[c] = ssim_of(figures[c].out_dir, {});
  }
  const std::optional<double> cli_ssim = ssim_of(cli_runs.one_out, QStringLiteral("_Framed"));

  // ---- What our outputs carry.
  {
    const QString first =
        QDir(figures[ours_index].out_dir).filePath(QFileInfo(photos[0]).fileName());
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
  double floor8 = 0, floor4 = 0;
  for (size_t c = 0; c < contenders.size(); ++c) {
    if (contenders[c].name.startsWith("djpeg -scale 1/8")) floor8 = figures[c].median_ms;
    if (contenders[c].name.startsWith("djpeg -scale 1/4")) floor4 = figures[c].median_ms;
  }
  const Figures& our = figures[ours_index];
  std::printf(
      "\nOne thread per process (VIPS_CONCURRENCY=1, MAGICK_THREAD_LIMIT=1). Measured "
      "interleaved:\n"
      "photo by photo, each contender in turn (\"1 worker\"), then in chunks of 4 photos two at a\n"
      "time (\"2 workers\": two processes, or two run threads for ours). median = per photo "
      "(tools:\n"
      "one process per photo, start-up included; the command line: a whole run of all photos,\n"
      "start-up included, / photos; the fastest of 5). x floor = median / djpeg -scale 1/8 median. "
      "SSIM: mean over\n"
      "the first %d photos, rows 0-%d (above the label), against a full decode resampled with\n"
      "Lanczos-3, best of +-1 row. ImageMagick's full decode gets %d photos (it is slow).\n\n",
      ssim_count, unlabeled.bottom(), slow_count);
  std::printf("%s %6s %9s %8s %8s %8s %8s %8s %8s\n", qPrintable(Pad("", 34)), "photos", "median",
              "x floor", "1w ph/s", "2w ph/s", "speedup", "peak MB", "SSIM");
  auto print_row = [&](const QString& name, int photos_given, const Figures& f,
                       std::optional<double> s) {
    std::printf("%s %6d %7.1fms %8.2f %8.2f %8.2f %8.2f %8s %8s %s\n", qPrintable(Pad(name, 34)),
                photos_given, f.median_ms, floor8 > 0 ? f.median_ms / floor8 : 0.0, f.pps1, f.pps2,
                f.pps1 > 0 ? f.pps2 / f.pps1 : 0.0, f.peak_kb ? qPrintable(Mb(f.peak_kb)) : "-",
                s ? qPrintable(QString::number(*s, 'f', 4)) : "-", f.ok ? "" : "FAILED");
  };
  for (size_t c = 0; c < contenders.size(); ++c) {
    print_row(contenders[c].name, contenders[c].photos, figures[c], ssim[c]);
  }
  print_row(QStringLiteral("ours: velmora-cli label"), count, cli, cli_ssim);

  std::printf("\nours (in process) against each tool, per-photo median (tool / ours):\n");
  for (size_t c = 0; c < ours_index; ++c) {
    std::printf("  %s %6.2fx\n", qPrintable(Pad(contenders[c].name, 34)),
                figures[c].median_ms / our.median_ms);
  }
  std::printf("\nTargets:\n");
  auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
  if (floor8 > 0) {
    std::printf("  one worker within 1.3x of djpeg -scale 1/8: %.2fx  %s\n", our.median_ms / floor8,
                verdict(our.median_ms <= 1.3 * floor8));
  }
  if (floor4 > 0) {
    std::printf(
        "    1/8 gives %dx%d, short of %dx%d, so ours decodes at 1/4: djpeg -scale 1/4 alone is\n"
        "    %.2fx the 1/8 floor\n",
        kPhotoSize.width() / 8, kPhotoSize.height() / 8, kFrame.width(), kFrame.height(),
        floor4 / floor8);
    std::printf(
        "  one worker within 1.15x of djpeg -scale 1/4 (the floor an %dx%d frame has): %.2fx in "
        "process, %.2fx through velmora-cli  %s\n",
        kFrame.width(), kFrame.height(), our.median_ms / floor4, cli.median_ms / floor4,
        verdict(our.median_ms <= 1.15 * floor4 && cli.median_ms <= 1.15 * floor4));
  }
  for (size_t c = 0; c < ours_index; ++c) {
    const QString& name = contenders[c].name;
    const double want = name.contains("full")        ? 6
                        : name.contains("jpeg:size") ? 2
                        : name.contains("vips")      ? 1.5
                                                     : 0;
    if (want > 0) {
      std::printf("  at least %.1fx %s: %.2fx  %s\n", want, qPrintable(name),
                  figures[c].median_ms / our.median_ms,
                  verdict(figures[c].median_ms >= want * our.median_ms));
    }
  }
  std::printf(
      "  2 workers at least 1.9x one through velmora-cli (whole runs, best of 5): %.2fx  %s\n"
      "    (in process: %.2fx; what velmora-cli does before and after its workers, start-up\n"
      "    and reading the list, takes about %.0f ms of a run)\n",
      cli.pps2 / cli.pps1, verdict(cli.pps2 >= 1.9 * cli.pps1), our.pps2 / our.pps1,
      std::max(0.0, cli_runs.one.wall_ms - count * our.median_ms));
  std::printf("    (other processes used %.0f%% of the two cores during the two-worker chunks)\n",
              100 * others);
  if (centred_ms > 0 && attention_ms > 0) {
    std::printf(
        "  an attention crop costs at most 10%% of the run: %.1f ms a photo centred, %.1f ms "
        "around the subject, +%.1f%%  %s\n",
        centred_ms / count, attention_ms / count, 100 * (attention_ms / centred_ms - 1),
        verdict(attention_ms <= 1.1 * centred_ms));
  }
  std::printf("  peak memory below 300 MB with 2 workers: %s MB for %d photos, %s MB for %d  %s\n",
              qPrintable(Mb(cli.peak_kb)), count, qPrintable(Mb(cli_small.peak_rss_kb)),
              small_count, verdict(cli.peak_kb < 300 * 1024));
  for (size_t c = 0; c < ours_index; ++c) {
    if (contenders[c].name.startsWith("vipsthumbnail") && ssim[c] && ssim[ours_index]) {
      std::printf("  SSIM at least vipsthumbnail's: %.4f vs %.4f  %s\n", *ssim[ours_index],
                  *ssim[c], verdict(*ssim[ours_index] >= *ssim[c]));
    }
  }
  bool ok = cli.ok && decodes_per_photo > 0;
  for (const Figures& f : figures) ok = ok && f.ok;
  if (!ok) {
    std::printf("\nSome runs FAILED:\n");
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) std::printf("%s\n", f.readAll().right(2000).constData());
  }
  return ok ? 0 : 1;
}
