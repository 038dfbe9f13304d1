#pragma once

#include <QGroupBox>
#include <QPointer>
#include <QVector>

namespace velmora {

// A collapsible group box: a click on its caption row rolls it up to that row or opens it
// again. Panels sit at fixed places in their tab; the tab stacks them again (panel_column.h).
class RollUpPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit RollUpPanel(const QString& title, QWidget* parent = nullptr);

  bool rolledUp() const { return rolled_up_; }
  // Rolls the panel up or opens it; emits rollUpChanged when the state changes, as the
  // panel's handler runs whether the user or the program rolls it.
  void setRolledUp(bool rolled_up);
  // Height of the open panel; the height it has when it is opened again.
  int openHeight() const { return open_height_; }
  void setOpenHeight(int height);
  // Height of the caption row, all that shows of a rolled-up panel.
  int rolledHeight() const;

 Q_SIGNALS:
  void rollUpChanged(bool rolled_up);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool rolled_up_ = false;
  bool applying_ = false;
  int open_height_ = 0;
  QVector<QPointer<QWidget>> hidden_by_roll_;
};

// Gap between a panel and the one above it in a column.
inline constexpr int kPanelGap = 8;

}  // namespace velmora
