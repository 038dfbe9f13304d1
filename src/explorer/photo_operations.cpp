#include "explorer/photo_operations.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <mutex>

#include "core/language_texts.h"
#include "core/text_ids.h"
#include "imaging/codec.h"
#include "imaging/defaults.h"
#include "imaging/file_write.h"
#include "imaging/formats.h"
#include "imaging/jpeg_quality.h"
#include "imaging/lossless.h"
#include "imaging/metadata.h"
#include "imaging/resample.h"

namespace velmora {
namespace {

constexpr int kDefaultQuality = kDefaultJpegQuality;  // for a JPEG whose tables cannot be read

OperationResult Failed(const QString& error, int message_text = 0) {
  OperationResult r;
  r.error = error;
  r.message_text = message_text;
  return r;
}

// A file we may change: it exists and is not read-only (the rule the writers check again).
bool Changeable(const QString& path, OperationResult* refusal, int message_text) {
  QFileInfo info(path);
  if (!info.isFile()) {
    *refusal = Failed(QStringLiteral("%1: the file does not exist").arg(path), message_text);
    return false;
  }
  if (IsReadOnlyFile(path)) {
    *refusal = Failed(QStringLiteral("%1: the file is read-only").arg(path), message_text);
    return false;
  }
  return true;
}

OperationResult Done() {
  OperationResult r;
  r.ok = true;
  r.written = true;
  return r;
}

}  // namespace

TrimWords TrimWordsIn(const LanguageTexts& texts) {
  TrimWords words;
  // A language file of an older version lacks these texts: its words stay English.
  auto take = [&](int n, QString& word) { word = texts.TextOr(n, word).trimmed(); };
  take(text::kOnePixel, words.one_pixel);
  take(text::kPixels, words.pixels);
  take(text::kTrimmedLeft, words.left);
  take(text::kTrimmedTop, words.top);
  take(text::kTrimmedBoth, words.both);
  take(text::kTrimmedBlocks, words.blocks);
  return words;
}

QString TrimmedEdgesText(QSize trimmed_pixels, const TrimWords& words) {
  const int left = trimmed_pixels.width(), top = trimmed_pixels.height();
  auto pixels = [&](int n) { return n == 1 ? words.one_pixel : words.pixels.arg(n); };
  if (left > 0 && top > 0) return words.both.arg(pixels(left)).arg(top);
  if (left > 0) return words.left.arg(pixels(left));
  if (top > 0) return words.top.arg(pixels(top));
  return {};
}

int ClockwiseDegrees(RotateCommand command) {
  switch (command) {
    case RotateCommand::k90CW:
      return 90;
    case RotateCommand::k90CCW:
      return 270;
    case RotateCommand::k180CW:
      return 180;
  }
  return 0;
}

OperationResult RotatePhoto(const QString& path, RotateCommand command, bool lossless_allowed) {
  OperationResult refusal;
  const int degrees = ClockwiseDegrees(command);
  const bool dot_jpg = QFileInfo(path).suffix().toLower() == QLatin1String("jpg");
  if (lossless_allowed && dot_jpg) {
    if (!Changeable(path, &refusal, text::kRotationNotLossless)) return refusal;
    LosslessResult lr = LosslessRotateJpeg(path, degrees);
    if (!lr.ok) return Failed(lr.error, text::kRotationNotLossless);
    OperationResult r = Done();
    r.lossless = true;
    r.trimmed = lr.trimmed;
    r.trimmed_pixels = lr.trimmed_pixels;
    return r;
  }
  if (!Changeable(path, &refusal, 0)) return refusal;
  // Turning means writing the picture anew; a photo whose camera data cannot be written back
  // into its own format is refused rather than turned without it.
  const ContentFormat format = IdentifyFile(path);
  if (!format.IsPhoto()) return Failed(NotAPhotoError(path, format));
  const bool carries_metadata =
      format.kind == ContentKind::kJpeg || format.kind == ContentKind::kPng ||
      format.kind == ContentKind::kWebp || format.kind == ContentKind::kTiff;
  if (!carries_metadata) {
    const MetadataResult metadata = ReadMetadata(path);
    if (format.IsHeifFamily() || metadata.metadata.has_exif) {
      return Failed(QStringLiteral("%1: a %2 photo cannot be turned here without losing its "
                                   "camera data; the file was left as it is")
                        .arg(path, format.name));
    }
  }
  DecodeResult decoded = DecodeImage(path);
  if (!decoded.ok()) return Failed(decoded.error);
  QImage turned = Rotate90(decoded.image, degrees);
  SaveOptions save;
  save.metadata_source = path;
  save.refuse_metadata_loss = true;
  if (IsJpegExtension(path)) {
    int quality = EstimateJpegQualityOfFile(path);
    save.jpeg_quality = quality > 0 ? quality : kDefaultQuality;
  }
  QString error;
  if (!SaveImage(turned, path, save, &error)) return Failed(error);
  return Done();
}

OperationResult SetShootingDate(const QString& path, const QString& exif_text) {
  OperationResult refusal;
  if (!Changeable(path, &refusal, 0)) return refusal;
  if (!IsJpegExtension(path)) {
    return Failed(QStringLiteral("%1: only JPEG photos carry a shooting date here").arg(path));
  }
  InPlaceOptions keep;
  keep.keep_mtime = true;
  QString error;
  if (!WriteShootingDate(path, exif_text, keep, &error)) return Failed(error);
  return Done();
}

OperationResult UpdateThumbnail(const QString& path) {
  OperationResult refusal;
  if (!Changeable(path, &refusal, text::kIsReadOnly)) return refusal;
  QString error;
  if (!RebuildExifThumbnail(path, QImage(), InPlaceOptions(), &error))
    return Failed(error, text::kExifThumbnailNotUpdated);
  return Done();
}

int UpdateAllThumbnails(const QStringList& paths, int jobs,
                        const std::function<void(int done)>& progress, QStringList* errors) {
  std::atomic<int> failures{0}, done{0};
  std::mutex report;
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, jobs));
  QtConcurrent::blockingMap(&pool, paths, [&](const QString& path) {
    OperationResult r = UpdateThumbnail(path);
    std::lock_guard lock(report);
    if (!r.ok) {
      ++failures;
      if (errors) errors->append(r.error);
    }
    if (progress) progress(++done);
  });
  return failures;
}

