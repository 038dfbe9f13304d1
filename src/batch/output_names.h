#pragma once

// How the labeling run, the tools run and the GPS writer name the files they write.

#include <QString>
#include <optional>

namespace velmora {

class LanguageTexts;

// The text without the characters / \ : * ? " < > | and without control characters (NUL
// included), each occurrence removed. Such a text can name a file but never a folder.
QString CleanFileName(const QString& text);

// The file name of `path` without its folder.
QString FileNameOf(const QString& path);
// The extension of `path`'s file name: the characters from its last '.' as written, with the
// dot; empty when the name has no dot.
QString FileExtension(const QString& path);
// The file name of `path` without folder and extension.
QString FileStem(const QString& path);

// The controls of the rename group.
struct RenameSettings {
  QString pattern = QStringLiteral("Img_{n}_{d} ({f})");
  QString start_number = QStringLiteral("0");  // as typed; not a number counts as 0
  bool enabled = false;
};

// The start number typed by the user, or 0 when the text is not an integer.
long long StartNumber(const QString& text);

// The new name (no folder, no extension) of `source_path` by the rename pattern, for the photo at
// 0-based `position` of the run. `date_text` is the photo's date already written with the
// label's date format; it replaces {d}. The result is cleaned by CleanFileName.
QString ApplyNamePattern(const RenameSettings& rename, const QString& source_path,
                         long long position, const QString& date_text);

// The name preview under the rename pattern: caption (language text 90) + ": " + the name the
// photo would get at position 0, with '&' doubled so a label shows it literally, + ".jpg".
QString NamePreviewText(const QString& caption, const RenameSettings& rename,
                        const QString& source_path, const QString& date_text);

// `save_folder` + "/" + `file_name` without its extension. `file_name` is the source's file
// name, or the new name + the source's extension when the run renames. A '/' or NUL in it is
// dropped, so the base always lies directly inside `save_folder`.
QString OutputBase(const QString& save_folder, const QString& file_name);

// base + suffix + extension, or nothing when that is not a file directly inside the base's
// folder: a separator or NUL in the suffix or extension, or a resulting name that is empty,
// "." or "..". `error` then says why, naming the file.
std::optional<QString> OutputFileName(const QString& base, const QString& suffix,
                                      const QString& extension, QString* error = nullptr);

// The suffix edit fields of the Settings tab and the "Turn off file extensions" switch.
struct SuffixFields {
  QString left = QStringLiteral("_Left");
  QString right = QStringLiteral("_Right");
  QString top = QStringLiteral("_Top");
  QString bottom = QStringLiteral("_Bottom");
  QString l2p = QStringLiteral("_L2P");
  QString p2l = QStringLiteral("_P2L");
  QString longest = QStringLiteral("_Long");
  QString shortest = QStringLiteral("_Short");
  QString resize = QStringLiteral("_Resize");
  QString match = QStringLiteral("_Match");
  QString framed = QStringLiteral("_Framed");
  QString gps = QStringLiteral("_GPS");
  bool no_suffixes = false;  // NoSuffixes

  // The suffix texts of the language (the GPS suffix has none and stays).
  void ApplyLanguage(const LanguageTexts& texts);
  // Sets the field named left right top bottom l2p p2l long short resize match framed or gps;
  // false for any other name.
  bool SetByName(const QString& name, const QString& text);
};

// The labeling run's suffix: FramedEdit, or none with NoSuffixes.
QString LabelSuffix(const SuffixFields& fields);
// The tools run's plain copy: "_copy", or none with NoSuffixes or when renaming.
QString PlainCopySuffix(const SuffixFields& fields, bool renaming);
// The GPS copy's suffix; empty with NoSuffixes, which means the photo itself is written.
QString GpsSuffix(const SuffixFields& fields);

}  // namespace velmora
