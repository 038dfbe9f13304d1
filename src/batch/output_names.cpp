#include "batch/output_names.h"

#include <QDir>

#include "core/language_texts.h"
#include "core/text_ids.h"

namespace velmora {
namespace {

bool IsForbiddenInName(QChar c) {
  switch (c.unicode()) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c.unicode() < 0x20;
  }
}

// Decimal with at least `digits` digits, zeros in front ("%2.2d" and its kin).
QString ZeroFilled(long long value, int digits) {
  return QString::asprintf("%.*lld", digits, value);
}

QString ExpandToken(const QString& token, const QString& old_name, long long sequence,
                    const QString& date_text) {
  if (token == QLatin1String("f")) return old_name;
  if (token == QLatin1String("d")) return date_text;
  if (token == QLatin1String("n")) return QString::number(sequence);
  if (token == QLatin1String("nn")) return ZeroFilled(sequence, 2);
  if (token == QLatin1String("nnn")) return ZeroFilled(sequence, 3);
  if (token == QLatin1String("nnnn")) return ZeroFilled(sequence, 4);
  return QString();
}

}  // namespace

QString CleanFileName(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (!IsForbiddenInName(c)) out += c;
  }
  return out;
}

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString FileExtension(const QString& path) {
  const QString name = FileNameOf(path);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString FileStem(const QString& path) {
  const QString name = FileNameOf(path);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

long long StartNumber(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : 0;
}

QString ApplyNamePattern(const RenameSettings& rename, const QString& source_path,
                         long long position, const QString& date_text) {
  const QString old_name = FileStem(source_path);
  const long long sequence = position + StartNumber(rename.start_number);
  const QString& pattern = rename.pattern;

  // Markers are 1-based character positions; 0 means unset. An empty "{}" leaves them set
  // (end < start), which drops text up to the next complete token.
  QString result;
  int start = 0;
  int end = 0;
  for (int pos = 1; pos <= pattern.size(); ++pos) {
    const QChar c = pattern[pos - 1];
    if (c == QLatin1Char('{')) start = pos + 1;
    if (c == QLatin1Char('}') && start > 0) end = pos - 1;
    if (start == 0 && end == 0) result += c;
    if (start > 0 && end > 0 && end >= start) {
      end = std::min(end, start + 3);
      result += ExpandToken(pattern.mid(start - 1, end - start + 1), old_name, sequence, date_text);
      start = 0;
      end = 0;
    }
  }
  if (result.isEmpty()) result = old_name;
  return CleanFileName(result);
}

QString NamePreviewText(const QString& caption, const RenameSettings& rename,
                        const QString& source_path, const QString& date_text) {
  QString name = ApplyNamePattern(rename, source_path, 0, date_text);
  name.replace(QLatin1Char('&'), QLatin1String("&&"));
  return caption + QLatin1String(": ") + name + QLatin1String(".jpg");
}

QString OutputBase(const QString& save_folder, const QString& file_name) {
  QString name = file_name;
  name.remove(QLatin1Char('/'));
  name.remove(QChar(0));
  const QString separator =
      save_folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
  return save_folder + separator + FileStem(name);
}

std::optional<QString> OutputFileName(const QString& base, const QString& suffix,
                                      const QString& extension, QString* error) {
  const QString name = FileNameOf(base) + suffix + extension;
  const bool separator_inside =
      (suffix + extension).contains(QLatin1Char('/')) || name.contains(QChar(0));
  if (separator_inside || name.isEmpty() || name == QLatin1String(".") ||
      name == QLatin1String("..")) {
    if (error) {
      *error = QStringLiteral("\"%1\" is not a file name inside the output folder")
                   .arg(base + suffix + extension);
    }
    return std::nullopt;
  }
  return base + suffix + extension;
}

QString RunNames::Key(const QString& path) { return QDir::cleanPath(path).toCaseFolded(); }

QString RunNames::Claim(const QString& base, const QStringList& endings, const QString& source,
                        QString* wanted, QString* other) {
  auto taken_by = [&](const QString& candidate) -> QString {
    for (const QString& ending : endings) {
      if (auto it = owners_.constFind(Key(candidate + ending)); it != owners_.constEnd()) {
        return *it;
      }
    }
    return {};
  };
  QString chosen = base;
  if (const QString first_owner = taken_by(base); !first_owner.isEmpty()) {
    if (wanted) *wanted = base + endings.value(0);
    if (other) *other = first_owner;
    for (int n = 2;; ++n) {
      chosen = base + QStringLiteral(" (%1)").arg(n);
      if (taken_by(chosen).isEmpty()) break;
    }
  }
  for (const QString& ending : endings) owners_.insert(Key(chosen + ending), source);
  return chosen;
}

void SuffixFields::ApplyLanguage(const LanguageTexts& texts) {
  left = texts.Text(text::kLeftSuffix);
  right = texts.Text(text::kRightSuffix);
  top = texts.Text(text::kTopSuffix);
  bottom = texts.Text(text::kBottomSuffix);
  l2p = texts.Text(text::kL2PSuffix);
  p2l = texts.Text(text::kP2LSuffix);
  longest = texts.Text(text::kLongSuffix);
  shortest = texts.Text(text::kShortSuffix);
  resize = texts.Text(text::kResizeSuffix);
  match = texts.Text(text::kMatchSuffix);
  framed = texts.Text(text::kFramedSuffix);
}

bool SuffixFields::SetByName(const QString& name, const QString& text) {
  QString* field = nullptr;
  if (name == QLatin1String("left"))
    field = &left;
  else if (name == QLatin1String("right"))
    field = &right;
  else if (name == QLatin1String("top"))
    field = &top;
  else if (name == QLatin1String("bottom"))
    field = &bottom;
  else if (name == QLatin1String("l2p"))
    field = &l2p;
  else if (name == QLatin1String("p2l"))
    field = &p2l;
  else if (name == QLatin1String("long"))
    field = &longest;
  else if (name == QLatin1String("short"))
    field = &shortest;
  else if (name == QLatin1String("resize"))
    field = &resize;
  else if (name == QLatin1String("match"))
    field = &match;
  else if (name == QLatin1String("framed"))
    field = &framed;
  else if (name == QLatin1String("gps"))
    field = &gps;
  if (!field) return false;
  *field = text;
  return true;
}

QString LabelSuffix(const SuffixFields& fields) {
  return fields.no_suffixes ? QString() : fields.framed;
}

QString PlainCopySuffix(const SuffixFields& fields, bool renaming) {
  return fields.no_suffixes || renaming ? QString() : QStringLiteral("_copy");
}

QString GpsSuffix(const SuffixFields& fields) {
  return fields.no_suffixes ? QString() : fields.gps;
}

}  // namespace velmora
