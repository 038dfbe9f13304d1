#include "core/ui/panel_column.h"

#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/ui/roll_up_panel.h"

namespace velmora {
namespace {

// Refits its panel whenever the panel's layout asks for a new size.
class FitFilter : public QObject {
 public:
  FitFilter(RollUpPanel* panel, std::function<void()> relayout)
      : QObject(panel), panel_(panel), relayout_(std::move(relayout)) {}

  void Fit() {
    if (panel_->rolledUp()) return;
    const int height = FittedHeight(panel_);
    if (height != panel_->height()) {
      panel_->setOpenHeight(height);
      if (relayout_) relayout_();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == panel_ && event->type() == QEvent::LayoutRequest) Fit();
    return false;
  }

 private:
  RollUpPanel* panel_;
  std::function<void()> relayout_;
};

constexpr int kCaptionGap = 8;

}  // namespace

int FittedHeight(QWidget* panel) {
  if (panel->layout() && panel->layout()->hasHeightForWidth()) {
    return std::max(panel->layout()->totalHeightForWidth(panel->width()),
                    panel->layout()->totalMinimumSize().height());
  }
  return panel->sizeHint().height();
}

void FitOpenPanels(const std::vector<RollUpPanel*>& panels) {
  for (RollUpPanel* panel : panels) {
    if (panel && !panel->rolledUp()) panel->setOpenHeight(FittedHeight(panel));
  }
}

void KeepFitted(RollUpPanel* panel, std::function<void()> relayout) {
  auto* filter = new FitFilter(panel, std::move(relayout));
  panel->installEventFilter(filter);
  QObject::connect(panel, &RollUpPanel::rollUpChanged, filter, [filter](bool rolled_up) {
    if (!rolled_up) filter->Fit();
  });
}

void LetListsShrink(QWidget* panel) {
  for (QComboBox* list : panel->findChildren<QComboBox*>()) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(6);
  }
}

int ColumnWidth(const std::vector<QWidget*>& panels, int design_width) {
  int width = design_width;
  for (QWidget* panel : panels) {
    if (panel) width = std::max(width, panel->minimumSizeHint().width());
  }
  return width;
}

int StackPanels(const std::vector<QWidget*>& panels, int left, int top, int width) {
  int y = top;
  for (QWidget* panel : panels) {
    if (!panel) continue;
    panel->setGeometry(left, y, width, panel->height());
    y += panel->height() + kPanelGap;
  }
  return y - kPanelGap;
}

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QRect WrappingRadioButton::IndicatorRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
}

int WrappingRadioButton::TextLeft() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
  return indicator + kCaptionGap;
}

QSize WrappingRadioButton::sizeHint() const {
  const QSize one_line = QRadioButton::sizeHint();
  return QSize(std::min(one_line.width(), 200), one_line.height());
}

QSize WrappingRadioButton::minimumSizeHint() const {
  return QSize(TextLeft() + 40, QRadioButton::sizeHint().height());
}

int WrappingRadioButton::heightForWidth(int width) const {
  const int text_width = std::max(20, width - TextLeft());
  const QRect text =
      fontMetrics().boundingRect(QRect(0, 0, text_width, 10000), Qt::TextWordWrap, this->text());
  return std::max(QRadioButton::sizeHint().height(), text.height() + 2);
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  QStyleOptionButton indicator = option;
  indicator.rect = IndicatorRect();
  indicator.rect.moveTop((height() - indicator.rect.height()) / 2);
  painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
  const QRect text_rect = rect().adjusted(TextLeft(), 0, 0, 0);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  // Captions start with a blank; a wrapped line would lose it, so none keeps it.
  painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   text().trimmed());
}

bool WrappingRadioButton::hitButton(const QPoint& position) const {
  return rect().contains(position);
}

}  // namespace velmora
