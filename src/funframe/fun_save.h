#pragma once

// Saving the fun frame as one flat picture, and the page arithmetic of printing it. The layered
// canvas is never touched: the flat picture is made from a copy, so a failed write leaves the
// composition as editable as before.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "funframe/fun_canvas.h"
#include "funframe/text_objects.h"
#include "imaging/defaults.h"

namespace velmora {

// The save dialog's filter entries.
enum class SaveFilter { kAll = 1, kJpeg = 2, kBitmap = 3 };

// The path the dialog's choice is written to: its extension replaced by ".bmp" for the bitmap
// filter, else by ".jpg".
QString SavePathForFilter(const QString& chosen_path, SaveFilter filter);

// Draws every text object onto `picture` (the flattened canvas) in creation order.
void MergeTextLabels(QImage* picture, const std::vector<TextObject>& texts, float scale);

// The canvas flattened (layers cut to the canvas, white where nothing covers) with the texts.
QImage ComposeFunFrame(const FunCanvas& canvas, const std::vector<TextObject>& texts);

struct SaveRequest {
  QString chosen_path;  // as the dialog returned it
  SaveFilter filter = SaveFilter::kAll;
  int jpeg_quality = kDefaultJpegQuality;  // 0 counts as 1
  // Asked with the final path (after the filter settled its extension) when it exists.
  std::function<bool(const QString&)> confirm_overwrite;
  // For a picture without a source photo file (a snapshot): the camera's name and the clock.
  QString camera_name;
  QDateTime now;
};

struct SaveResult {
  bool ok = false;
  bool cancelled = false;  // the overwrite question was answered No
  QString path;            // the file written
  QString error;
};

// SaveEditResult: composes the fun frame and writes it atomically as JPEG (with the source
// photo's camera data, or the snapshot fields, and a fresh EXIF thumbnail) or BMP.
SaveResult SaveEditResult(const FunCanvas& canvas, const std::vector<TextObject>& texts,
                          const SaveRequest& request);

// Where a picture lands on a printer page: scaled to fit with its proportions, centred.
QRect PrintPlacement(QSize picture, QRect page);

}  // namespace velmora
