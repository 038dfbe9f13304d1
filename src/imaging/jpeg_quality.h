#pragma once

// The JPEG quality (1-100) a file was written with, estimated from its quantisation tables (DQT)
// by comparison with the IJG standard tables scaled by each quality. Hand-written and bounds-
// checked for hostile input: any byte string is safe to pass.

#include <QByteArray>
#include <QString>

namespace velmora {

// 1-100; for tables written by libjpeg's quality scaling (libjpeg, TurboJPEG, most tools) the
// exact quality. Custom camera tables give the nearest IJG quality. 0 when the data holds no
// readable quantisation table (not a JPEG, garbage, truncated before the first DQT).
int EstimateJpegQuality(const QByteArray& jpeg);
// The same for a file (reads only until the first scan). 0 when unreadable.
int EstimateJpegQualityOfFile(const QString& path);

}  // namespace velmora
