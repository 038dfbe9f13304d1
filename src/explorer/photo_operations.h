#pragma once

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace velmora {

class LanguageTexts;

// The outcome of one in-place change of a photo. `message_text` names the language text the
// window shows for a failure (0: none), `error` the file and the reason for logs and scripts.
struct OperationResult {
  bool ok = false;
  QString error;
  int message_text = 0;
  bool written = false;   // the file was changed
  bool lossless = false;  // a rotation went the lossless way
  bool trimmed = false;   // a lossless rotation trimmed partial edge blocks
  // Columns cut at the left edge (width) and rows at the top edge (height) of the turned photo.
  QSize trimmed_pixels;
};

// The words of TrimmedEdgesText; English unless taken from a language file.
struct TrimWords {
  QString one_pixel = QStringLiteral("1 pixel");
  QString pixels = QStringLiteral("%1 pixels");
  QString left = QStringLiteral("%1 trimmed at the left edge to stay lossless");
  QString top = QStringLiteral("%1 trimmed at the top edge to stay lossless");
  QString both =
      QStringLiteral("%1 trimmed at the left edge and %2 at the top edge to stay lossless");
  // When the codec did not say how much it cut.
  QString blocks = QStringLiteral("partial edge blocks were trimmed to stay lossless");
};
class LanguageTexts;
TrimWords TrimWordsIn(const LanguageTexts& texts);

// What a lossless rotation cut off, in the words the window and the command line use:
// "4 pixels trimmed at the left edge to stay lossless"; empty when nothing was cut.
QString TrimmedEdgesText(QSize trimmed_pixels, const TrimWords& words = {});

enum class RotateCommand { k90CW, k90CCW, k180CW };

// Clockwise degrees of a rotate command (90, 270, 180).
int ClockwiseDegrees(RotateCommand command);

// Rotates a photo in place. With `lossless_allowed` a ".jpg" file (extension compared in lower
// case) turns in the DCT domain with all markers kept; any other file is decoded, turned and
// written again in its own format, JPEGs at the quality they were written with, the EXIF data
// carried over with a rebuilt thumbnail and Orientation 1. A lossless failure reports text 248.
OperationResult RotatePhoto(const QString& path, RotateCommand command, bool lossless_allowed);

// Writes `exif_text` ("yyyy:mm:dd hh:mm:ss") as DateTimeOriginal and DateTimeDigitized without
// re-encoding; the file's modification time stays. A file that is not a JPEG is not written.
OperationResult SetShootingDate(const QString& path, const QString& exif_text);

// Rebuilds the EXIF thumbnail (160 pixels wide) in place. A read-only file is refused (texts 250
// and 251), a failed rewrite reports text 251; non-JPEG files fail.
OperationResult UpdateThumbnail(const QString& path);

// Rebuilds the thumbnail of every photo (in parallel, `jobs` at a time); returns how many failed
// (read-only, unreadable or not JPEG). `progress` gets the number done so far.
int UpdateAllThumbnails(const QStringList& paths, int jobs,
                        const std::function<void(int done)>& progress = {},
                        QStringList* errors = nullptr);

// The message after "Update all thumbnails" when some failed: the count, a blank, language text
// 252, a line break and language text 253. The blank is ours: a language file cannot begin a
// text with one.
QString ThumbnailFailuresMessage(const LanguageTexts& texts, int failures);

// Rewrites the photo without its EXIF block; pixels untouched, except that a photo stored
// sideways is first turned upright losslessly (`trimmed` as for a rotation).
OperationResult RemoveExifData(const QString& path);

// The date dialog's text: the calendar date and the three spin values, "2009:08:01 07:05:30".
QString MyNewDate(const QDate& date, int hour, int minute, int second);

// The time the date dialog starts with for a shooting date text: characters 12-13, 15-16 and
// 18-19 as numbers, 12, 0 and 0 where they are not numbers.
struct DialogTime {
  int hour = 12, minute = 0, second = 0;
};
DialogTime DialogTimeOf(const QString& shooting_date_text);

}  // namespace velmora
