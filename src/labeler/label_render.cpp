#include "labeler/label_render.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/rounding.h"
#include "labeler/label_colors.h"
#include "labeler/label_layer.h"

namespace velmora {

float ComputeFontRatio(int font_size, QSize frame_area) {
  const int short_side = std::min(frame_area.width(), frame_area.height());
  if (short_side <= 0) return 0.0f;
  return static_cast<float>(font_size) / static_cast<float>(short_side);
}

int OutputFontPoints(QSize output, float font_ratio) {
  const double short_side = std::min(output.width(), output.height());
  return static_cast<int>(RoundHalfEven(short_side * static_cast<double>(font_ratio)));
}

int ShadowDistance(int spread, int output_width, int frame_area_width) {
  if (frame_area_width <= 0) return spread;
  return static_cast<int>(
      RoundRatio(static_cast<long long>(spread) * output_width, frame_area_width));
}

RenderedLabelPlace PlaceOutputLabel(QSize output, const QString& text, const LabelStyle& style,
                                    const LabelFractions& fractions, float font_ratio,
                                    int frame_area_width, HorizontalButtons buttons) {
  const int o = output.width(), p = output.height();
  const bool portrait = p > o;
  const double xf = portrait ? fractions.portrait_x : fractions.landscape_x;
  const double yf = portrait ? fractions.portrait_y : fractions.landscape_y;
  const double rf = portrait ? fractions.portrait_right : fractions.landscape_right;

  RenderedLabelPlace place;
  place.points = OutputFontPoints(output, font_ratio);
  place.text_width = LabelTextWidth(LabelFont(style, place.points), text);
  const double x_fraction = buttons.right ? rf : xf;
  // The buttons are tested in this order, so the last one down wins.
  int x = 5;
  if (buttons.left) x = static_cast<int>(RoundHalfEven(o * x_fraction));
  if (buttons.center) x = static_cast<int>(RoundRatio(o - place.text_width, 2));
  if (buttons.right) x = static_cast<int>(RoundHalfEven((o - place.text_width) * rf));
  place.origin = QPoint(x, static_cast<int>(RoundHalfEven(p * yf)));
  place.shadow = ShadowDistance(style.spread, o, frame_area_width);
  return place;
}

void RenderLabel(QImage& image, const QString& text, const LabelStyle& given_style,
                 const LabelFractions& fractions, float font_ratio, int frame_area_width,
                 HorizontalButtons buttons) {
  if (image.isNull()) return;
  const RenderedLabelPlace place = PlaceOutputLabel(image.size(), text, given_style, fractions,
                                                    font_ratio, frame_area_width, buttons);
  const QFont font = LabelFont(given_style, place.points);
  const int x = place.origin.x(), y = place.origin.y();
  // Automatic colours go by the photo under the letters' cell.
  const LabelStyle style = WithAutoColors(
      given_style, image,
      QRect(place.origin, QSize(std::max(1, place.text_width), QFontMetrics(font).height())));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  if (style.outline || style.shadow) {
    QColor effect = style.effect_color;
    effect.setAlpha(255);
    painter.setPen(effect);
    if (style.outline) {
      DrawLabelTextAt(painter, font, x + 1, y + 1, text);
      DrawLabelTextAt(painter, font, x - 1, y - 1, text);
      DrawLabelTextAt(painter, font, x + 1, y - 1, text);
      DrawLabelTextAt(painter, font, x - 1, y + 1, text);
    }
    if (style.shadow) DrawLabelTextAt(painter, font, x + place.shadow, y + place.shadow, text);
  }
  QColor text_color = style.text_color;
  text_color.setAlpha(255);
  painter.setPen(text_color);
  DrawLabelTextAt(painter, font, x, y, text);
}

}  // namespace velmora
