#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

#include "video/capture_service.h"

namespace velmora {

// The formats a camera offers as the format list shows them: "YUYV 640x480", one entry per
// caption. Two formats that differ only in frame rate keep both, the rate added to the name
// ("YUYV 30 fps 640x480"); entries that would read the same are left out, the first kept.
struct FormatChoices {
  QList<VideoFormat> formats;
  QStringList captions;
};
FormatChoices ListFormatChoices(const QList<VideoFormat>& offered);

// The height of the live picture `view_width` wide for a format of `format` (640x480 in 321
// pixels: 241), rounded half to even; `view_width` for an empty format.
int VideoViewHeight(int view_width, QSize format);

// The frame turned left to right, as " Mirror mode " shows it.
QImage MirrorFrame(const QImage& frame);

}  // namespace velmora
