#pragma once

// Free texts over the fun frame. A text object is not a layer: it floats over the canvas and is
// drawn into the picture only when the fun frame is saved. Positions and widths are canvas
// pixels, so a text stays on the same spot of the photo whatever the view's zoom; the view and
// the save draw it through the same layout (LayoutText).

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora {

enum class TextAlign { kLeft, kCenter, kRight };

inline constexpr int kMinTextSize = 8;

struct TextFormat {
  QString family = QStringLiteral("Verdana");
  QColor color = Qt::black;
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::kCenter;
};

struct TextObject {
  QString name;     // "TxtLbl_01", ...
  QString text;     // lines joined by CR LF
  QPoint position;  // canvas pixels, top-left corner
  int width = 0;    // canvas pixels: the widest line when created or last formatted
  int size = 12;    // points as the editor shows them (at the fitted view)
  TextFormat format;
};

// The factor from the fitted view's pixels to canvas pixels (canvas width / panel width):
// fonts are drawn round(factor * size) pixels high on the canvas.
float TextScale(QSize canvas);

// The font of a text object on the canvas.
QFont CanvasFont(const TextObject& object, float scale);

// One line of a laid-out text, its top-left corner in canvas pixels.
struct TextLine {
  QString text;
  QPoint top_left;
};
// The lines as drawn: the text's lines, each wrapped at word boundaries to the object's width,
// aligned within the widest line, one line every round(1.5 * font size) pixels.
std::vector<TextLine> LayoutText(const TextObject& object, float scale);

// The buttons and lists of the Text tab that run SetEditFont.
enum class FontControl { kBigger, kSmaller, kOther };

class TextObjects {
 public:
  const std::vector<TextObject>& objects() const { return objects_; }
  int text_size() const { return text_size_; }
  int selected() const { return selected_; }
  bool dragging() const { return dragging_; }

  // CreateNewLabel: a new object with `text`, the shared size and `format`, at
  // round(canvas / (random_0_to_9 + 1)), unselected. Returns its index.
  int CreateNewLabel(const QString& text, const TextFormat& format, QSize canvas,
                     int random_0_to_9);
  // A press on an object starts a drag; moves go by canvas pixels; the release selects it.
  void PressObject(int index);
  void DragBy(QPoint delta);
  void ReleaseObject();
  // Puts `text` into the selected object (its width stays); false without a selection.
  bool UpdateText(const QString& text);
  // SetEditFont: the size step of `control` (never below 8), then every format control onto
  // the selected object and its width re-measured from `edit_text`. Nothing while a drag is
  // under way or without a selection.
  bool SetEditFont(FontControl control, const TextFormat& format, const QString& edit_text,
                   QSize canvas);
  // Deletes the selected object; false when there is none.
  bool DeleteText();
  // The view moves an object to a canvas position (for restoring and scripts).
  void SetPosition(int index, QPoint position);

 private:
  std::vector<TextObject> objects_;
  int counter_ = 0;
  int text_size_ = 12;
  int selected_ = -1;
  int pressed_ = -1;
  bool dragging_ = false;
};

// The widest line of `text` (lines split at CR LF or LF) in `font`, in pixels.
int WidestLine(const QString& text, const QFont& font);
QStringList TextLines(const QString& text);

}  // namespace velmora
