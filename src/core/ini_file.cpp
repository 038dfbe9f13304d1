/*
 * Keeps an ini file as its raw lines plus an index of sections and keys built over them, so reads
 * look values up in place and writes change only the affected line. Every constructor and every
 * write ends with Parse, which rebuilds the index of line numbers. Each write then saves the whole
 * file at once through Save. Section and key names match without regard to case; values are read
 * as UTF-8 text, and integers are parsed by ParseIniInteger.
 */
#include "core/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <limits>

namespace velmora {
namespace {

// A line's text with surrounding blanks and tabs removed.
QByteArray Trimmed(const QByteArray& line) { return line.trimmed(); }

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool ParseIniInteger(const QString& text, int* value) {
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool negative = false;
  // One leading sign is accepted: "-$1F" gives -31, while "0x" alone gives false.
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t.remove(0, 1);
  }
  int base = 10;
  if (t.startsWith(QLatin1Char('$'))) {
    base = 16;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t.remove(0, 2);
  }
  if (t.isEmpty()) return false;
  for (QChar c : t) {
    // QChar::isDigit also accepts non-ASCII digits, which the code point test excludes.
    bool digit = base == 10 ? c.isDigit() && c.unicode() < 128
                            : (c.isDigit() && c.unicode() < 128) ||
                                  QStringLiteral("abcdefABCDEF").contains(c);
    if (!digit) return false;
  }
  bool ok = false;
  // Only digits are left at this point; a magnitude beyond qlonglong makes ok false.
  qlonglong magnitude = t.toLongLong(&ok, base);
  if (!ok) return false;
  qlonglong v = negative ? -magnitude : magnitude;
  // The sign is applied before the range test, so -2147483648 passes while 2147483648 fails.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  *value = static_cast<int>(v);
  return true;
}

IniFile::IniFile(QString path) : path_(std::move(path)) {
  QFile file(path_);
  QByteArray content;
  // A missing or unreadable file is treated as an empty file.
  if (file.open(QIODevice::ReadOnly)) content = file.readAll();
  *this = IniFile(path_, content);
}

IniFile::IniFile(QString path, const QByteArray& content) : path_(std::move(path)) {
  qsizetype start = 0;
  while (start < content.size()) {
    // Splits on LF and drops a CR just before it; a final newline adds no empty line.
    qsizetype end = content.indexOf('\n', start);
    if (end < 0) end = content.size();
    QByteArray line = content.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines_.push_back(line);
    start = end + 1;
  }
  Parse();
}

void IniFile::Parse() {
  sections_.clear();
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    QByteArray t = Trimmed(lines_[i]);
    // Blank lines and lines starting with ; carry nothing.
    if (t.isEmpty() || t.startsWith(';')) continue;
    if (t.startsWith('[')) {
      qsizetype close = t.indexOf(']');
      // A line starting with [ but with no ] after its first character is not a header and may
      // still be read as a key line. "[]" makes a section with an empty name.
      if (close > 0) {
        sections_.push_back({QString::fromUtf8(t.mid(1, close - 1)).trimmed(), i, {}});
        continue;
      }
    }
    qsizetype eq = t.indexOf('=');
    // A line with no key before its '=', or one that comes before any section, is ignored.
    if (eq <= 0 || sections_.empty()) continue;
    sections_.back().entries.push_back({QString::fromUtf8(t.left(eq)).trimmed(), i});
  }
}

const IniFile::Section* IniFile::FindSection(const QString& name) const {
  for (const Section& s : sections_) {
    // Returns the first section of that name, so the entries of a repeated section are never read.
    if (SameName(s.name, name)) return &s;
  }
  return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(const Section& section, const QString& key) const {
  for (const Entry& e : section.entries) {
    if (SameName(e.key, key)) return &e;
  }
  return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Section* s = FindSection(section);
  if (!s) return def;
  const Entry* e = FindEntry(*s, key);
  if (!e) return def;
  const QByteArray& line = lines_[e->line];
  // The value is everything after the first '=', so "a=b=c" reads as "b=c".
  return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int value = def;
  // A missing key and a value that does not parse both give def.
  if (!ParseIniInteger(ReadString(section, key, QString()), &value)) return def;
  return value;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // Any nonzero integer is true.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const {
  return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  return s && FindEntry(*s, key);
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList keys;
  if (const Section* s = FindSection(section)) {
    // Keys are listed in file order, repeats included.
    for (const Entry& e : s->entries) keys << e.key;
  }
  return keys;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A value is one line: a line break in it would plant keys of its own.
  QString clean = value;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  QByteArray line = key.toUtf8() + '=' + clean.toUtf8();
  const Section* s = FindSection(section);
  if (!s) {
    // A new section is appended after a blank separator line, unless the file is empty or already
    // ends with a blank line.
    if (!lines_.empty() && !Trimmed(lines_.back()).isEmpty()) lines_.emplace_back();
    lines_.push_back('[' + section.toUtf8() + ']');
    lines_.push_back(line);
  } else if (const Entry* e = FindEntry(*s, key)) {
    // The whole line is replaced, with the key spelled as given here.
    lines_[e->line] = line;
  } else {
    // A new key goes after the section's last key line, or right after its header when the section
    // has no keys.
    int after = s->entries.empty() ? s->header_line : s->entries.back().line;
    lines_.insert(lines_.begin() + after + 1, line);
  }
  // Inserted lines shift the line numbers the index holds, so the index is rebuilt before any
  // further lookup.
  Parse();
  // Each write saves the whole file and returns the result of that save.
  return Save();
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::Content() const {
  QByteArray out;
  for (const QByteArray& line : lines_) {
    out += line;
    // Every line ends in LF, so a CRLF file is written back with LF endings.
    out += '\n';
  }
  return out;
}

bool IniFile::Save() {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves the old file in place.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) {
    error_ = QStringLiteral("%1: %2").arg(path_, file.errorString());
    return false;
  }
  file.write(Content());
  if (!file.commit()) {
    error_ = QStringLiteral("%1: %2").arg(path_, file.errorString());
    return false;
  }
  // error_ holds the last failure and is cleared by a successful save.
  error_.clear();
  return true;
}

}  // namespace velmora
