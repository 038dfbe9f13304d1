#include "app/page_control.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace velmora {

QSize SideTabBar::tabSizeHint(int index) const {
  const int text = fontMetrics().horizontalAdvance(tabText(index));
  return QSize(std::max(104, text + 28), 25);
}

void SideTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    painter.drawControl(QStyle::CE_TabBarTabShape, option);
    // The caption drawn as on a tab at the top, so it is not turned on its side.
    option.shape = QTabBar::RoundedNorth;
    painter.drawControl(QStyle::CE_TabBarTabLabel, option);
  }
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new SideTabBar(this));
  setTabPosition(QTabWidget::East);
}

}  // namespace velmora
