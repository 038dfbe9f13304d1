#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velmora {

// The date dialog (object name TForm3): a calendar and three spin edits for the time. Not
// modal, so photos can be selected while it is open; OK and Cancel only hide it, and whoever
// opened it acts on okClicked.
class NewDate : public QDialog {
  Q_OBJECT

 public:
  // `owner` is the window the dialog is centred on; the dialog is a window of its own.
  explicit NewDate(QWidget* owner = nullptr);

  // The dialog's date text, "2009:08:01 07:05:30".
  QString MyNewDate() const;
  QDate date() const;

  // Fills the controls; shows the dialog (centred on its owner) unless it is already shown.
  void SetDateTime(const QDate& date, int hour, int minute, int second);
  // The note under the time saying where the proposed date was found; hidden when empty.
  void SetSourceNote(const QString& text);
  void ShowOnce();

  QCalendarWidget* month_calendar = nullptr;
  QSpinBox* hour = nullptr;
  QSpinBox* minute = nullptr;
  QSpinBox* second = nullptr;
  QPushButton* ok_button = nullptr;
  QPushButton* cancel_button = nullptr;
  QLabel* source_note = nullptr;

 Q_SIGNALS:
  void okClicked();

 private:
  QWidget* owner_;
  void OKClick();
  void CancelClick();
};

}  // namespace velmora
