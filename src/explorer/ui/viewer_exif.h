#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace velmora {

struct PhotoMetadata;

// "1/125" for 0.008 s: one over the time, rounded half to even; "0/1" for zero. Times of a
// second or more (and the absent value -1) follow the same rule: 1/1, 1/0, 1/-1.
QString ExposureTimeText(double seconds);

// A number as the viewer writes it: up to 15 significant digits, no trailing zeros (72, 2.8).
QString DecimalText(double value);

// The 36 lines of the viewer's EXIF list for the file at `path`. `jpeg_quality` is the
// estimated quality (-1 when the file is no JPEG), `file_date` its FileDateText.
QStringList ViewerExifLines(const QString& path, const PhotoMetadata& metadata, int jpeg_quality,
                            const QString& file_date);

// The zoom that fits a photo into the viewer's client area with a small margin:
// 0.95 × the smaller of the height and width ratios. 1 when either size is empty.
float FitScale(QSize client, QSize photo);

}  // namespace velmora
