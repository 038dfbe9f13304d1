#include "app/frame_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/text_ids.h"
#include "core/ui/input_box.h"
#include "core/ui/message_box.h"
#include "imaging/defaults.h"

namespace velmora {

FramePanel::FramePanel(AppState& state, const FrameCatalogue& catalogue, const LanguageTexts& texts,
                       std::function<QSize()> preview_size, QWidget* parent)
    : RollUpPanel(QStringLiteral(" Picture frame dimensions "), parent),
      state_(state),
      catalogue_(catalogue),
      texts_(texts),
      preview_size_(std::move(preview_size)) {
  setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(10, 22, 10, 10);
  grid->setVerticalSpacing(4);
  auto* make_label = new QLabel(QStringLiteral("Manufacturer"), this);
  make_label->setObjectName(QStringLiteral("Label2"));
  make_box = new QComboBox(this);
  make_box->setObjectName(QStringLiteral("MakeBox"));
  auto* model_label = new QLabel(QStringLiteral("Model"), this);
  model_label->setObjectName(QStringLiteral("Label3"));
  model_box = new QComboBox(this);
  model_box->setObjectName(QStringLiteral("ModelBox"));
  man_check = new QCheckBox(QStringLiteral(" Manual size:"), this);
  man_check->setObjectName(QStringLiteral("ManCheck"));
  edit1 = new QLineEdit(QString::number(kDefaultFrameWidth), this);
  edit1->setObjectName(QStringLiteral("Edit1"));
  edit2 = new QLineEdit(QString::number(kDefaultFrameHeight), this);
  edit2->setObjectName(QStringLiteral("Edit2"));
  for (QLineEdit* e : {edit1, edit2}) {
    e->setMaximumWidth(56);
    e->setAlignment(Qt::AlignRight);
    e->installEventFilter(this);
  }
  auto* times = new QLabel(QStringLiteral("x"), this);
  times->setAlignment(Qt::AlignCenter);

  grid->addWidget(make_label, 0, 0, 1, 4);
  grid->addWidget(make_box, 1, 0, 1, 4);
  grid->addWidget(model_label, 2, 0, 1, 4);
  grid->addWidget(model_box, 3, 0, 1, 4);
  grid->addWidget(man_check, 4, 0);
  grid->addWidget(edit1, 4, 1);
  grid->addWidget(times, 4, 2);
  grid->addWidget(edit2, 4, 3);
  grid->setColumnStretch(0, 1);

  // Only choices the user makes run the list handlers; the program calls them itself.
  connect(make_box, &QComboBox::activated, this, [this] { FillBrands(); });
  connect(model_box, &QComboBox::activated, this, [this] { FillModels(); });
  connect(man_check, &QCheckBox::toggled, this, [this] { SetManualFrameSize(); });
}

bool FramePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (watched == edit1 || watched == edit2)) {
    SetManualFrameSize();
    return true;
  }
  return RollUpPanel::eventFilter(watched, event);
}

FrameEdits FramePanel::edits() const { return {edit1->text(), edit2->text()}; }
int FramePanel::make_index() const { return make_box->currentIndex(); }
int FramePanel::model_index() const { return model_box->currentIndex(); }
QString FramePanel::make_text() const { return make_box->currentText(); }
QString FramePanel::model_text() const { return model_box->currentText(); }
bool FramePanel::manual() const { return man_check->isChecked(); }

void FramePanel::SetEdits(const FrameEdits& e) {
  edit1->setText(e.edit1);
  edit2->setText(e.edit2);
}

void FramePanel::FillMakes() {
  make_box->clear();
  make_box->addItems(catalogue_.make_names);
  make_box->setCurrentIndex(make_box->count() > 0 ? 0 : -1);
  FillBrands();
}

void FramePanel::FillBrands() {
  state_.filling_models = true;
  model_box->clear();
  model_box->addItems(ModelsOfMake(catalogue_, make_box->currentIndex()));
  if (model_box->count() > 0) model_box->setCurrentIndex(0);
  state_.filling_models = false;
  FillModels();
}

void FramePanel::FillModels() {
  const bool landscape = IsLandscape(preview_size_());
  const FillModelsResult r = velmora::FillModels(
      catalogue_, make_box->currentText(), model_box->currentText(), manual(), edits(), landscape);
  if (!r.error.isEmpty()) {
    ShowMessage(this, r.error, MessageType::kError, MessageButtons::kOk);
    return;
  }
  // A make without models leaves the previous frame size in place.
  if (!r.changed) return;
  if (manual()) {
    if (std::optional<QSize> typed = FrameSizeFromEdits(edits()))
      state_.selection.SetFrameSize(*typed);
  }
  SetEdits(r.edits);
  Q_EMIT frameSizeShown();
}

void FramePanel::SetManualFrameSize() {
  if (state_.asking_manual_size || !state_.startup_complete) return;
  if (!man_check->isChecked()) {
    FillModels();
    return;
  }
  state_.asking_manual_size = true;
  man_check->setChecked(false);
  std::optional<QString> width =
      AskText(this, texts_.Text(text::kPictureFrameWidth),
              texts_.Text(text::kFrameWidthPrompt) + ':', QString::number(kDefaultFrameWidth));
  std::optional<QString> height;
  if (width)
    height =
        AskText(this, texts_.Text(text::kPictureFrameHeight),
                texts_.Text(text::kFrameHeightPrompt) + ':', QString::number(kDefaultFrameHeight));
  if (width && height) {
    if (std::optional<FrameEdits> answers = ManualSizeFromAnswers(*width, *height)) {
      state_.selection.SetFrameSize(QSize(ParseFrameDimension(answers->edit1).value(),
                                          ParseFrameDimension(answers->edit2).value()));
      SetEdits(*answers);
      Q_EMIT frameSizeShown();
      man_check->setChecked(true);
    } else {
      ShowMessage(this, FrameSizeProblem({*width, *height}), MessageType::kError,
                  MessageButtons::kOk);
    }
  }
  state_.asking_manual_size = false;
}

void FramePanel::RestoreChoice(const Settings& s) {
  // A stored number beyond the list selects the first entry.
  make_box->setCurrentIndex(s.make < make_box->count() ? s.make : (make_box->count() ? 0 : -1));
  FillBrands();
  model_box->setCurrentIndex(s.model < model_box->count() ? s.model
                                                          : (model_box->count() ? 0 : -1));
  FillModels();
  man_check->setChecked(s.manual_size);
  if (man_check->isChecked()) SetEdits({s.manual_width, s.manual_height});
}

}  // namespace velmora
