#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velmora {

// Button codes the message box returns.
enum MessageButton {
  kButtonOk = 1,
  kButtonCancel = 2,
  kButtonYes = 6,
  kButtonNo = 7,
  kButtonNoToAll = 9,
  kButtonYesToAll = 10
};

enum class MessageType { kError, kInformation, kConfirmation };

// Which buttons a message offers.
enum class MessageButtons { kOk, kYesNo, kYesNoCancel, kYesNoCancelAll };

// Every question and notice of the windows goes through here. Returns the button pressed.
int ShowMessage(QWidget* parent, const QString& text, MessageType type, MessageButtons buttons);

// Tests answer messages without a human: while an answerer is set it is asked instead of a
// window being shown. Pass an empty function to show real message boxes again.
using MessageAnswerer =
    std::function<int(const QString& text, MessageType type, MessageButtons buttons)>;
void SetMessageAnswerer(MessageAnswerer answerer);

}  // namespace velmora
