#include "app/update_page.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace velmora {
namespace {

QString DecodeEntities(QString text) {
  text.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
  text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
  text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
  text.replace(QLatin1String("&#39;"), QLatin1String("'"));
  text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);  // last
  return text;
}

// Numeric parts of a dotted version, or false when any part is not a plain number.
bool NumericParts(const QString& version, QList<qulonglong>* parts) {
  const QStringList pieces = version.split(QLatin1Char('.'));
  for (const QString& piece : pieces) {
    if (piece.isEmpty() || piece.size() > 18) return false;
    for (QChar c : piece) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    parts->append(piece.toULongLong());
  }
  return true;
}

}  // namespace

UpdatePage ParseUpdatePage(const QByteArray& raw) {
  static const QRegularExpression kMeta(
      QStringLiteral("<\\s*META\\s+NAME\\s*=\\s*(?:\"([^\"]{1,64})\"|'([^']{1,64})')\\s+"
                     "CONTENT\\s*=\\s*(?:\"([^\"]{0,4096})\"|'([^']{0,4096})')"),
      QRegularExpression::CaseInsensitiveOption);
  UpdatePage page;
  const QString text = QString::fromUtf8(raw.left(kMaxUpdatePageBytes));
  struct Field {
    const char* name;
    QString UpdatePage::*value;
  };
  static const Field kFields[] = {{"mxProduct", &UpdatePage::product},
                                  {"mxClientSideName", &UpdatePage::client_side_name},
                                  {"mxVersion", &UpdatePage::version},
                                  {"mxDownload", &UpdatePage::download},
                                  {"mxRedirection", &UpdatePage::redirection},
                                  {"mxRunParameters", &UpdatePage::run_parameters},
                                  {"mxAuthor", &UpdatePage::author},
                                  {"mxEmail", &UpdatePage::email},
                                  {"mxSignature", &UpdatePage::signature}};
  bool seen[std::size(kFields)] = {};
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    QRegularExpressionMatch m = kMeta.match(line);
    if (!m.hasMatch()) continue;
    const QString name = (m.hasCaptured(1) ? m.captured(1) : m.captured(2)).trimmed();
    const QString value = m.hasCaptured(3) ? m.captured(3) : m.captured(4);
    for (size_t i = 0; i < std::size(kFields); ++i) {
      if (seen[i] || name.compare(QLatin1String(kFields[i].name), Qt::CaseInsensitive) != 0) {
        continue;
      }
      seen[i] = true;
      page.*(kFields[i].value) = DecodeEntities(value).trimmed();
      ++page.values_read;
      break;
    }
  }
  return page;
}

bool IsNewerVersion(const QString& published, const QString& installed) {
  const QString p = published.trimmed(), i = installed.trimmed();
  if (p.isEmpty()) return false;
  QList<qulonglong> pp, ip;
  if (NumericParts(p, &pp) && NumericParts(i, &ip)) {
    const qsizetype n = std::max(pp.size(), ip.size());
    for (qsizetype k = 0; k < n; ++k) {
      qulonglong a = k < pp.size() ? pp[k] : 0, b = k < ip.size() ? ip[k] : 0;
      if (a != b) return a > b;
    }
    return false;
  }
  return p.compare(i) > 0;
}

QString SafeClientFileName(const QString& name) {
  QString base = name;
  base.replace(QLatin1Char('\\'), QLatin1Char('/'));
  base = base.section(QLatin1Char('/'), -1);
  QString clean;
  for (QChar c : base) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
    clean += c;
  }
  clean = clean.trimmed();
  while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
  if (clean.isEmpty()) return QStringLiteral("velmora-update");
  return clean.left(200);
}

QUrl SecureUrl(const QString& address, const QUrl& base) {
  if (address.trimmed().isEmpty()) return QUrl();
  QUrl url(address.trimmed(), QUrl::StrictMode);
  if (url.isRelative() && base.isValid()) url = base.resolved(url);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
    return QUrl();
  }
  return url;
}

}  // namespace velmora
