#pragma once

// Fixtures for the imaging tests: pictures made in code, EXIF set with Exiv2, and the external
// oracles (exiftool, jpegtran) run through QProcess.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace Exiv2 {
class ExifData;
}

namespace velmora::test {

// A picture with a smooth gradient and four coloured corner blocks (top-left red, top-right
// green, bottom-left blue, bottom-right yellow), so turns and mirrors are visible.
QImage MakePicture(int width, int height);

// The colour of the block at a corner: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
QRgb CornerColour(int corner);

// Writes `image` as a JPEG (TurboJPEG) and, when `set_exif` is given, an EXIF block filled by it.
QString WriteJpeg(const QString& path, const QImage& image, int quality = 92,
                  const std::function<void(Exiv2::ExifData&)>& set_exif = {});

// Runs a program, returns its standard output (trimmed); empty when it could not run.
QByteArray Run(const QString& program, const QStringList& arguments, int* exit_code = nullptr);

// exiftool's value of one tag (`-s3`), `numeric` for -n.
QString ExifTool(const QString& path, const QString& tag, bool numeric = false);

// Largest difference of any channel between two pictures of the same size (-1 when the sizes
// differ).
int MaxDifference(const QImage& a, const QImage& b);
// Mean absolute channel difference.
double MeanDifference(const QImage& a, const QImage& b);

// The stored picture as exactly as possible (no orientation applied).
QImage DecodeStored(const QString& path);

}  // namespace velmora::test
