#pragma once

// How the labeling run, the tools run and the GPS writer name the files they write.

#include <QHash>
#include <QString>
#include <QStringList>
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

// The output names one run gives, so that no photo is lost to a name clash inside the run: two
// photos of the same name from two folders (with subfolders), a photo.jpg beside a photo.png,
// or a rename pattern that names two photos alike would otherwise meet at one name in the output
// folder, and the later photo would be skipped as existing or would replace the earlier one's
// output. The first photo keeps its name; a later one is numbered after its base name, before
// the suffix, as file managers number copies: "IMG_0001 (2)_Framed.jpg", then " (3)". Numbering
// the base keeps a split's pieces together ("IMG_0001 (2)_Left.jpg", "..._Right.jpg"). Names are
// compared without regard to case, as the memory cards of picture frames (FAT) compare them.
// Only names within the run count: a file already on disk keeps its meaning (existing).
class RunNames {
 public:
  // The base the photo `source` names its outputs from, base + each of `endings` (suffix +
  // extension): `base` itself when no earlier photo of the run has one of those names, else
  // base + " (n)" with the smallest n from 2 on that gives names no earlier photo has. The
  // names are the photo's from now on. When the base was numbered, `wanted` gets the first
  // unnumbered name and `other` the earlier photo that has it.
  QString Claim(const QString& base, const QStringList& endings, const QString& source,
                QString* wanted = nullptr, QString* other = nullptr);
  void Clear() { owners_.clear(); }

 private:
  static QString Key(const QString& path);
  QHash<QString, QString> owners_;  // by Key: the photo that has the name
};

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
