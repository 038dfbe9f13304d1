#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace velmora {

// Tabs down the right-hand side of the window, 25 pixels high, their captions written
// horizontally so they read like the rest of the window.
class SideTabBar : public QTabBar {
 public:
  explicit SideTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
};

// The main page control PageControl1 with its tabs on the right.
class PageControl : public QTabWidget {
 public:
  explicit PageControl(QWidget* parent = nullptr);
};

}  // namespace velmora
