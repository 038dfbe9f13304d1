// Imaging benchmark: a 24 MP photo reduced for a 1280-pixel frame and to a 160-pixel
// thumbnail, by our engine and, in the same run, by vipsthumbnail and ImageMagick's convert.
// With one worker and with two (threads for our engine, processes for the tools).
//
//   imaging_bench [photos-per-run]
//   imaging_bench --once <frame|thumb> <in.jpg> <out.jpg>   (one photo in a fresh process)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

namespace {

using namespace velmora;

constexpr QSize kPhoto(6000, 4000);

// A photo-like picture: smooth light, texture and edges, so the JPEG has a camera's size.
QImage MakePhoto() {
  QImage image(kPhoto, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int n = int(random.bounded(24));
      line[x] = qRgb((x * 200 / kPhoto.width() + n) & 255, (y * 180 / kPhoto.height() + n) & 255,
                     ((x ^ y) / 16 + n) & 255);
    }
  }
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 60; ++i) {
    p.setBrush(QColor::fromHsv(int(random.bounded(360)), 160, 200));
    p.drawEllipse(QPointF(random.bounded(kPhoto.width()), random.bounded(kPhoto.height())),
                  100 + random.bounded(500), 100 + random.bounded(500));
  }
  return image;
}

// Our engine for one photo: shrink-on-load decode, exact resample, JPEG out.
bool RunOurs(const QString& op, const QString& in, const QString& out) {
  const bool frame = op == "frame";
  DecodeOptions options;
  options.target = frame ? QSize(1280, 853) : QSize(160, 107);
  const DecodeResult decoded = DecodeImage(in, options);
  if (!decoded.ok()) return false;
  const QSize full = decoded.original_size;
  const int width = frame ? 1280 : 160;
  const QSize size(width, int(std::lround(double(width) * full.height() / full.width())));
  const QImage resized =
      Resample(decoded.image, size, frame ? ResampleFilter::kLanczos3 : ResampleFilter::kTriangle);
  return EncodeImage(resized, out, 85, nullptr);
}

struct Tool {
  QString name;
  std::function<bool(const QString& op, const QString& in, const QString& out)> run;
};

bool RunProcess(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Milliseconds per photo for `count` photos with `workers` at a time.
double TimePerPhoto(const Tool& tool, const QString& op, const QStringList& inputs,
                    const QString& out_dir, int workers) {
  QThreadPool pool;
  pool.setMaxThreadCount(workers);
  QList<int> indices(inputs.size());
  std::iota(indices.begin(), indices.end(), 0);
  QElapsedTimer timer;
  timer.start();
  const QList<bool> results = QtConcurrent::blockingMapped(
      &pool, indices, std::function<bool(const int&)>([&](const int& i) {
        return tool.run(
            op, inputs[i],
            QDir(out_dir).filePath(QStringLiteral("%1-%2-%3.jpg").arg(tool.name).arg(op).arg(i)));
      }));
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  if (std::find(results.begin(), results.end(), false) != results.end()) return -1;
  return ms / inputs.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && QByteArray(argv[1]) == "--once") {
    QGuiApplication app(argc, argv);
    InitImaging(argv[0]);
    return RunOurs(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4]))
               ? 0
               : 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InitImaging(argv[0]);
  const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 8;

  QTemporaryDir dir;
  std::printf("Making a %d x %d test photo...\n", kPhoto.width(), kPhoto.height());
  const QString photo = dir.filePath("photo.jpg");
  SaveOptions save;
  save.jpeg_quality = 92;
  if (!SaveImage(MakePhoto(), photo, save, nullptr)) {
    std::fprintf(stderr, "cannot write the test photo\n");
    return 1;
  }
  std::printf("  %s, %.1f MB\n", qPrintable(photo), QFile(photo).size() / 1e6);
  // Separate files, so that no tool answers from a cache of its own.
  QStringList inputs;
  for (int i = 0; i < count; ++i) {
    const QString copy = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
    QFile::copy(photo, copy);
    inputs << copy;
  }
  const QString out_dir = dir.filePath("out");
  QDir().mkpath(out_dir);

  const QString self = QCoreApplication::applicationFilePath();
  const QString vipsthumbnail = QStandardPaths::findExecutable("vipsthumbnail");
  QString convert = QStandardPaths::findExecutable("convert", {"/usr/bin"});
  if (convert.isEmpty()) convert = QStandardPaths::findExecutable("convert");

  QList<Tool> tools;
  tools << Tool{"ours", RunOurs};
  tools << Tool{"ours-process", [&](const QString& op, const QString& in, const QString& out) {
                  return RunProcess(self, {"--once", op, in, out});
                }};
  if (!vipsthumbnail.isEmpty()) {
    tools << Tool{"vipsthumbnail", [&](const QString& op, const QString& in, const QString& out) {
                    return RunProcess(vipsthumbnail, {in, "-s", op == "frame" ? "1280x" : "160x",
                                                      "-o", out + "[Q=85]"});
                  }};
  }
  if (!convert.isEmpty()) {
    tools << Tool{"convert", [&](const QString& op, const QString& in, const QString& out) {
                    return RunProcess(convert, {in, "-resize", op == "frame" ? "1280x" : "160x",
                                                "-quality", "85", out});
                  }};
  }

  // Warm the disk cache and the libraries once.
  RunOurs("frame", inputs[0], QDir(out_dir).filePath("warm.jpg"));

  std::printf(
      "\n%d photos per run; milliseconds per photo (lower is better);\n"
      "ratio = tool / ours. \"ours\" runs in-process threads as the application does;\n"
      "\"ours-process\" and the tools start one process per photo.\n\n",
      count);
  std::printf("%-24s %-8s %10s %8s\n", "task", "workers", "ms/photo", "ratio");
  for (const QString op : {"frame", "thumb"}) {
    const QString task = op == "frame" ? "24 MP -> 1280 wide" : "24 MP -> 160 thumbnail";
    for (int workers : {1, 2}) {
      double ours = 0;
      for (const Tool& tool : tools) {
        const double ms = TimePerPhoto(tool, op, inputs, out_dir, workers);
        if (tool.name == "ours") ours = ms;
        if (ms < 0) {
          std::printf("%-24s %-8d %10s %8s  %s\n", qPrintable(task), workers, "failed", "",
                      qPrintable(tool.name));
          continue;
        }
        std::printf("%-24s %-8d %10.1f %8.2f  %s\n", qPrintable(task), workers, ms,
                    ours > 0 ? ms / ours : 0.0, qPrintable(tool.name));
      }
    }
  }
  return 0;
}
