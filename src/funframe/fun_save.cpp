/*
 * Turns a loaded FunCanvas and its text objects into one flat picture and writes it, and works out
 * where that picture sits on a printed page. SaveEditResult drives the save in order:
 * SavePathForFilter fixes the extension, the overwrite question is asked, and ComposeFunFrame
 * builds the picture (Flatten, then MergeTextLabels). The picture is then encoded as BMP or JPEG,
 * JPEGs get EXIF data, and the bytes are written atomically. Every failing encode or metadata step
 * leaves bytes empty, and one check after encoding turns that into the error.
 */
#include "funframe/fun_save.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

#include "imaging/codec.h"
#include "imaging/metadata.h"

namespace velmora {

// Only '/' counts as a separator. With no slash, lastIndexOf gives -1, so mid(0) keeps the whole
// name and left(0) adds nothing. Example: "/a/pic.png" with kJpeg gives "/a/pic.jpg". "/a/.hidden"
// keeps its leading dot because dot > 0 fails, giving "/a/.hidden.jpg". kAll also gives ".jpg".
QString SavePathForFilter(const QString& chosen_path, SaveFilter filter) {
  const int slash = chosen_path.lastIndexOf(QLatin1Char('/'));
  QString name = chosen_path.mid(slash + 1);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) name.truncate(dot);
  return chosen_path.left(slash + 1) + name +
         (filter == SaveFilter::kBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

// A null picture or an empty text list draws nothing, and no QPainter is opened. CanvasFont and
// LayoutText take the same scale, so fonts and line positions are sized alike.
void MergeTextLabels(QImage* picture, const std::vector<TextObject>& texts, float scale) {
  if (!picture || picture->isNull() || texts.empty()) return;
  QPainter painter(picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const TextObject& object : texts) {
    painter.setFont(CanvasFont(object, scale));
    painter.setPen(object.format.color);
    for (const TextLine& line : LayoutText(object, scale)) {
      // Top-left placement: the line's ascent starts at its top.
      painter.drawText(QRect(line.top_left, QSize(1 << 20, 1 << 20)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);
    }
  }
}

QImage ComposeFunFrame(const FunCanvas& canvas, const std::vector<TextObject>& texts) {
  // The canvas is const here, so Flatten works from its state without changing it. The text scale
  // comes from the canvas size.
  QImage picture = canvas.Flatten(false);
  MergeTextLabels(&picture, texts, TextScale(canvas.canvas_size()));
  return picture;
}

SaveResult SaveEditResult(const FunCanvas& canvas, const std::vector<TextObject>& texts,
                          const SaveRequest& request) {
  SaveResult result;
  if (!canvas.loaded()) {
    result.error = QStringLiteral("no photo is loaded");
    return result;
  }
  // The extension is settled first, so the overwrite question names the file really written.
  const QString path = SavePathForFilter(request.chosen_path, request.filter);
  result.path = path;
  // A missing confirm_overwrite callback counts as No, so an existing file is never replaced. The
  // result is then cancelled, with its path already set.
  if (QFileInfo::exists(path) && !(request.confirm_overwrite && request.confirm_overwrite(path))) {
    result.cancelled = true;
    return result;
  }
  const QImage picture = ComposeFunFrame(canvas, texts);
  QByteArray bytes;
  QString error;
  if (request.filter == SaveFilter::kBitmap) {
    bytes = EncodeImageData(picture, QStringLiteral("bmp"), 100, &error);
  } else {
    // Quality is clamped to 1..100, so a request of 0 or below saves at quality 1.
    bytes = EncodeJpeg(picture, std::clamp(request.jpeg_quality, 1, 100));
    if (bytes.isEmpty()) error = QStringLiteral("the picture cannot be encoded as JPEG");
    const QString source = canvas.source_photo_path();
    // With a source photo file, its metadata is copied into the new JPEG, using the composed
    // picture's size and thumbnail. Otherwise fixed snapshot texts and the request's clock are
    // written. Either failure clears bytes, which the check below reports.
    if (!bytes.isEmpty() && !source.isEmpty() && QFileInfo(source).isFile()) {
      CopyMetadataOptions options;
      options.new_size = picture.size();
      options.thumbnail_from = picture;
      if (!CopyMetadata(source, &bytes, options, &error)) bytes.clear();
    } else if (!bytes.isEmpty()) {
      // The EXIF date-time form: colons inside the date, a space before the time.
      const QString date = request.now.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
      if (!ApplyExifTexts(
              &bytes,
              {{QStringLiteral("Exif.Image.ImageDescription"), QStringLiteral("Snapshot picture")},
               {QStringLiteral("Exif.Image.Make"), request.camera_name},
               {QStringLiteral("Exif.Image.Software"), QStringLiteral("Velmora 2.0")},
               {QStringLiteral("Exif.Photo.DateTimeOriginal"), date},
               {QStringLiteral("Exif.Photo.DateTimeDigitized"), date}},
              &error)) {
        bytes.clear();
      }
    }
    // Every saved JPEG carries an EXIF thumbnail of itself.
    if (!bytes.isEmpty() && !ApplyExifThumbnail(&bytes, picture, &error)) bytes.clear();
  }
  if (bytes.isEmpty()) {
    // The message always names the path; a generic text is used when no step filled error.
    result.error = QStringLiteral("%1: %2").arg(
        path, error.isEmpty() ? QStringLiteral("cannot be encoded") : error);
    return result;
  }
  if (!WriteFileAtomically(path, bytes, &error)) {
    result.error = error.isEmpty() ? QStringLiteral("%1: cannot be written").arg(path) : error;
    return result;
  }
  result.ok = true;
  return result;
}

// An empty picture or page gives an empty QRect. Example: a 400x300 picture on a 1000x1000 page at
// (0,0) gives s = min(2.5, 3.33) = 2.5, so the picture is 1000x750 at (0,125). Adding 0.5 rounds
// each side, and neither side drops below 1.
QRect PrintPlacement(QSize picture, QRect page) {
  if (picture.isEmpty() || page.isEmpty()) return {};
  const double s =
      std::min(double(page.width()) / picture.width(), double(page.height()) / picture.height());
  const int w = std::max(1, int(picture.width() * s + 0.5));
  const int h = std::max(1, int(picture.height() * s + 0.5));
  return QRect(page.left() + (page.width() - w) / 2, page.top() + (page.height() - h) / 2, w, h);
}

}  // namespace velmora
