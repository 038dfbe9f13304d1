#include "imaging_fixtures.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <cstdlib>
#include <exiv2/exiv2.hpp>

#include "imaging/codec.h"
#include "imaging/imaging_init.h"
#include "test_util.h"

namespace velmora::test {

QImage MakePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] =
          qRgb(60 + 100 * x / std::max(1, width - 1), 60 + 100 * y / std::max(1, height - 1), 128);
    }
  }
  QPainter p(&image);
  const int bw = std::max(1, width / 4);
  const int bh = std::max(1, height / 4);
  p.fillRect(0, 0, bw, bh, QColor(CornerColour(0)));
  p.fillRect(width - bw, 0, bw, bh, QColor(CornerColour(1)));
  p.fillRect(0, height - bh, bw, bh, QColor(CornerColour(2)));
  p.fillRect(width - bw, height - bh, bw, bh, QColor(CornerColour(3)));
  return image;
}

QRgb CornerColour(int corner) {
  static const QRgb colours[] = {qRgb(230, 20, 20), qRgb(20, 220, 20), qRgb(20, 20, 230),
                                 qRgb(235, 235, 20)};
  return colours[corner & 3];
}

QString WriteJpeg(const QString& path, const QImage& image, int quality,
                  const std::function<void(Exiv2::ExifData&)>& set_exif) {
  InitImaging();
  QByteArray bytes = EncodeJpeg(image, quality);
  if (set_exif) {
    Exiv2::Image::AutoPtr img = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    img->readMetadata();
    Exiv2::ExifData exif;
    set_exif(exif);
    img->setExifData(exif);
    img->writeMetadata();
    Exiv2::BasicIo& io = img->io();
    io.open();
    bytes.resize(io.size());
    io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), io.size());
    io.close();
  }
  return WriteFile(path, bytes);
}

QByteArray Run(const QString& program, const QStringList& arguments, int* exit_code) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    if (exit_code) *exit_code = -1;
    return {};
  }
  if (exit_code) *exit_code = process.exitCode();
  return process.readAllStandardOutput().trimmed();
}

QString ExifTool(const QString& path, const QString& tag, bool numeric) {
  QStringList args = {"-s3", "-" + tag};
  if (numeric) args.prepend("-n");
  args << path;
  return QString::fromUtf8(Run("exiftool", args));
}

int MaxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int r = 0; r < x.height(); ++r) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c) {
      worst =
          std::max({worst, std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                    std::abs(qBlue(p[c]) - qBlue(q[c])), std::abs(qAlpha(p[c]) - qAlpha(q[c]))});
    }
  }
  return worst;
}

double MeanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1e9;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int r = 0; r < x.height(); ++r) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c) {
      sum += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
             std::abs(qBlue(p[c]) - qBlue(q[c]));
    }
  }
  return sum / (3.0 * x.width() * x.height());
}

QImage DecodeStored(const QString& path) {
  DecodeOptions options;
  options.apply_orientation = false;
  return DecodeImage(path, options).image;
}

}  // namespace velmora::test
