/*
 * Turns the formats a capture service offers into the format list's entries, computes the live
 * view's height for a format size, and mirrors frames left to right.
 */
#include "video/video_formats.h"

#include <QHash>
#include <QSet>

#include "core/rounding.h"

namespace velmora {

FormatChoices ListFormatChoices(const QList<VideoFormat>& offered) {
  auto size_text = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
  // The frame rates offered under one name and size: more than one needs the rate to tell
  // the entries apart.
  QHash<QString, QSet<double>> rates;
  // The first pass collects the frame rates for each name and size, so the second pass knows when
  // a caption needs the rate.
  for (const VideoFormat& f : offered)
    rates[f.name + QLatin1Char(' ') + size_text(f.size)] << f.frame_rate;
  FormatChoices choices;
  QSet<QString> shown;
  for (const VideoFormat& f : offered) {
    // Formats with a zero or negative width or height never appear in the list.
    if (f.size.isEmpty()) continue;
    QString name = f.name.isEmpty() ? QStringLiteral("Video") : f.name;
    if (rates.value(f.name + QLatin1Char(' ') + size_text(f.size)).size() > 1 && f.frame_rate > 0) {
      name += QStringLiteral(" %1 fps").arg(QString::number(f.frame_rate, 'g', 4));
    }
    const QString caption = name + QLatin1Char(' ') + size_text(f.size);
    if (shown.contains(caption)) continue;
    shown.insert(caption);
    choices.formats << f;
    choices.captions << caption;
  }
  return choices;
}

int VideoViewHeight(int view_width, QSize format) {
  if (format.isEmpty()) return view_width;
  // A 640x320 format at 321 wide gives 160.5, which rounds half to even to 160.
  return static_cast<int>(
      RoundHalfEven(static_cast<double>(view_width) * format.height() / format.width()));
}

QImage MirrorFrame(const QImage& frame) { return frame.mirrored(true, false); }

}  // namespace velmora
