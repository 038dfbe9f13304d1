#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora {

// The status bar clock: " 1 August 2009   14:05", with a trailing blank at every tick of the
// timer (start-up shows it once without).
QString ClockText(const QDateTime& now, const QLocale& locale, bool trailing_blank);

// Width of the clock panel for the start-up text: its length times 5.75, rounded.
int ClockPanelWidth(const QString& text);

// The remaining time of a run after `prefix` (language text 75): "…: 60 sec" up to a minute,
// "…: 1:15 min" above.
QString RemainingTimeText(const QString& prefix, int seconds);

// Width of an information box: six pixels a character of the language text plus `extra`.
int InfoBoxWidth(const QString& text, int extra);

}  // namespace velmora
