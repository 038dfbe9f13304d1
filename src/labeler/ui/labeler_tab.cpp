// The Labeler tab's window: its controls, the label style handlers and the start-up hooks.
// The preview and placement handlers are in labeler_preview.cpp, the run in labeler_run.cpp.
#include "labeler/ui/labeler_tab.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

#include "app/shell_hooks.h"
#include "core/language_texts.h"
#include "core/text_ids.h"
#include "core/ui/panel_column.h"
#include "core/ui/roll_up_panel.h"
#include "core/ui/run_controller.h"
#include "core/ui/run_time_dialogs.h"
#include "explorer/photo_list.h"
#include "labeler/label_colors.h"
#include "labeler/label_text.h"
#include "labeler/ui/labeler_job.h"
#include "labeler/ui/text_view.h"

namespace velmora {
namespace {

// The starting width that ColumnWidth and each panel's resize are given.
constexpr int kColumnWidth = 232;  // the right-hand panel column
constexpr int kMargin = 4;
constexpr int kButtonSide = 22;
// The grey used for the "< Date >" text while the date is hidden.
const QColor kDateHiddenColor(192, 192, 192);
// The skins pad buttons for captions; these small ones show a picture or one sign.
const QString kSmallButtonSheet = QStringLiteral("QToolButton { padding: 1px; }");

// This is a function-local static, so one answerer is shared by every tab. While it is empty,
// SetFontColor opens the real QColorDialog.
ColorAnswerer& ColorHook() {
  static ColorAnswerer answerer;
  return answerer;
}

enum class Glyph { kLeft, kCenter, kRight, kTop, kBottom, kBold, kItalic, kOutline, kShadow };

// The tool bar's pictures, drawn so they follow the palette of any skin.
QIcon ToolIcon(Glyph glyph, const QColor& ink) {
  // The icon is drawn at 32x32 on a transparent background and is shown scaled down to the 16x16
  // icon size that the tool buttons set.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // This draws four bars, 3 pixels high and 6 pixels apart, starting at y 6. With align 0 they
  // start at x 4, with 1 they are centred, and with 2 they end at x 28.
  auto lines = [&](const int widths[4], int align) {
    for (int i = 0; i < 4; ++i) {
      const int w = widths[i];
      // For example, a bar 16 wide that is centred gets x = (32 - 16) / 2 = 8, and the same bar
      // aligned right gets x = 28 - 16 = 12.
      const int x = align == 0 ? 4 : align == 1 ? (32 - w) / 2 : 28 - w;
      p.fillRect(x, 6 + i * 6, w, 3, ink);
    }
  };
  static const int kWidths[4] = {24, 16, 24, 12};
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(22);
  auto letter = [&](const QString& text, bool bold, bool italic) {
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
  };
  switch (glyph) {
    case Glyph::kLeft:
      lines(kWidths, 0);
      break;
    case Glyph::kCenter:
      lines(kWidths, 1);
      break;
    case Glyph::kRight:
      lines(kWidths, 2);
      break;
    case Glyph::kTop:
    // Both glyphs share one drawing: a bar at the top (y 4) or the bottom (y 25), with a box drawn
    // next to it.
    case Glyph::kBottom: {
      const bool top = glyph == Glyph::kTop;
      p.fillRect(4, top ? 4 : 25, 24, 3, ink);
      p.setPen(QPen(ink, 2));
      p.drawRect(QRectF(9, top ? 10 : 8, 14, 13));
      break;
    }
    case Glyph::kBold:
      letter(QStringLiteral("B"), true, false);
      break;
    case Glyph::kItalic:
      letter(QStringLiteral("I"), false, true);
      break;
    case Glyph::kOutline: {
      font.setBold(true);
      QPainterPath path;
      path.addText(7, 25, font, QStringLiteral("O"));
      p.setPen(QPen(ink, 1.5));
      p.drawPath(path);
      break;
    }
    // A grey "S" shifted by 3,3 is drawn first, and the "S" in ink is drawn over it, so the grey
    // one shows as a shadow.
    case Glyph::kShadow:
      font.setBold(true);
      p.setFont(font);
      p.setPen(QColor(150, 150, 150));
      p.drawText(pixmap.rect().translated(3, 3), Qt::AlignCenter, QStringLiteral("S"));
      p.setPen(ink);
      p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("S"));
      break;
  }
  return QIcon(pixmap);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// This replaces the shared answerer; passing an empty function makes SetFontColor use the colour
// dialog again.
void SetColorAnswerer(ColorAnswerer answerer) { ColorHook() = std::move(answerer); }

// The caption for questions_ is supplied as a lambda, so the text is read from texts_ each time it
// is called, not at construction.
LabelerTab::LabelerTab(AppState& state, const LanguageTexts& texts, const Preferences& preferences,
                       LabelerTabServices services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      texts_(texts),
      preferences_(preferences),
      services_(std::move(services)),
      questions_(this, [this] { return texts_.Text(text::kSelectFolder); }) {
  // Complete checks every service except run_threads, and qFatal ends the program when one of them
  // is missing.
  if (!services_.Complete()) qFatal("LabelerTab: a service is missing");
  setObjectName(QStringLiteral("LabelerTab"));
  BuildControls();
}

LabelerTab::~LabelerTab() {
  // Any run is stopped and waited for before the tab's members are destroyed, because its worker
  // reports through the controller.
  if (runs_) runs_->StopAndWait();
}

void LabelerTab::BuildControls() {
  // Panel6 holds the preview panel LabelPanel, sized to the photo's shape and centred.
  panel6_ = new QWidget(this);
  panel6_->setObjectName(QStringLiteral("Panel6"));
  label_panel_ = new QFrame(panel6_);
  label_panel_->setObjectName(QStringLiteral("LabelPanel"));
  static_cast<QFrame*>(label_panel_)->setFrameShape(QFrame::NoFrame);
  auto* panel_layout = new QHBoxLayout(label_panel_);
  panel_layout->setContentsMargins(0, 0, 0, 0);
  text_view_ = new TextView(label_panel_);
  panel_layout->addWidget(text_view_);
  connect(text_view_, &TextView::mousePressed, this, &LabelerTab::BeginDrag);
  connect(text_view_, &TextView::mouseMoved, this, &LabelerTab::Drag);
  connect(text_view_, &TextView::mouseReleased, this, [this] {
    // The flag is read first because drag_ is handed to EndLabelDrag.
    const bool moved = drag_.dragging;
    EndLabelDrag(drag_);
    // Automatic colours follow the photo under the label's new place.
    if (moved && style_.auto_colors) DrawLabelHere();
  });

  this_only_box_ = new QCheckBox(QStringLiteral("This picture only"), panel6_);
  this_only_box_->setObjectName(QStringLiteral("CheckBox2"));
  photo_stepper_ = new QSpinBox(panel6_);
  photo_stepper_->setObjectName(QStringLiteral("LabelUpDown"));
  // The stepper allows only 0 until its range is changed.
  photo_stepper_->setRange(0, 0);
  photo_stepper_->setToolTip(QStringLiteral("Photo"));
  connect(photo_stepper_, &QSpinBox::valueChanged, this, &LabelerTab::ShowNextLabelPhoto);

  // Both builders create a RollUpPanel and return it as a plain QWidget.
  font_group_ = static_cast<RollUpPanel*>(BuildFontGroup());
  text_group_ = static_cast<RollUpPanel*>(BuildTextGroup());
  // When either group changes size, LayOut runs again so the column stays stacked.
  KeepFitted(font_group_, [this] { LayOut(); });
  KeepFitted(text_group_, [this] { LayOut(); });
  LetListsShrink(font_group_);
  LetListsShrink(text_group_);

  // Below the panels: the clipped-area slider, then the start button with its note.
  clip_row_ = new QWidget(this);
  auto* clip_layout = new QVBoxLayout(clip_row_);
  clip_layout->setContentsMargins(0, 0, 0, 0);
  clip_layout->setSpacing(1);
  clip_layout->addWidget(AddLabel(clip_row_, "Label14", QStringLiteral("Show clipped areas")));
  clip_bar_ = new QSlider(Qt::Horizontal, clip_row_);
  clip_bar_->setObjectName(QStringLiteral("ClipBar"));
  // The slider runs from 0 to 255; the arrow keys move it by 1 and a page step by 16.
  clip_bar_->setRange(0, 255);
  clip_bar_->setSingleStep(1);
  clip_bar_->setPageStep(16);
  clip_layout->addWidget(clip_bar_);
  connect(clip_bar_, &QSlider::valueChanged, this, &LabelerTab::ClippedAreas);

  orientation_label_ = AddLabel(this, "Label66", QStringLiteral("Landscape pictures only"));
  orientation_label_->setAlignment(Qt::AlignCenter);
  start_button_ = new QPushButton(QStringLiteral("Start labeling"), this);
  start_button_->setObjectName(QStringLiteral("SaveLPBtn"));
  start_button_->setMinimumHeight(30);
  connect(start_button_, &QPushButton::clicked, this, &LabelerTab::StartLabeling);

  // The buttons and swatches are set to match the starting alignment_ and style_ before the first
  // layout.
  ShowAlignment();
  ShowSwatches();
  LayOut();
}

QWidget* LabelerTab::BuildFontGroup() {
  auto* group = new RollUpPanel(QStringLiteral(" Font and size "), this);
  group->setObjectName(QStringLiteral("GroupBox2"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(8, 22, 8, 8);
  grid->setVerticalSpacing(4);
  grid->addWidget(AddLabel(group, "Label6", QStringLiteral("Font")), 0, 0);
  font_box_ = new QComboBox(group);
  font_box_->setObjectName(QStringLiteral("FontBox"));
  font_box_->setMaxVisibleItems(20);
  grid->addWidget(font_box_, 0, 1);
  // The family follows any selection; only a user's choice redraws (start-up selects it).
  connect(font_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 comes from a cleared list and leaves the family unchanged.
    if (index >= 0) style_.font_name = font_box_->itemText(index);
  });
  connect(font_box_, &QComboBox::activated, this,
          [this] { FontChange(LabelRedrawSource::kFontFamily); });

  auto* dec = new QToolButton(group);
  dec->setObjectName(QStringLiteral("FontDecBtn"));
  // This is the Unicode minus sign, not a hyphen.
  dec->setText(QStringLiteral("\u2212"));
  auto* inc = new QToolButton(group);
  inc->setObjectName(QStringLiteral("FontIncBtn"));
  inc->setText(QStringLiteral("+"));
  for (QToolButton* b : {dec, inc}) {
    b->setFixedSize(kButtonSide, kButtonSide);
    b->setStyleSheet(kSmallButtonSheet);
  }
  // The label shows the size style_ has when the group is built; PrepareLabelFont later puts in
  // the stored size.
  font_size_label_ = AddLabel(group, "Label30", QString::number(style_.font_size));
  font_size_label_->setAlignment(Qt::AlignCenter);
  font_size_label_->setMinimumWidth(28);
  connect(dec, &QToolButton::clicked, this, [this] { SetFontSize(-1); });
  connect(inc, &QToolButton::clicked, this, [this] { SetFontSize(+1); });

  // ToolBar1: alignment, then style.
  auto* bar = new QWidget(group);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  // The ink colour is read from the palette once, when the icons are drawn.
  const QColor ink = palette().color(QPalette::ButtonText);
  auto add = [&](const char* name, Glyph glyph, const char* tip) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(ToolIcon(glyph, ink));
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(kButtonSide, kButtonSide);
    b->setToolTip(QString::fromUtf8(tip));
    b->setStyleSheet(kSmallButtonSheet);
    row->addWidget(b);
    return b;
  };
  left_btn_ = add("LeftBtn", Glyph::kLeft, "Left");
  center_btn_ = add("CenterBtn", Glyph::kCenter, "Centre");
  right_btn_ = add("RightBtn", Glyph::kRight, "Right");
  row->addSpacing(3);
  top_btn_ = add("TopBtn", Glyph::kTop, "Top");
  bottom_btn_ = add("BottomBtn", Glyph::kBottom, "Bottom");
  row->addSpacing(3);
  bold_btn_ = add("BoldBtn", Glyph::kBold, "Bold");
  italic_btn_ = add("ItalicBtn", Glyph::kItalic, "Italic");
  outline_btn_ = add("OutlineBtn", Glyph::kOutline, "Outline");
  shadow_btn_ = add("ShadowBtn", Glyph::kShadow, "Shadow");
  row->addStretch();
  // Only the outline button takes its starting state from style_ here; PrepareLabelFont reads bold
  // and italic back from their buttons.
  outline_btn_->setChecked(style_.outline);
  const std::pair<QToolButton*, AlignButton> aligns[] = {{left_btn_, AlignButton::kLeft},
                                                         {center_btn_, AlignButton::kCenter},
                                                         {right_btn_, AlignButton::kRight},
                                                         {top_btn_, AlignButton::kTop},
                                                         {bottom_btn_, AlignButton::kBottom}};
  for (auto [button, which] : aligns) {
    // `which` is copied into the capture so that each button keeps its own value.
    connect(button, &QToolButton::clicked, this, [this, w = which] { SetAlignment(w); });
  }
  const std::pair<QToolButton*, LabelRedrawSource> styles[] = {
      {bold_btn_, LabelRedrawSource::kBold},
      {italic_btn_, LabelRedrawSource::kItalic},
      {outline_btn_, LabelRedrawSource::kOutline},
      {shadow_btn_, LabelRedrawSource::kShadow}};
  for (auto [button, source] : styles) {
    // toggled also fires when the button is checked by code. FontChange ignores it until start-up
    // is complete.
    connect(button, &QToolButton::toggled, this, [this, s = source] { FontChange(s); });
  }

  auto* size_row = new QHBoxLayout;
  size_row->setSpacing(2);
  size_row->addWidget(dec);
  size_row->addWidget(font_size_label_);
  size_row->addWidget(inc);
  grid->addLayout(size_row, 0, 2);
  grid->addWidget(bar, 1, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  // Each group is given the column width and the height its contents ask for.
  group->resize(kColumnWidth, group->sizeHint().height());
  return group;
}

QWidget* LabelerTab::BuildTextGroup() {
  auto* group = new RollUpPanel(QStringLiteral(" Text "), this);
  group->setObjectName(QStringLiteral("GroupBox3"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(8, 22, 8, 8);
  grid->setVerticalSpacing(5);
  grid->setHorizontalSpacing(4);

  pre_text_edit_ = new QLineEdit(style_.pre_text, group);
  pre_text_edit_->setObjectName(QStringLiteral("Edit3"));
  post_text_edit_ = new QLineEdit(style_.post_text, group);
  post_text_edit_->setObjectName(QStringLiteral("Edit4"));
  date_switch_ = AddLabel(group, "Label10", QStringLiteral("< Date >"));
  date_switch_->setToolTip(QStringLiteral("Click on the text to hide the date"));
  date_switch_->setCursor(Qt::PointingHandCursor);
  // Clicks on this label are caught in eventFilter, which toggles the date.
  date_switch_->installEventFilter(this);
  // textChanged also fires for text set by code; UpdateTextDraw decides whether a redraw can
  // happen.
  connect(pre_text_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    style_.pre_text = text;
    UpdateTextDraw(LabelRedrawSource::kPreText);
  });
  connect(post_text_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    style_.post_text = text;
    UpdateTextDraw(LabelRedrawSource::kPostText);
  });
  auto* text_row = new QHBoxLayout;
  text_row->setSpacing(3);
  text_row->addWidget(pre_text_edit_, 1);
  text_row->addWidget(date_switch_);
  text_row->addWidget(post_text_edit_, 1);
  grid->addLayout(text_row, 0, 0, 1, 3);

  grid->addWidget(AddLabel(group, "Label13", QStringLiteral("Date format:")), 1, 0);
  date_box_ = new QComboBox(group);
  date_box_->setObjectName(QStringLiteral("DateBox"));
  // The list of formats follows the locale of the time it is built; the row index is what
  // style_.date_format keeps.
  date_box_->addItems(DateFormatEntries(QLocale()));
  // The index is set before the signals are connected, so no handler runs for it.
  date_box_->setCurrentIndex(style_.date_format);
  connect(date_box_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) style_.date_format = index;
  });
  connect(date_box_, &QComboBox::activated, this,
          [this] { FontChange(LabelRedrawSource::kDateFormat); });
  grid->addWidget(date_box_, 1, 1, 1, 2);

  auto* colors = new QHBoxLayout;
  colors->setSpacing(4);
  colors->addWidget(AddLabel(group, "Label11", QStringLiteral("Colors:")));
  // This makes the two colour swatches and stores each one through its member pointer; their
  // clicks are handled in eventFilter.
  for (auto [slot, name, tip] : {std::tuple{&front_col_, "FrontCol", "Text colour"},
                                 std::tuple{&back_col_, "BackCol", "Outline and shadow colour"}}) {
    auto* swatch = new QFrame(group);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setFrameShape(QFrame::Box);
    swatch->setFixedSize(kButtonSide, kButtonSide);
    swatch->setAutoFillBackground(true);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setToolTip(QString::fromUtf8(tip));
    swatch->installEventFilter(this);
    colors->addWidget(swatch);
    *slot = swatch;
  }
  // White or black letters by the photo under the label, chosen per photo.
  auto_colors_box_ = new QCheckBox(QStringLiteral("Automatic colours"), group);
  auto_colors_box_->setObjectName(QStringLiteral("AutoColorsBox"));
  auto_colors_box_->setToolTip(
      QStringLiteral("White or black letters, whichever stands out more from each photo"));
  // While the automatic colours are on, the two swatches cannot be clicked.
  connect(auto_colors_box_, &QCheckBox::toggled, this, [this](bool on) {
    style_.auto_colors = on;
    front_col_->setEnabled(!on);
    back_col_->setEnabled(!on);
    UpdateTextDraw(LabelRedrawSource::kTextColor);
  });
  colors->addStretch();
  colors->addWidget(AddLabel(group, "Label4", QStringLiteral("Spread")));
  spread_box_ = new QSpinBox(group);
  spread_box_->setObjectName(QStringLiteral("UpDown1"));
  // The greatest spread depends on the font size, and SetFontSize and PrepareLabelFont reset this
  // range when the size changes.
  spread_box_->setRange(0, SpreadBound(style_.font_size));
  spread_box_->setValue(style_.spread);
  spread_box_->setToolTip(QStringLiteral("Shadow distance"));
  connect(spread_box_, &QSpinBox::valueChanged, this, &LabelerTab::MoveShadow);
  colors->addWidget(spread_box_);
  grid->addLayout(colors, 2, 0, 1, 3);
  grid->addWidget(auto_colors_box_, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  group->resize(kColumnWidth, group->sizeHint().height());
  return group;
}

void LabelerTab::HostFramePanel(QWidget* panel) {
  // A null panel clears the frame panel and leaves the layout as it was.
  frame_panel_ = panel;
  if (!panel) return;
  // The panel is moved into the tab and given the column width before the column is laid out
  // again.
  panel->setParent(this);
  panel->resize(kColumnWidth, panel->height());
  panel->show();
  if (auto* roll_up = qobject_cast<RollUpPanel*>(panel)) KeepFitted(roll_up, [this] { LayOut(); });
  LetListsShrink(panel);
  LayOut();
}

void LabelerTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void LabelerTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // frame_panel_ is cast with qobject_cast, so it is passed as null when it is not a RollUpPanel.
  FitOpenPanels({qobject_cast<RollUpPanel*>(frame_panel_), font_group_, text_group_});
  LayOut();
  // The Settings tab may have changed where crops cut: show the band the run will cut.
  if (!preview_.isNull() && preferences_.crop_anchor() != preview_anchor_) {
    FindAttention();
    DrawBoundBoxLayer();
  }
}

void LabelerTab::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A change of style or font changes the sizes the panels need, so the panels are fitted again
  // and laid out.
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    FitOpenPanels({qobject_cast<RollUpPanel*>(frame_panel_), font_group_, text_group_});
    LayOut();
  }
}