QString ThumbnailFailuresMessage(const LanguageTexts& texts, int failures) {
  return QString::number(failures) + QLatin1Char(' ') +
         texts.Text(text::kThumbnailsNotUpdated).trimmed() + QLatin1Char('\n') +
         texts.Text(text::kOnlyWritableJpegs);
}

OperationResult RemoveExifData(const QString& path) {
  OperationResult refusal;
  if (!Changeable(path, &refusal, 0)) return refusal;
  QString error;
  OperationResult r = Done();
  if (!RemoveExif(path, InPlaceOptions(), &error, &r.trimmed, &r.trimmed_pixels))
    return Failed(error);
  return r;
}

QString MyNewDate(const QDate& date, int hour, int minute, int second) {
  return date.toString(QStringLiteral("yyyy:MM:dd")) + QStringLiteral(" %1:%2:%3")
                                                           .arg(hour, 2, 10, QLatin1Char('0'))
                                                           .arg(minute, 2, 10, QLatin1Char('0'))
                                                           .arg(second, 2, 10, QLatin1Char('0'));
}

DialogTime DialogTimeOf(const QString& text) {
  auto number = [&](int pos, int fallback) {
    bool ok = false;
    int v = text.mid(pos, 2).toInt(&ok);
    return ok ? v : fallback;
  };
  return {number(11, 12), number(14, 0), number(17, 0)};
}

}  // namespace velmora
