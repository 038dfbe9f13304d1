// The fun frame tab's controls: the canvas panel and the pages of PageControl2, each control
// under the object name the language files and skins address it by.
#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "core/text_ids.h"
#include "core/ui/message_box.h"
#include "funframe/effect_tables.h"
#include "funframe/ui/fun_tab.h"
#include "funframe/ui/fun_view.h"
#include "funframe/ui/resource_list_widget.h"

namespace velmora {

namespace {

// The value is set after the range, so it is clamped into the range. small_step is the arrow-key
// step and large_step the page step.
QSlider* Slider(const char* name, int lo, int hi, int value, int small_step, int large_step) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  s->setValue(value);
  s->setSingleStep(small_step);
  s->setPageStep(large_step);
  return s;
}

QPushButton* Button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption);
  // The object name is the key that Connect, AssignTexts and the skins use to find the control.
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* Label(const char* name, const QString& caption) {
  auto* l = new QLabel(caption);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// Builds the list icon for a colour filter: a 16 px square in the filter's RGB colour with a
// one-pixel grey border.
QIcon Swatch(const ColorFilter& c) {
  QPixmap p(16, 16);
  p.fill(QColor(c.red, c.green, c.blue));
  QPainter painter(&p);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(p);
}

}  // namespace

// --- building ------------------------------------------------------------------------------

void FunTab::BuildCanvasPanel() {
  fun_panel_ = new QWidget;
  fun_panel_->setObjectName(QStringLiteral("FunPanel"));
  // The view draws from the same model the tab edits, and the model's signals refresh it through
  // Connect.
  view_ = new FunView(model_);
  view_->setToolTip(QString());
  // The zoom slider starts at 100 percent; its limits come from kMinZoom and kMaxZoom.
  zoom_bar_ = Slider("ZoomBar2", kMinZoom, kMaxZoom, 100, 1, 10);
  zoom_label_ = Label("Label35", QStringLiteral("100%"));
  zoom_label_->setMinimumWidth(40);
  stepper_ = new QSpinBox;
  stepper_->setObjectName(QStringLiteral("UpDown2"));
  // The stepper allows only index 0 until SetPhotoCount sets the photo list's size.
  stepper_->setRange(0, 0);
  stepper_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  save_button_ = Button("Button1", QStringLiteral("Save"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(Label("Label34", QStringLiteral("Zoom")));
  bar->addWidget(zoom_bar_, 1);
  bar->addWidget(zoom_label_);
  // These tool buttons are connected only in Connect, which finds them by these object names.
  for (auto [name, caption] : {std::pair{"SpBtnFit", "Fit"}, std::pair{"SpBtnOnce", "1x"},
                               std::pair{"SpBtnTwice", "2x"}}) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    bar->addWidget(b);
  }
  bar->addWidget(stepper_);
  bar->addStretch();
  bar->addWidget(save_button_);
  auto* column = new QVBoxLayout(fun_panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_, 1);
  column->addLayout(bar);
}

void FunTab::BuildResourcePages() {
  struct Page {
    const char* tab;
    ResourceKind kind;
    const char* add_button;
    const char* add_caption;
  };
  const Page pages[] = {
      {"TabMasks", ResourceKind::kMask, "AddMaskBtn", "Add new Grayscale frame"},
      {"TabFrames", ResourceKind::kFrame, "AddFrameBtn", "Add new Color frame"},
      {"TabArt", ResourceKind::kArtwork, "AddArtBtn", "Add new Artwork"},
      {"TabCalls", ResourceKind::kCallout, "AddCallBtn", "Add new Callout"},
  };
  // One context menu serves all four lists. Its text is fetched each time it opens, so it follows
  // the current language, and Remove acts on the kind of the page shown.
  auto* popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("PopUpResource"));
  QAction* remove = popup->addAction(QStringLiteral("Remove this picture"));
  remove->setObjectName(QStringLiteral("Removethispicture1"));
  connect(remove, &QAction::triggered, this, &FunTab::RemoveResource);
  connect(popup, &QMenu::aboutToShow, this,
          [this, remove] { remove->setText(T(text::kRemoveThisPicture)); });

  for (const Page& p : pages) {
    // The page must already exist in the page control under this name; the new layout is installed
    // on it.
    QWidget* page = pages_->findChild<QWidget*>(QString::fromLatin1(p.tab));
    auto* list = new ResourceListWidget(model_, p.kind);
    // The list is stored by kind so that the model's listChanged signal can refill it.
    lists_[size_t(p.kind)] = list;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [list, popup](QPoint at) { popup->popup(list->viewport()->mapToGlobal(at)); });
    auto* add = Button(p.add_button, QString::fromLatin1(p.add_caption));
    // The kind is copied so that the lambda captures a value, not a reference to the loop
    // variable.
    const ResourceKind kind = p.kind;
    connect(add, &QPushButton::clicked, this, [this, kind] { AddNewResources(kind); });
    auto* column = new QVBoxLayout(page);
    column->addWidget(list, 1);
    column->addWidget(add);
    if (kind == ResourceKind::kFrame) {
      auto* fill = Button("FillOutBtn", QStringLiteral("Fill out"));
      auto* rotate = Button("RotateFrameBtn", QStringLiteral("Rotate frame"));
      connect(fill, &QPushButton::clicked, this, [this] { model_.FillOutFrame(); });
      connect(rotate, &QPushButton::clicked, this, [this] {
        QString error;
        // A failed rotation with an empty error stays silent; only a message is shown.
        if (!model_.RotateFrame(&error) && !error.isEmpty()) {
          ShowMessage(this, error, MessageType::kError, MessageButtons::kOk);
        }
      });
      column->addWidget(fill);
      column->addWidget(rotate);
    } else if (kind == ResourceKind::kMask) {
      auto* rotate = Button("RotateMaskBtn", QStringLiteral("Rotate mask"));
      connect(rotate, &QPushButton::clicked, this, [this] { model_.RotateMask(); });
      column->addWidget(rotate);
    } else if (kind == ResourceKind::kCallout) {
      auto* group = new QGroupBox(QStringLiteral(" Mirror mode "));
      group->setObjectName(QStringLiteral("FlipBox"));
      auto* flips = new QHBoxLayout(group);
      auto* hor = Button("FlipHorBtn", QStringLiteral("Flip horizontally"));
      auto* ver = Button("FlipVerBtn", QStringLiteral("Flip vertically"));
      // The argument is true for a horizontal flip and false for a vertical one.
      connect(hor, &QPushButton::clicked, this, [this] { model_.FlipSelected(true); });
      connect(ver, &QPushButton::clicked, this, [this] { model_.FlipSelected(false); });
      flips->addWidget(hor);
      flips->addWidget(ver);
      column->addWidget(group);
    }
  }
}