void LabelerTab::LayOut() {
  const std::vector<QWidget*> panels{frame_panel_, font_group_, text_group_};
  const int column_width = ColumnWidth(panels, kColumnWidth);
  // The column is kept to the right, but its left edge never comes nearer the left than
  // kLandscapePanelWidth. For example, a tab 800 wide with a 232 column gives
  // max(kLandscapePanelWidth, 564).
  const int column_left = std::max(kLandscapePanelWidth, width() - column_width - kMargin);
  StackPanels(panels, column_left, kMargin, column_width);
  // The start button at the foot of the column, its note 18 pixels above it, the slider above.
  const int button_top = height() - kMargin - start_button_->minimumHeight();
  start_button_->setGeometry(column_left, button_top, column_width, start_button_->minimumHeight());
  orientation_label_->setGeometry(column_left, button_top - 18, column_width, 16);
  const int clip_height = clip_row_->sizeHint().height();
  clip_row_->setGeometry(column_left, button_top - 26 - clip_height, column_width, clip_height);
  // The preview area fills everything left of the column, less one margin.
  panel6_->setGeometry(0, 0, column_left - kMargin, height());
  // The preview panel is placed last because it depends on the geometry panel6_ has just been
  // given.
  PlacePreviewPanel();
}

void LabelerTab::ShowAlignment() {
  const std::pair<QToolButton*, bool> downs[] = {{left_btn_, alignment_.left_down},
                                                 {center_btn_, alignment_.center_down},
                                                 {right_btn_, alignment_.right_down},
                                                 {top_btn_, alignment_.top_down},
                                                 {bottom_btn_, alignment_.bottom_down}};
  // setChecked does not emit clicked, so SetAlignment does not run again from here.
  for (auto [button, down] : downs) button->setChecked(down);
}

