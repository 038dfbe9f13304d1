#include "core/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace velmora {
namespace {

MessageAnswerer& Answerer() {
  static MessageAnswerer answerer;
  return answerer;
}

}  // namespace

void SetMessageAnswerer(MessageAnswerer answerer) { Answerer() = std::move(answerer); }

int ShowMessage(QWidget* parent, const QString& text, MessageType type, MessageButtons buttons) {
  if (Answerer()) return Answerer()(text, type, buttons);

  QMessageBox box(parent);
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setText(text);
  box.setIcon(type == MessageType::kError         ? QMessageBox::Critical
              : type == MessageType::kInformation ? QMessageBox::Information
                                                  : QMessageBox::Question);
  std::vector<std::pair<QAbstractButton*, int>> codes;
  auto add = [&](QMessageBox::StandardButton b, int code) {
    codes.emplace_back(box.addButton(b), code);
  };
  switch (buttons) {
    case MessageButtons::kOk:
      add(QMessageBox::Ok, kButtonOk);
      break;
    case MessageButtons::kYesNo:
      add(QMessageBox::Yes, kButtonYes);
      add(QMessageBox::No, kButtonNo);
      break;
    case MessageButtons::kYesNoCancel:
      add(QMessageBox::Yes, kButtonYes);
      add(QMessageBox::No, kButtonNo);
      add(QMessageBox::Cancel, kButtonCancel);
      break;
    case MessageButtons::kYesNoCancelAll:
      add(QMessageBox::Yes, kButtonYes);
      add(QMessageBox::No, kButtonNo);
      add(QMessageBox::NoToAll, kButtonNoToAll);
      add(QMessageBox::YesToAll, kButtonYesToAll);
      add(QMessageBox::Cancel, kButtonCancel);
      break;
  }
  box.exec();
  for (auto& [button, code] : codes) {
    if (box.clickedButton() == button) return code;
  }
  return buttons == MessageButtons::kOk ? kButtonOk : kButtonCancel;
}

}  // namespace velmora
