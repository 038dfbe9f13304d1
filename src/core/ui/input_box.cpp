#include "core/ui/input_box.h"

#include <QFileDialog>
#include <QInputDialog>

namespace velmora {
namespace {

InputAnswerer& TextAnswerer() {
  static InputAnswerer answerer;
  return answerer;
}

SaveFileAnswerer& FileAnswerer() {
  static SaveFileAnswerer answerer;
  return answerer;
}

}  // namespace

void SetInputAnswerer(InputAnswerer answerer) { TextAnswerer() = std::move(answerer); }
void SetSaveFileAnswerer(SaveFileAnswerer answerer) { FileAnswerer() = std::move(answerer); }

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& preset) {
  if (TextAnswerer()) return TextAnswerer()(caption, prompt, preset);
  bool ok = false;
  QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, preset, &ok);
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> AskSaveFileName(QWidget* parent, const QString& caption,
                                       const QString& proposed) {
  if (FileAnswerer()) return FileAnswerer()(caption, proposed);
  QString name = QFileDialog::getSaveFileName(parent, caption, proposed);
  if (name.isEmpty()) return std::nullopt;
  return name;
}

}  // namespace velmora