void LabelerTab::ShowSwatches() {
  for (auto [swatch, color] :
       {std::pair{front_col_, style_.text_color}, std::pair{back_col_, style_.effect_color}}) {
    QPalette p = swatch->palette();
    // This fills the Window colour, which shows because the swatch fills its own background.
    p.setColor(QPalette::Window, color);
    swatch->setPalette(p);
  }
}

bool LabelerTab::eventFilter(QObject* watched, QEvent* event) {
  // Mouse presses on the date label and on the two swatches are consumed by returning true; every
  // other event goes on to QWidget.
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == date_switch_) {
      NoDateClick();
      return true;
    }
    if (watched == front_col_ || watched == back_col_) {
      SetFontColor(watched == front_col_);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- start-up ---

void LabelerTab::FillFontList(const QStringList& families) {
  // Signals are blocked so that clearing and filling the list does not write the family into
  // style_.font_name.
  const QSignalBlocker block(font_box_);
  font_box_->clear();
  font_box_->addItems(families);
}

void LabelerTab::SelectLabelFont(const QString& family) {
  // MatchFixedString matches without regard to case. A family that is not found selects the first
  // entry, and this change emits currentIndexChanged but not activated, so there is no redraw.
  const int index = font_box_->findText(family, Qt::MatchFixedString);
  font_box_->setCurrentIndex(index >= 0 ? index : 0);
}

void LabelerTab::PrepareLabelFont(int stored_font_size) {
  // Stored sizes below kMinFontSize are raised to it.
  style_.font_size = std::max(kMinFontSize, stored_font_size);
  // When nothing is selected and the list has entries, the first entry is selected so a family can
  // be read.
  if (font_box_->currentIndex() < 0 && font_box_->count() > 0) font_box_->setCurrentIndex(0);
  if (font_box_->currentIndex() >= 0) style_.font_name = font_box_->currentText();
  font_size_label_->setText(QString::number(style_.font_size));
  // The spread is reset to 1 with signals blocked, so MoveShadow does not run. It is then read
  // back because the new range can clamp it; a bound of 0, for example, leaves a spread of 0.
  style_.spread = 1;
  {
    const QSignalBlocker block(spread_box_);
    spread_box_->setRange(0, SpreadBound(style_.font_size));
    spread_box_->setValue(1);
    style_.spread = spread_box_->value();
  }
  // Only bold, italic and the date format are read here; outline and shadow stay as they are until
  // FontChange.
  style_.bold = bold_btn_->isChecked();
  style_.italic = italic_btn_->isChecked();
  style_.date_format = std::max(0, date_box_->currentIndex());
}

// --- label style ---

void LabelerTab::FontChange(LabelRedrawSource source) {
  // Before start-up is complete, every button and list change is left out of style_ and no redraw
  // happens.
  if (!state_.startup_complete) return;
  style_.bold = bold_btn_->isChecked();
  style_.italic = italic_btn_->isChecked();
  style_.outline = outline_btn_->isChecked();
  style_.shadow = shadow_btn_->isChecked();
  if (font_box_->currentIndex() >= 0) style_.font_name = font_box_->currentText();
  style_.date_format = std::max(0, date_box_->currentIndex());
  UpdateTextDraw(source);
}

void LabelerTab::SetFontSize(int step) {
  // StepFontSize changes the size in style_. The spread box then takes the new range and shows
  // style_.spread without emitting valueChanged.
  StepFontSize(style_, step);
  {
    const QSignalBlocker block(spread_box_);
    spread_box_->setRange(0, SpreadBound(style_.font_size));
    spread_box_->setValue(style_.spread);
  }
  font_size_label_->setText(QString::number(style_.font_size));
  // The sign of the step chooses which redraw source is reported.
  UpdateTextDraw(step > 0 ? LabelRedrawSource::kFontIncrease : LabelRedrawSource::kFontDecrease);
}

void LabelerTab::SetFontColor(bool text_color) {
  std::optional<QColor> chosen;
  // The hook, when set, answers instead of the dialog. An empty optional or an invalid dialog
  // colour means cancelled, and nothing changes.
  if (ColorHook()) {
    chosen = ColorHook()(last_dialog_color_);
  } else {
    const QColor c = QColorDialog::getColor(last_dialog_color_, this, QStringLiteral("Set color"));
    if (c.isValid()) chosen = c;
  }
  if (!chosen) return;
  // One remembered colour serves both swatches, so the dialog opens with whichever colour was
  // chosen last.
  last_dialog_color_ = *chosen;
  (text_color ? style_.text_color : style_.effect_color) = *chosen;
  ShowSwatches();
  UpdateTextDraw(text_color ? LabelRedrawSource::kTextColor : LabelRedrawSource::kEffectColor);
}

void LabelerTab::MoveShadow(int spread) {
  style_.spread = spread;
  // The spread is always stored, but the label is redrawn only while the shadow is on.
  if (style_.shadow) UpdateTextDraw(LabelRedrawSource::kSpread);
}

void LabelerTab::NoDateClick() {
  style_.show_date = !style_.show_date;
  QPalette p = date_switch_->palette();
  // A shown date uses the tab's own text colour, and a hidden one uses the grey kDateHiddenColor.
  p.setColor(QPalette::WindowText,
             style_.show_date ? palette().color(QPalette::WindowText) : kDateHiddenColor);
  date_switch_->setPalette(p);
  UpdateTextDraw(LabelRedrawSource::kDateSwitch);
}

void LabelerTab::UpdateTextDraw(LabelRedrawSource source) {
  // CanRedrawLabel uses the selection's last index, the start-up flag and the language flag to
  // decide whether a redraw may happen.
  if (!CanRedrawLabel(state_.selection.last_index(), state_.startup_complete,
                      state_.applying_language)) {
    return;
  }
  const PhotoList* photos = Photos();
  // The date stays 0 when no photo is current or the dates list is shorter than the current index.
  DayNumber date = 0;
  if (photos && state_.selection.current() >= 0 &&
      state_.selection.current() < static_cast<int>(photos->dates().size())) {
    date = photos->dates()[state_.selection.current()];
  }
  label_text_ = ComposeLabelText(style_, date, LabelTextMode::kPreview, false, QLocale());
  // Some sources move the label back to its default place before it is drawn.
  if (RedrawMovesLabel(source)) {
    label_position_ = DefaultPosition();
  }
  DrawLabelHere();
}

void LabelerTab::DrawLabelHere() {
  // Automatic colours as the run will choose them, from the preview photo under the label.
  const QFont font = LabelFont(style_, style_.font_size);
  // The cell is the text's width and the font's height at the label's place; WithAutoColors picks
  // its colours from the part of the preview under it.
  const QRect cell(label_position_.toPoint(),
                   QSize(LabelTextWidth(font, label_text_), QFontMetrics(font).height()));
  const QImage layer = DrawLabelLayer(label_text_, WithAutoColors(style_, preview_, cell));
  text_view_->SetLabel(layer, label_position_);
}

int LabelerTab::LabelTextWidthWithBlank() const {
  // The width includes one trailing blank after the label text.
  return LabelTextWidth(LabelFont(style_, style_.font_size), label_text_ + QLatin1Char(' '));
}

const PhotoList* LabelerTab::Photos() const { return services_.photo_list(); }

void LabelerTab::SetStatus(const QString& text) { services_.set_status(text); }

RunTimeDialogs& LabelerTab::Dialogs() { return *services_.dialogs; }

// --- hooks ---

void LabelerTab::InstallHooks(ShellHooks& hooks) {
  // Each chained hook runs the new handler first and then the one it held before. The previous
  // handler is copied when chain is called, so the last one installed runs first.
  auto chain = [](auto& hook, auto mine) {
    auto previous = hook;
    hook = [previous, mine](auto&&... args) {
      mine(args...);
      if (previous) previous(args...);
    };
  };
  chain(hooks.fill_font_lists, [this](const QStringList& f) { FillFontList(f); });
  chain(hooks.select_label_font, [this](const QString& f) { SelectLabelFont(f); });
  // The layers belong to TextView, which exists from the start; they are emptied here.
  hooks.create_preview_layers = [this] {
    text_view_->SetBoundBox(QImage());
    text_view_->SetLabel(QImage(), label_position_);
  };
  hooks.prepare_label_font = [this](int font_size) { PrepareLabelFont(font_size); };
  hooks.draw_label_preview = [this] { UpdateTextDraw(LabelRedrawSource::kOther); };
  hooks.prepare_preview = [this] { return PreparePreview(); };
  hooks.draw_bound_box = [this] { DrawBoundBoxLayer(); };
  hooks.move_label_to_default = [this] { MoveLabelToDefault(); };
  hooks.preview_size = [this] { return preview_.size(); };
  hooks.load_clipped_areas = [this](int clipped) { clip_bar_->setValue(clipped); };
  hooks.load_date_format = [this](int format) {
    // A format outside the list is ignored. A valid one updates style_.date_format through
    // currentIndexChanged but does not redraw, since activated is not emitted.
    if (format >= 0 && format < date_box_->count()) date_box_->setCurrentIndex(format);
  };
  // toggled fires only when the state changes; it then sets style_.auto_colors and the swatches
  // and asks for a redraw.
  hooks.load_label_colors = [this](bool automatic) { auto_colors_box_->setChecked(automatic); };
  hooks.save_label_settings = [this](Settings* s) {
    s->auto_colors = auto_colors_box_->isChecked();
    s->font_bold = bold_btn_->isChecked();
    s->font_italic = italic_btn_->isChecked();
    s->font_shadow = shadow_btn_->isChecked();
    s->outline = outline_btn_->isChecked();
    s->clipped_areas = clip_bar_->value();
    s->font_size = style_.font_size;
    if (font_box_->currentIndex() >= 0) s->font_name = font_box_->currentText();
    // This stores -1 when the date list has no selection.
    s->date_format = date_box_->currentIndex();
  };
}

}  // namespace velmora
