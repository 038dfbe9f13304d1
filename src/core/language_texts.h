#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <vector>

namespace velmora {

inline constexpr int kLanguageTextCount = 500;

// Texts of the shooting-date sources: the Settings tab's check box, the source names shown in
// the date headings, and the date dialog's note on where its proposal came from.
inline constexpr int kNameDatesSettingText = 320;
inline constexpr int kDateSourceTextExif = 321;
inline constexpr int kDateSourceTextXmp = 322;
inline constexpr int kDateSourceTextFileName = 323;
inline constexpr int kDateSourceTextFileDate = 324;
inline constexpr int kDateFoundInText = 325;

// The numbered texts of a language file (1..350 the classic set, the rest added since), with
// the fixed blanks added.
class LanguageTexts {
 public:
  // Reads section "Headers", keys "1".."500"; a missing key or file gives empty texts. The
  // fixed blanks are added after reading.
  static LanguageTexts Load(const QString& file_name);
  static LanguageTexts FromContent(const QByteArray& content);

  // Language text n (1..kLanguageTextCount); empty outside that range.
  QString Text(int n) const;
  // Text n, or `english` when the file has none (a language file of an older version lacks
  // the newer texts).
  QString TextOr(int n, const QString& english) const;
  // The copies of texts 214..238 the run-time dialogs use, entries 0..24.
  QStringList DialogTexts() const;

 private:
  void ApplyFixedAdjustments();
  std::array<QString, kLanguageTextCount + 1> texts_;
};

// The languages installed in `folder`: every "*.lan" file's name without the extension,
// sorted by name.
QStringList ListLanguages(const QString& folder);
// 1-based position of `name` among `names`, compared exactly with case; 0 when absent.
int LanguageIndexOf(const QStringList& names, const QString& name);
// The language menu caption of item k (1-based): "1.  English".
QString LanguageMenuCaption(int k, const QString& name);
// The language file of `name` in `folder`.
QString LanguageFileName(const QString& folder, const QString& name);

// What a language text sets on a control.
enum class ControlTextKind {
  kCaption,
  kMenuItem,
  kEditText,
  kDialogTitle,
  kWindowCaption,
  kListEntries
};

// One control whose text comes from the language table. `form` is the window's object name
// (TForm1 main window, TForm2 viewer, TForm3 date dialog); `object` the control's object name
// (empty for the window caption itself).
struct ControlText {
  int n;
  const char* form;
  const char* object;
  ControlTextKind kind;
  const char* design_text;  // the English caption the window is designed with
};

// The fixed table: which language text goes to which control.
std::span<const ControlText> LanguageControlTable();

// One assignment of text to a control, ready for the window to apply.
struct ControlAssignment {
  QString form;
  QString object;
  ControlTextKind kind;
  QString text;  // for kListEntries: the entries joined by '\n'
};

// Every assignment of a language load for `form` ("TForm1", or "TForm2"/"TForm3" for the
// viewer texts), the composed captions included.
std::vector<ControlAssignment> ControlAssignments(const LanguageTexts& texts, const QString& form);

}  // namespace velmora
