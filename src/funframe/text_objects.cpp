/*
 * Lays out and edits the free text objects, all in canvas pixels. TextScale turns the editor's
 * size into canvas pixels through the fitted panel. CanvasFont, TextLines and LayoutText build on
 * it, so measured widths and drawn lines agree. TextObjects keeps the objects along with a press,
 * drag and selection state. PressObject starts a drag, DragBy moves the pressed object, and
 * ReleaseObject makes it the selection that UpdateText, SetEditFont and DeleteText act on.
 */
#include "funframe/text_objects.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "funframe/fun_canvas.h"

namespace velmora {

float TextScale(QSize canvas) {
  const QSize panel = FunPanelSize(canvas);
  // A panel of width 0 gives a factor of 1. Example: a canvas 1600 wide in an 800-wide panel gives
  // 2, so size 12 is drawn 24 pixels high.
  return panel.width() > 0 ? float(canvas.width()) / float(panel.width()) : 1.0f;
}

QFont CanvasFont(const TextObject& object, float scale) {
  QFont font(object.format.family);
  // At least one pixel, however small the scale.
  font.setPixelSize(std::max(1, int(RoundHalfEven(scale * float(object.size)))));
  font.setBold(object.format.bold);
  font.setItalic(object.format.italic);
  return font;
}

QStringList TextLines(const QString& text) {
  // CR LF is tried first, so it counts as one break and not two.
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
  return text.split(kBreak);
}

int WidestLine(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : TextLines(text)) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

std::vector<TextLine> LayoutText(const TextObject& object, float scale) {
  const QFont font = CanvasFont(object, scale);
  const QFontMetrics metrics(font);
  QStringList lines;
  for (const QString& line : TextLines(object.text)) {
    // A width of 0 or less turns wrapping off.
    if (object.width <= 0 || metrics.horizontalAdvance(line) <= object.width) {
      lines << line;
      continue;
    }
    // Wrapped at word boundaries; a single word longer than the width keeps its own line.
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
      const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
      // The first word of a line is always taken, so a word that is too long is never split or
      // dropped.
      if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > object.width) {
        lines << current;
        current = word;
      } else {
        current = candidate;
      }
    }
    lines << current;
  }
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int step = int(RoundHalfEven(font.pixelSize() * 1.5));
  std::vector<TextLine> out;
  for (int i = 0; i < lines.size(); ++i) {
    const int w = metrics.horizontalAdvance(lines[i]);
    int x = object.position.x();
    // Lines align within the widest one. With a widest line of 100 and a line of 60, the line
    // moves 40 right, or 20 when centred; an odd gap rounds down.
    if (object.format.align == TextAlign::kRight) x += widest - w;
    if (object.format.align == TextAlign::kCenter) x += (widest - w) / 2;
    out.push_back({lines[i], QPoint(x, object.position.y() + step * i)});
  }
  return out;
}

int TextObjects::CreateNewLabel(const QString& text, const TextFormat& format, QSize canvas,
                                int random_0_to_9) {
  // The counter only grows, so deleting an object never frees its name.
  ++counter_;
  // r is 1..10. A canvas of 1000 x 800 with random 3 gives r 4 and position (250, 200).
  const int r = std::clamp(random_0_to_9, 0, 9) + 1;
  TextObject object;
  object.name = QStringLiteral("TxtLbl_%1").arg(counter_, 2, 10, QLatin1Char('0'));
  object.text = TextLines(text).join(QStringLiteral("\r\n"));
  object.position = QPoint(int(RoundHalfEven(double(canvas.width()) / r)),
                           int(RoundHalfEven(double(canvas.height()) / r)));
  object.size = text_size_;
  object.format = format;
  // The width is the widest line at creation, so the new label does not wrap.
  object.width = WidestLine(object.text, CanvasFont(object, TextScale(canvas)));
  objects_.push_back(object);
  return int(objects_.size()) - 1;
}

void TextObjects::PressObject(int index) {
  if (index < 0 || index >= int(objects_.size())) return;
  pressed_ = index;
  dragging_ = true;
}

void TextObjects::DragBy(QPoint delta) {
  if (!dragging_ || pressed_ < 0) return;
  // The position is not kept inside the canvas.
  objects_[size_t(pressed_)].position += delta;
}

void TextObjects::ReleaseObject() {
  if (!dragging_) return;
  dragging_ = false;
  selected_ = pressed_;
  pressed_ = -1;
}

bool TextObjects::UpdateText(const QString& text) {
  if (selected_ < 0) return false;
  // The width is kept, so longer text may now wrap in LayoutText.
  objects_[size_t(selected_)].text = TextLines(text).join(QStringLiteral("\r\n"));
  return true;
}

bool TextObjects::SetEditFont(FontControl control, const TextFormat& format,
                              const QString& edit_text, QSize canvas) {
  if (selected_ < 0 || dragging_) return false;
  if (control == FontControl::kBigger) ++text_size_;
  if (control == FontControl::kSmaller) --text_size_;
  // The shared size also applies to labels created later.
  text_size_ = std::max(kMinTextSize, text_size_);
  TextObject& object = objects_[size_t(selected_)];
  const QString family = object.format.family;
  object.format = format;
  if (format.family.isEmpty()) object.format.family = family;  // no font chosen in the list
  object.size = text_size_;
  // The width is measured from the edit box text, not from the stored text.
  object.width = WidestLine(edit_text, CanvasFont(object, TextScale(canvas)));
  return true;
}

bool TextObjects::DeleteText() {
  if (selected_ < 0) return false;
  // Later objects shift down one index; nothing is selected afterwards.
  objects_.erase(objects_.begin() + selected_);
  selected_ = -1;
  return true;
}

void TextObjects::SetPosition(int index, QPoint position) {
  if (index >= 0 && index < int(objects_.size())) objects_[size_t(index)].position = position;
}

}  // namespace velmora
