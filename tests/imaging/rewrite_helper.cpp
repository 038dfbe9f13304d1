// Rewrites a photo in place in an endless loop (date, then a lossless turn) until it is killed;
// the imaging tests kill it at random moments and check that the photo is still whole.
#include <QGuiApplication>
#include <cstdio>

#include "imaging/imaging_init.h"
#include "imaging/lossless.h"
#include "imaging/metadata.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  velmora::InitImaging(argv[0]);
  const QString path = QString::fromLocal8Bit(argv[1]);
  for (long i = 0;; ++i) {
    QString error;
    const QString date =
        i % 2 ? QStringLiteral("2009:08:01 07:05:30") : QStringLiteral("2011:02:03 04:05:06");
    if (!velmora::WriteShootingDate(path, date, {}, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
    if (!velmora::LosslessRotateJpeg(path, 90).ok) return 1;
    if (i == 0) {
      std::printf("started\n");
      std::fflush(stdout);
    }
  }
}
