#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora {

// An INI file with Windows profile semantics: sections and keys matched without regard to
// case (the first of duplicates wins), a missing key or a non-number gives the default, flags
// "1"/"0". Lines it does not write are kept byte for byte. Each write reaches the file at once,
// atomically (temporary file + rename).
class IniFile {
 public:
  // Reads `path` if it exists; a missing file reads as empty.
  explicit IniFile(QString path);
  // Parses `content` as if read from `path` (for tests and fuzzing).
  IniFile(QString path, const QByteArray& content);

  const QString& path() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // The keys of a section in file order.
  QStringList ReadSection(const QString& section) const;

  // Each write rewrites the file at once; false (and error()) when it could not be written.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);

  const QString& error() const { return error_; }
  // The file's text as it would be written.
  QByteArray Content() const;

 private:
  struct Entry {
    QString key;
    int line;
  };
  struct Section {
    QString name;
    int header_line;
    std::vector<Entry> entries;
  };

  void Parse();
  const Section* FindSection(const QString& name) const;
  const Entry* FindEntry(const Section& section, const QString& key) const;
  bool Save();

  QString path_;
  std::vector<QByteArray> lines_;
  std::vector<Section> sections_;
  QString error_;
};

// Parses a whole decimal number as the profile readers do (surrounding blanks allowed, "$" or
// "0x" hexadecimal too); false on anything else or on overflow.
bool ParseIniInteger(const QString& text, int* value);

}  // namespace velmora
