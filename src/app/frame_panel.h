#pragma once

#include <functional>

#include "core/app_state.h"
#include "core/frame_catalogue.h"
#include "core/language_texts.h"
#include "core/settings.h"
#include "core/ui/roll_up_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora {

// The " Picture frame dimensions " panel (GroupBox1): make and model from the catalogue or a
// manual size, and the frame size on show in Edit1 and Edit2. It belongs on the Labeler tab;
// the shell builds it so that start-up can restore the frame choice before that tab exists.
class FramePanel : public RollUpPanel {
  Q_OBJECT

 public:
  // `preview_size` gives the size of the photo on show (empty for none), which the frame
  // size turns to match.
  FramePanel(AppState& state, const FrameCatalogue& catalogue, const LanguageTexts& texts,
             std::function<QSize()> preview_size, QWidget* parent = nullptr);

  // Catalogue load, last steps: the make list, first make selected, its models.
  void FillMakes();
  // Handler of a make chosen: the models of that make, the first selected, then FillModels.
  void FillBrands();
  // Handler of a model chosen: the frame size in the edits, oriented like the photo on show.
  void FillModels();
  // Handler of ManCheck and of a double click on Edit1 or Edit2: asks for a manual size or
  // returns to the catalogue's.
  void SetManualFrameSize();
  // Start-up step 21: the stored make, model and manual size.
  void RestoreChoice(const Settings& settings);

  FrameEdits edits() const;
  int make_index() const;
  int model_index() const;
  QString make_text() const;
  QString model_text() const;
  bool manual() const;

  QComboBox* make_box = nullptr;
  QComboBox* model_box = nullptr;
  QCheckBox* man_check = nullptr;
  QLineEdit* edit1 = nullptr;
  QLineEdit* edit2 = nullptr;

 Q_SIGNALS:
  // The frame size in the edits changed: the bound box follows (FillModels step 3), then the
  // label goes to its default place (step 4).
  void frameSizeShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetEdits(const FrameEdits& edits);

  AppState& state_;
  const FrameCatalogue& catalogue_;
  const LanguageTexts& texts_;
  std::function<QSize()> preview_size_;
};

}  // namespace velmora
