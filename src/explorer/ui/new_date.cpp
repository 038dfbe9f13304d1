#include "explorer/ui/new_date.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "explorer/photo_operations.h"

namespace velmora {
namespace {

QSpinBox* TimeEdit(QWidget* parent, const char* name, int max) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(0, max);
  edit->setAlignment(Qt::AlignRight);
  edit->setMinimumWidth(52);
  return edit;
}

}  // namespace

NewDate::NewDate(QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      owner_(owner) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(QStringLiteral("Set time and date"));
  setModal(false);

  month_calendar = new QCalendarWidget(this);
  month_calendar->setObjectName(QStringLiteral("MonthCalendar"));
  month_calendar->setGridVisible(false);
  month_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

  hour = TimeEdit(this, "Hour", 23);
  minute = TimeEdit(this, "Minute", 59);
  second = TimeEdit(this, "Second", 59);
  auto* format = new QLabel(QStringLiteral("hh:mm:ss"), this);
  format->setObjectName(QStringLiteral("Label1"));

  ok_button = new QPushButton(QStringLiteral("OK"), this);
  ok_button->setObjectName(QStringLiteral("BitBtn1"));
  ok_button->setDefault(true);
  cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button->setObjectName(QStringLiteral("BitBtn2"));

  auto* time = new QHBoxLayout;
  time->addWidget(hour);
  time->addWidget(new QLabel(QStringLiteral(":"), this));
  time->addWidget(minute);
  time->addWidget(new QLabel(QStringLiteral(":"), this));
  time->addWidget(second);
  time->addSpacing(8);
  time->addWidget(format);
  time->addStretch();

  source_note = new QLabel(this);
  source_note->setObjectName(QStringLiteral("SourceLbl"));
  source_note->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(month_calendar);
  layout->addLayout(time);
  layout->addWidget(source_note);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok_button, &QPushButton::clicked, this, &NewDate::OKClick);
  connect(cancel_button, &QPushButton::clicked, this, &NewDate::CancelClick);
}

QString NewDate::MyNewDate() const {
  return velmora::MyNewDate(month_calendar->selectedDate(), hour->value(), minute->value(),
                            second->value());
}

QDate NewDate::date() const { return month_calendar->selectedDate(); }

void NewDate::SetDateTime(const QDate& date, int h, int m, int s) {
  if (date.isValid()) {
    month_calendar->setSelectedDate(date);
    month_calendar->setCurrentPage(date.year(), date.month());
  }
  hour->setValue(h);
  minute->setValue(m);
  second->setValue(s);
}

void NewDate::SetSourceNote(const QString& text) {
  source_note->setText(text);
  source_note->setVisible(!text.isEmpty());
}

void NewDate::ShowOnce() {
  if (isVisible()) return;
  if (QWidget* owner = owner_ ? owner_->window() : nullptr) {
    adjustSize();
    move(owner->geometry().center() - rect().center());
  }
  show();
}

void NewDate::OKClick() {
  hide();
  Q_EMIT okClicked();
}

void NewDate::CancelClick() { hide(); }

}  // namespace velmora
