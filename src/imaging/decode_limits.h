#pragma once

// Internal: the size check every decoder makes from a header before it decodes, in one wording.

#include <QString>

#include "imaging/codec.h"

namespace velmora::internal {

inline bool PixelCountAllowed(qint64 w, qint64 h, const DecodeOptions& options) {
  return options.max_pixels <= 0 || w * h <= options.max_pixels;
}

inline QString TooLarge(qint64 w, qint64 h) {
  return QStringLiteral("the picture is too large to open (%1 x %2 pixels)").arg(w).arg(h);
}

}  // namespace velmora::internal
