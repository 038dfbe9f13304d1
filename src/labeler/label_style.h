#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// The one label style of the labeler, as its controls edit it.
struct LabelStyle {
  QString font_name = QStringLiteral("Verdana");
  int font_size = 18;  // points on the preview photo, 8 or more
  bool bold = false;
  bool italic = false;
  bool outline = true;
  bool shadow = false;
  QColor text_color = Qt::white;
  QColor effect_color = Qt::black;
  bool auto_colors = false;  // white or black letters by the photo under the label, per photo
  int spread = 1;            // shadow distance in preview pixels, 0..SpreadBound(font_size)
  int date_format = 1;       // index into the date formats, 0..11
  bool show_date = true;
  QString pre_text = QStringLiteral("Pre-text ");
  QString post_text = QStringLiteral(" Post-text");
};

inline constexpr int kMinFontSize = 8;
// Outline copies on the preview lie this many preview pixels off the letters.
inline constexpr int kPreviewOutlineOffset = 2;
// What the effect offset holds before the label is first drawn.
inline constexpr int kInitialEffectOffset = 3;

// The largest spread for a font size: size / 5, rounded half to even (18 -> 4, 23 -> 5).
int SpreadBound(int font_size);

// Steps the font size by `step` (+1 or -1), never below 8, and lowers the spread when the
// smaller bound no longer allows it.
void StepFontSize(LabelStyle& style, int step);

// Steps the spread by `step` within 0..SpreadBound. True when it changed.
bool StepSpread(LabelStyle& style, int step);

// Offset in preview pixels of the outline and shadow copies on the label layer.
int EffectOffset(const LabelStyle& style);

enum class LabelFontStyle { kRegular, kBold, kBoldItalic, kItalic };
LabelFontStyle FontStyleOf(bool bold, bool italic);

// Pixels of a font size in points at the 96 dpi both preview and output are drawn at,
// rounded as the platform's MulDiv rounds (half away from zero).
int PointsToPixels(int points);

// The label's font at `points`: family, style and anti-aliasing of the style.
QFont LabelFont(const LabelStyle& style, int points);

// A family name without the foundry Qt appends when two foundries ship a family of that name
// ("C059 [UKWN]" -> "C059").
QString FamilyWithoutFoundry(const QString& family);

// The family the system draws for a family name it may not have (fontconfig's substitute:
// "DejaVu Sans" for "Verdana" on a Debian system).
using FontSubstitute = std::function<QString(const QString& family)>;
QString SystemFontSubstitute(const QString& family);

// The family to use for a stored font name (a foundry tag is dropped): the last installed
// family equal to it (letter case ignored), else the system's substitute for it when that is
// installed, else the first installed family; the name itself when none is installed.
QString ChooseLabelFontFamily(const QString& stored, const QStringList& installed_families,
                              const FontSubstitute& substitute = SystemFontSubstitute);

// Installed families as the font list shows them: sorted, once each, without foundry tags and
// without the system's private families.
QStringList InstalledFontFamilies();

}  // namespace velmora
