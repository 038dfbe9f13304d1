#pragma once

#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <vector>

namespace velmora {

class RollUpPanel;

// The height `panel` needs for its contents at its width.
int FittedHeight(QWidget* panel);

// Gives each open panel the height its contents ask for now (the skin changes fonts and
// paddings after the panels are built).
void FitOpenPanels(const std::vector<RollUpPanel*>& panels);

// Keeps `panel` as tall as its contents ask, also when it is opened or a caption changes its
// length; `relayout` then puts the column in order again.
void KeepFitted(RollUpPanel* panel, std::function<void()> relayout);

// Lets the drop-down lists of `panel` be narrower than their longest entry (a frame model or a
// font name), so that they take the column's width instead of setting it.
void LetListsShrink(QWidget* panel);

// The width of a panel column: `design_width`, or more when a panel's contents need it (a bold
// skin font or a language with longer words would otherwise cut its captions off).
int ColumnWidth(const std::vector<QWidget*>& panels, int design_width);

// Puts `panels` one below the other from `top`, `width` wide, with the usual gap; returns the
// bottom of the last one. Null entries are skipped.
int StackPanels(const std::vector<QWidget*>& panels, int left, int top, int width);

// A radio button whose caption wraps onto a second line instead of being cut off (captions
// come from the language files and the frame size is added to one of them).
class WrappingRadioButton : public QRadioButton {
 public:
  explicit WrappingRadioButton(const QString& text, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  QRect IndicatorRect() const;
  int TextLeft() const;
};

}  // namespace velmora
