// Writes the 24 MP photo set the labeling and tools benchmarks share.
//
//   make_bench_photos FOLDER [count]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "bench_util.h"
#include "imaging/imaging_init.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_photos FOLDER [count]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  velmora::InitImaging(argv[0]);
  const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 24;
  QElapsedTimer timer;
  timer.start();
  const QStringList photos =
      velmora::bench::MakeBenchPhotos(QString::fromLocal8Bit(argv[1]), count);
  if (photos.isEmpty()) return 1;
  qint64 bytes = 0;
  for (const QString& p : photos) bytes += QFile(p).size();
  std::printf("%d photos of %d x %d, quality 92, with EXIF: %.1f MB each on average (%.0f s)\n",
              int(photos.size()), velmora::bench::kPhotoSize.width(),
              velmora::bench::kPhotoSize.height(), double(bytes) / photos.size() / 1e6,
              double(timer.elapsed()) / 1000);
  return 0;
}