void FunTab::BuildTextPage() {
  QWidget* page = pages_->findChild<QWidget*>(QStringLiteral("TabText"));
  auto* column = new QVBoxLayout(page);
  auto* edit_group = new QGroupBox(QStringLiteral(" Create and edit text "));
  edit_group->setObjectName(QStringLiteral("GroupBox27"));
  auto* edit_column = new QVBoxLayout(edit_group);
  edit_column->addWidget(Label("Label15", QStringLiteral("Type new text or edit existing text")));
  // The built-in prompt is replaced by AssignTexts with the language's text while the user has not
  // edited it.
  label_edit_ = new QPlainTextEdit(QStringLiteral("<type here your text>"));
  label_edit_->setObjectName(QStringLiteral("LabelEdit"));
  label_edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  label_edit_->setMaximumHeight(110);
  edit_column->addWidget(label_edit_);
  auto* buttons = new QHBoxLayout;
  auto* create = Button("NewLabelBtn", QStringLiteral("Create a new text"));
  auto* update = Button("UpdateLblBtn", QStringLiteral("Update text"));
  auto* remove = new QToolButton;
  remove->setObjectName(QStringLiteral("bsSkinSpeedButton2"));
  remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  buttons->addWidget(create);
  buttons->addWidget(update);
  buttons->addWidget(remove);
  edit_column->addLayout(buttons);
  // The Maximum vertical policy keeps the edit group at its preferred height, so the stretch below
  // takes the spare room.
  edit_group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  column->addWidget(edit_group);

  auto* font_group = new QGroupBox(QStringLiteral(" Font and size "));
  font_group->setObjectName(QStringLiteral("GroupBox22"));
  auto* font_column = new QVBoxLayout(font_group);
  font_column->addWidget(Label("Label70", QStringLiteral("Font")));
  font_box_ = new QFontComboBox;
  font_box_->setObjectName(QStringLiteral("EditFontBox"));
  font_column->addWidget(font_box_);
  auto* format_row = new QHBoxLayout;
  // Each call appends to format_row, so the row reads in creation order: minus, size, plus, bold,
  // italic, the three alignments and colour.
  auto tool = [&](const char* name, const QString& caption, bool checkable) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCheckable(checkable);
    format_row->addWidget(b);
    return b;
  };
  QToolButton* smaller = tool("EditDecBtn", QStringLiteral("-"), false);
  size_label_ = Label("EditFontSizeLbl", QStringLiteral("12"));
  format_row->addWidget(size_label_);
  QToolButton* bigger = tool("EditIncBtn", QStringLiteral("+"), false);
  bold_ = tool("EditBoldBtn", QStringLiteral("B"), true);
  italic_ = tool("EditItalicBtn", QStringLiteral("I"), true);
  align_[0] = tool("EditLeftBtn", QStringLiteral("\u2190"), true);
  align_[1] = tool("EditCenterBtn", QStringLiteral("\u2194"), true);
  align_[2] = tool("EditRightBtn", QStringLiteral("\u2192"), true);
  // Center starts checked, matching the centre that FormatFromControls falls back to.
  align_[1]->setChecked(true);
  // color_button_ must be assigned before ShowTextColor, which sets the black swatch on it.
  color_button_ = tool("EditColorBtn", QString(), false);
  ShowTextColor();
  font_column->addLayout(format_row);
  column->addWidget(font_group);
  column->addStretch();

  connect(create, &QPushButton::clicked, this, &FunTab::CreateNewLabel);
  connect(update, &QPushButton::clicked, this, [this] {
    if (model_.texts().UpdateText(label_edit_->toPlainText())) view_->RefreshTexts();
  });
  connect(remove, &QToolButton::clicked, this, &FunTab::DeleteText);
  connect(bigger, &QToolButton::clicked, this, [this] { FormatText(FontControl::kBigger); });
  connect(smaller, &QToolButton::clicked, this, [this] { FormatText(FontControl::kSmaller); });
  // Bold and italic: at most one of the two is down.
  connect(bold_, &QToolButton::toggled, this, [this](bool on) {
    // The other button is released with its signals blocked, so one click formats the text once.
    // Releasing a button only reformats.
    if (on) {
      const QSignalBlocker block(italic_);
      italic_->setChecked(false);
    }
    FormatText(FontControl::kOther);
  });
  connect(italic_, &QToolButton::toggled, this, [this](bool on) {
    if (on) {
      const QSignalBlocker block(bold_);
      bold_->setChecked(false);
    }
    FormatText(FontControl::kOther);
  });
  // Alignment: exactly one is down.
  for (QToolButton* b : align_) {
    connect(b, &QToolButton::clicked, this, [this, b] {
      // A click on a button that is already down toggles it off; this loop checks it again, so
      // exactly one stays down.
      for (QToolButton* other : align_) other->setChecked(other == b);
      FormatText(FontControl::kOther);
    });
  }
  connect(color_button_, &QToolButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(text_color_, this);
    // A cancelled dialog returns an invalid colour, which leaves the colour and text unchanged.
    if (!c.isValid()) return;
    text_color_ = c;
    ShowTextColor();
    FormatText(FontControl::kOther);
  });
  // Fonts set from code in FillFontList and SelectTextFont are blocked and do not reach this
  // handler.
  connect(font_box_, &QFontComboBox::currentFontChanged, this,
          [this] { FormatText(FontControl::kOther); });
}

