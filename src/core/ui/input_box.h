#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace velmora {

// One-line question with a caption, a prompt and a pre-filled answer. Returns the text typed,
// or nothing when the user cancels.
std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& preset);

// The file name to save a download under, proposing `proposed` (a full path); nothing when the
// user cancels.
std::optional<QString> AskSaveFileName(QWidget* parent, const QString& caption,
                                       const QString& proposed);

// Tests answer these questions without a human, as with the message box. An empty function
// shows real dialogs again.
using InputAnswerer = std::function<std::optional<QString>(
    const QString& caption, const QString& prompt, const QString& preset)>;
void SetInputAnswerer(InputAnswerer answerer);

using SaveFileAnswerer =
    std::function<std::optional<QString>(const QString& caption, const QString& proposed)>;
void SetSaveFileAnswerer(SaveFileAnswerer answerer);

}  // namespace velmora
