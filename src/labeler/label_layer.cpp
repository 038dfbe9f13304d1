#include "labeler/label_layer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace velmora {

int LabelTextWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text);
}

void DrawLabelTextAt(QPainter& painter, const QFont& font, int x, int y, const QString& text) {
  painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

QImage DrawLabelLayer(const QString& label_text, const LabelStyle& style) {
  const QFont font = LabelFont(style, style.font_size);
  const QFontMetrics metrics(font);
  const QSize size(std::max(1, metrics.horizontalAdvance(label_text + QLatin1Char(' '))),
                   std::max(1, metrics.height()));
  QImage layer(size, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);

  QPainter painter(&layer);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  const int offset = EffectOffset(style);
  if (style.outline || style.shadow) {
    // The layer treats pure black as see-through, so black effects are drawn a shade lighter.
    QColor effect = style.effect_color;
    if (effect.rgb() == qRgb(0, 0, 0)) effect = QColor(1, 1, 1);
    effect.setAlpha(255);
    painter.setPen(effect);
    if (style.shadow) DrawLabelTextAt(painter, font, offset, offset, label_text);
    if (style.outline) {
      DrawLabelTextAt(painter, font, offset, -offset, label_text);
      DrawLabelTextAt(painter, font, -offset, -offset, label_text);
      DrawLabelTextAt(painter, font, -offset, offset, label_text);
      DrawLabelTextAt(painter, font, offset, offset, label_text);
    }
  }
  QColor text_color = style.text_color;
  text_color.setAlpha(255);
  painter.setPen(text_color);
  DrawLabelTextAt(painter, font, 0, 0, label_text);
  return layer;
}

bool CanRedrawLabel(int last_photo_index, bool startup_complete, bool applying_language) {
  return last_photo_index >= 0 && startup_complete && !applying_language;
}

bool RedrawMovesLabel(LabelRedrawSource source) {
  switch (source) {
    case LabelRedrawSource::kSpread:
    case LabelRedrawSource::kTextColor:
    case LabelRedrawSource::kEffectColor:
    case LabelRedrawSource::kFontIncrease:
    case LabelRedrawSource::kFontDecrease:
    case LabelRedrawSource::kBold:
    case LabelRedrawSource::kItalic:
    case LabelRedrawSource::kShadow:
      return false;
    default:
      return true;
  }
}

}  // namespace velmora