void FunTab::BuildFxPage() {
  QWidget* page = pages_->findChild<QWidget*>(QStringLiteral("TabFX"));
  auto* column = new QVBoxLayout(page);

  auto* photo_group = new QGroupBox(QStringLiteral(" Photo FX & color filters "));
  photo_group->setObjectName(QStringLiteral("GroupBox9"));
  auto* photo_column = new QVBoxLayout(photo_group);
  color_box_ = new QComboBox;
  color_box_->setObjectName(QStringLiteral("PhotoColorBox"));
  // Entries follow the table order, so the index that a user's choice sends to the model is the
  // table's index; the same holds for the photo FX and layer effect lists.
  for (const ColorFilter& c : kColorFilterTable) {
    color_box_->addItem(Swatch(c), QString::fromLatin1(c.caption));
  }
  filter_bar_ = Slider("FilterBar", 0, 255, 64, 10, 25);
  fx_box_ = new QComboBox;
  fx_box_->setObjectName(QStringLiteral("PhotoFXBox"));
  for (const PhotoFxInfo& fx : kPhotoFxTable) fx_box_->addItem(QString::fromLatin1(fx.caption));
  blur_bar_ = Slider("BlurBar", 0, 100, 30, 2, 10);
  photo_column->addWidget(color_box_);
  photo_column->addWidget(Label("FilterBarLbl", QStringLiteral("Filter strength")));
  photo_column->addWidget(filter_bar_);
  photo_column->addWidget(fx_box_);
  photo_column->addWidget(Label("BlurBarLbl", QStringLiteral("Photo FX amount")));
  photo_column->addWidget(blur_bar_);
  column->addWidget(photo_group);

  auto* advanced = new QGroupBox(QStringLiteral(" Advanced funframe filters "));
  advanced->setObjectName(QStringLiteral("GroupBox15"));
  advanced->setToolTip(QStringLiteral("Filters to work with photo FX and color filters"));
  auto* adv = new QVBoxLayout(advanced);
  adv->addWidget(Label("Label61", QStringLiteral("Layer FX")));
  effect_box_ = new QComboBox;
  effect_box_->setObjectName(QStringLiteral("EffectBox"));
  for (const char* name : kLayerEffectNames) effect_box_->addItem(QString::fromLatin1(name));
  adv->addWidget(effect_box_);
  // Each tone slider's range and start value match ToneSettings: saturation 255, contrast 0,
  // brightness 0 and gamma 100 are neutral.
  saturate_bar_ = Slider("SaturateBar", 0, 512, 255, 5, 10);
  contrast_bar_ = Slider("ContrastBar", -224, 255, 0, 3, 10);
  brightness_bar_ = Slider("BrightnessBar", -200, 200, 0, 2, 10);
  gamma_bar_ = Slider("GammaBar", 50, 300, 100, 5, 10);
  trans_bar_ = Slider("TransBar", 0, 255, 0, 5, 10);
  // These captions are placeholders; ShowLabels overwrites them from the slider values.
  value_labels_[0] = Label("Label65", QStringLiteral("Saturation: 0"));
  value_labels_[1] = Label("Label64", QStringLiteral("Contrast: 0"));
  value_labels_[2] = Label("Label63", QStringLiteral("Brightness: 0"));
  value_labels_[3] = Label("Label5", QStringLiteral("Gamma: 1.00"));
  // bars uses the value_labels_ order, so each label sits directly above its slider.
  QSlider* bars[] = {saturate_bar_, contrast_bar_, brightness_bar_, gamma_bar_};
  for (int k = 0; k < 4; ++k) {
    adv->addWidget(value_labels_[k]);
    adv->addWidget(bars[k]);
  }
  adv->addWidget(Label("Label71", QStringLiteral("Transparency")));
  adv->addWidget(trans_bar_);
  // ResetFXBtn, LuckyBtn and ResetBtn get their handlers in Connect, found by these object names.
  adv->addWidget(Button("ResetFXBtn", QStringLiteral("Reset layer")));
  column->addWidget(advanced);

  auto* preset_group = new QGroupBox(QStringLiteral(" Preset FX"));
  preset_group->setObjectName(QStringLiteral("PresetGroup"));
  auto* presets = new QHBoxLayout(preset_group);
  preset_box_ = new QComboBox;
  preset_box_->setObjectName(QStringLiteral("PresetBox"));
  // Row 0 always stands for no preset; the presetsChanged handler rebuilds the box with the same
  // row 0.
  preset_box_->addItem(QStringLiteral("No effect"));
  presets->addWidget(preset_box_, 1);
  presets->addWidget(Button("LuckyBtn", QStringLiteral("I feel lucky")));
  column->addWidget(preset_group);
  column->addStretch();
  column->addWidget(Button("ResetBtn", QStringLiteral("Reset")));
}

}  // namespace velmora
