// Writes the seed files of the photo fuzzers: a small picture in each format the photo list
// admits and that this machine writes, and the start of each kind of file that is refused.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "imaging/metadata.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  velmora::InitImaging(argv[0]);
  if (argc < 2) return 2;
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.path());
  QImage picture(24, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) picture.setPixel(x, y, qRgb(x * 10, y * 15, 128));
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(out.filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  };
  for (const char* ext : {"jpg", "png", "tif", "webp", "heic", "avif", "gif", "bmp", "jp2"}) {
    QByteArray bytes = velmora::EncodeImageData(picture, QString::fromLatin1(ext), 80, nullptr);
    if (QByteArray(ext) == "jpg") {
      velmora::GpsTags tags;
      tags.latitude_ref = QStringLiteral("S");
      tags.latitude = {33, 51, 24.5};
      tags.longitude_ref = QStringLiteral("E");
      tags.longitude = {151, 12, 55.1};
      velmora::ApplyGps(&bytes, tags, nullptr);
    }
    if (!bytes.isEmpty()) write(QStringLiteral("seed.%1").arg(ext), bytes);
  }
  write("seed-mp4", QByteArray("\0\0\0\x18"
                               "ftypisom\0\0\0\0isommp41\0\0\0\x10moov",
                               32));
  write("seed-qt", QByteArray("\0\0\0\x08wide\0\0\0\x10mdat\0\0\0\0\0\0\0\0", 24));
  write("seed-avi", QByteArray("RIFF\x40\0\0\0AVI LIST\0\0\0\0", 20));
  write("seed-mkv", QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01", 9));
  write("seed-text", QByteArray("not a photo at all"));
  return 0;
}
