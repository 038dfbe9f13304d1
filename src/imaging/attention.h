#pragma once

// Where a cover crop cuts: around the middle of the picture, or around its most interesting
// part (libvips' attention: edges, skin tones and strong colours), found on a small copy.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace velmora {

enum class CropAnchor { kCentre, kAttention };

// "centre" / "attention", as the settings file and the command line spell them.
QString CropAnchorName(CropAnchor anchor);
std::optional<CropAnchor> ParseCropAnchor(const QString& name);

// The centre of the most interesting part of the picture, as fractions of its width and
// height; the middle (0.5, 0.5) for a null or featureless picture.
QPointF AttentionCentre(const QImage& picture);

// A `window`-sized rectangle of an `area`-sized picture centred on `centre` (fractions of the
// area), moved inside the area where it would stick out; centred along an axis the window
// fills.
QRect WindowAround(QSize area, QSize window, QPointF centre);

}  // namespace velmora
