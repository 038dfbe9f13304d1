#pragma once

#include <QSize>

namespace velmora {

// What the program starts with where nobody chose otherwise: the settings file's defaults, the
// engine's option structs and the command line all take these.
inline constexpr int kDefaultJpegQuality = 85;  // 0..100
inline constexpr int kDefaultFrameWidth = 800;
inline constexpr int kDefaultFrameHeight = 600;
inline constexpr QSize kDefaultFrameSize{kDefaultFrameWidth, kDefaultFrameHeight};

}  // namespace velmora
