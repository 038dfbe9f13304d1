#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "labeler/label_style.h"

class QPainter;

namespace velmora {

// Width of `text` in pixels with `font`, as the label geometry measures it.
int LabelTextWidth(const QFont& font, const QString& text);

// Draws `text` with its cell's top left corner at (x, y).
void DrawLabelTextAt(QPainter& painter, const QFont& font, int x, int y, const QString& text);

// The label layer of the preview: a transparent image the size of `label_text` plus one blank
// in the style's preview font, with the shadow copy (+offset, +offset) and the four outline
// copies (±offset) in the effect colour (pure black drawn as RGB 1,1,1 on the layer), then
// the letters in the text colour at (0, 0). The offset is EffectOffset(style).
QImage DrawLabelLayer(const QString& label_text, const LabelStyle& style);

// A label redraw only happens with photos listed, start-up done and no language being applied.
bool CanRedrawLabel(int last_photo_index, bool startup_complete, bool applying_language);

// The control whose change asked for the redraw.
enum class LabelRedrawSource {
  kOther,  // tab change, folder commands, start-up
  kPreText,
  kPostText,
  kDateFormat,
  kFontFamily,
  kOutline,
  kDateSwitch,
  kSpread,
  kTextColor,
  kEffectColor,
  kFontIncrease,
  kFontDecrease,
  kBold,
  kItalic,
  kShadow,
};

// Whether the redraw puts the label back at its default position: text, format, family,
// outline and date switch changes do; size, colour, spread, bold, italic and shadow keep
// the label where it is.
bool RedrawMovesLabel(LabelRedrawSource source);

}  // namespace velmora
