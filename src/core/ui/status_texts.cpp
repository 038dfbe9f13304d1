#include "core/ui/status_texts.h"

#include "core/rounding.h"

namespace velmora {

QString ClockText(const QDateTime& now, const QLocale& locale, bool trailing_blank) {
  QString text = QLatin1Char(' ') + locale.toString(now, QStringLiteral("d MMMM yyyy   HH:mm"));
  if (trailing_blank) text += QLatin1Char(' ');
  return text;
}

int ClockPanelWidth(const QString& text) {
  return static_cast<int>(RoundHalfEven(text.size() * 5.75));
}

QString RemainingTimeText(const QString& prefix, int seconds) {
  if (seconds <= 60) return QStringLiteral("%1: %2 sec").arg(prefix).arg(seconds);
  return QStringLiteral("%1: %2:%3 min")
      .arg(prefix)
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int InfoBoxWidth(const QString& text, int extra) {
  return 6 * static_cast<int>(text.size()) + extra;
}

}  // namespace velmora
