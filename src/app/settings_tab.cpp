#include "app/settings_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/ui/named.h"
#include "imaging/defaults.h"

namespace velmora {
namespace {

QGroupBox* Group(QWidget* parent, const char* name, const char* title) {
  return Named(new QGroupBox(QString::fromUtf8(title), parent), name);
}

}  // namespace

SettingsTab::SettingsTab(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsPage"));
  auto* columns = new QHBoxLayout(this);
  columns->setContentsMargins(10, 10, 10, 10);
  columns->setSpacing(10);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // " Initial settings ": what the program starts with.
  QGroupBox* initial = Group(this, "GroupBox4", " Initial settings ");
  auto* ig = new QGridLayout(initial);
  ig->setContentsMargins(10, 20, 10, 10);
  ig->setVerticalSpacing(3);
  auto* frame_caption = Named(new QLabel(QStringLiteral("My picture frame:"), initial), "Label44");
  auto* folder_caption = Named(new QLabel(QStringLiteral("Start folder:"), initial), "Label45");
  for (QLabel* l : {frame_caption, folder_caption}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  const char* const summary_names[7] = {"MyFrameLbl", "MakeLbl", "MyModelLbl", "ModelLbl",
                                        "MySizeLbl",  "SizeLbl", "MyFolderLbl"};
  for (int i = 0; i < 7; ++i) summary_[i] = Named(new QLabel(initial), summary_names[i]);
  summary_[6]->setWordWrap(true);
  summary_[6]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ig->addWidget(frame_caption, 0, 0, 1, 2);
  for (int row = 0; row < 3; ++row) {
    ig->addWidget(summary_[2 * row], row + 1, 0);
    ig->addWidget(summary_[2 * row + 1], row + 1, 1);
  }
  ig->addWidget(folder_caption, 4, 0, 1, 2);
  ig->addWidget(summary_[6], 5, 0, 1, 2);
  ig->setColumnStretch(1, 1);
  left->addWidget(initial);

  // " General options ".
  QGroupBox* general = Group(this, "GroupBox12", " General options ");
  auto* gl = new QVBoxLayout(general);
  gl->setContentsMargins(10, 20, 10, 10);
  gl->setSpacing(4);
  auto check = [&](QWidget* parent, const char* name, const char* text) {
    return Named(new QCheckBox(QString::fromUtf8(text), parent), name);
  };
  folder_box_ = check(general, "FolderBox", " Open the folder upon task completion");
  warn_box_ = check(general, "WarnBox", " Show the warning pop-ups");
  auto_box_ =
      check(general, "AutoBox", " Automatically enlarge small pictures to match the picture frame");
  delete_box_ = check(general, "DeleteBox", " Confirm picture deletion from the viewer");
  explorer_box_ = check(general, "ExplorerBox",
                        " Show the folders as one tree instead of a drive box and folder list");
  auto_sel_box_ =
      check(general, "AutoSelBox", " Autoselect the default Layer FX when I select a Photo FX");
  file_ext_box_ = check(general, "FileExtBox", " Turn off file extensions");
  name_date_box_ = check(general, "NameDateBox",
                         " Take dates from XMP and file names when the camera data has none");
  name_date_box_->setChecked(true);
  attention_box_ = check(general, "AttentionBox",
                         " Crop around the most interesting part of a photo, not its middle");
  overwrite_warning_ =
      Named(new QLabel(QStringLiteral("Warning: overwrite may occur !"), general), "Label62");
  overwrite_warning_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
  overwrite_warning_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{
           folder_box_, warn_box_, auto_box_, delete_box_, explorer_box_, auto_sel_box_,
           file_ext_box_, overwrite_warning_, name_date_box_, attention_box_}) {
    gl->addWidget(w);
  }
  left->addWidget(general);
  dump_ = Named(new QPlainTextEdit(this), "Dump");
  dump_->setReadOnly(true);
  dump_->hide();
  left->addStretch(1);

  // " Jpg quality and data ".
  QGroupBox* jpeg = Group(this, "GroupBox7", " Jpg quality and data ");
  auto* jg = new QGridLayout(jpeg);
  jg->setContentsMargins(10, 20, 10, 10);
  jg->setVerticalSpacing(4);
  jpg_quality_bar_ = Named(new QSlider(Qt::Horizontal, jpeg), "JpgQualityBar");
  jpg_quality_bar_->setRange(0, 100);
  jpg_quality_bar_->setValue(kDefaultJpegQuality);
  jpg_lbl_ = Named(new QLabel(QStringLiteral("%1 %").arg(kDefaultJpegQuality), jpeg), "JPGLbl");
  jpg_lbl_->setMinimumWidth(44);
  jpg_lbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  keep_exif_box_ = check(jpeg, "KeepEXIFBox", "Keep EXIF data");
  lossless_ = check(jpeg, "Lossless", "Lossless tranformations");
  auto* quality_caption =
      Named(new QLabel(QStringLiteral("Photo edit quality settings"), jpeg), "Label69");
  const char* const rb_names[4] = {"RB1", "RB2", "RB3", "RB4"};
  const char* const rb_texts[4] = {" Sharp", " Quality", " Speed", " Draft"};
  auto* choices = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    rb_[i] = Named(new QRadioButton(QString::fromLatin1(rb_texts[i]), jpeg), rb_names[i]);
    choices->addWidget(rb_[i]);
  }
  rb_[1]->setChecked(true);
  jg->addWidget(jpg_quality_bar_, 0, 0);
  jg->addWidget(jpg_lbl_, 0, 1);
  jg->addWidget(keep_exif_box_, 1, 0, 1, 2);
  jg->addWidget(lossless_, 2, 0, 1, 2);
  jg->addWidget(quality_caption, 3, 0, 1, 2);
  jg->addLayout(choices, 4, 0, 1, 2);
  right->addWidget(jpeg);

  // " File extensions  ": the suffix of each kind of output.
  QGroupBox* suffixes = Group(this, "GroupBox11", " File extensions  ");
  auto* sg = new QGridLayout(suffixes);
  sg->setContentsMargins(10, 20, 10, 10);
  sg->setVerticalSpacing(3);
  int row = 0;
  auto edit = [&](const char* name, const char* text) {
    auto* e = Named(new QLineEdit(QString::fromLatin1(text), suffixes), name);
    e->setFixedWidth(72);
    return e;
  };
  auto line = [&](const char* label_name, const char* caption, QLineEdit* a, QLineEdit* b) {
    auto* label = Named(new QLabel(QString::fromLatin1(caption), suffixes), label_name);
    label->setWordWrap(true);  // long captions take two lines beside their fields
    sg->addWidget(label, row, 0);
    sg->addWidget(a, row, 1);
    if (b) sg->addWidget(b, row, 2);
    ++row;
  };
  left_edit_ = edit("LeftEdit", "_Left");
  right_edit_ = edit("RightEdit", "_Right");
  top_edit_ = edit("TopEdit", "_Top");
  bottom_edit_ = edit("BottomEdit", "_Bottom");
  l2p_edit_ = edit("L2PEdit", "_L2P");
  p2l_edit_ = edit("P2LEdit", "_P2L");
  long_edit_ = edit("LongEdit", "_Long");
  short_edit_ = edit("ShortEdit", "_Short");
  resize_edit_ = edit("ResizeEdit", "_Resize");
  match_edit_ = edit("MatchEdit", "_Match");
  framed_edit_ = edit("FramedEdit", "_Framed");
  gps_edit_ = edit("GPSEdit", "_GPS");
  line("Label12", "Split Landscape into Portraits", left_edit_, right_edit_);
  line("Label31", "Split Portrait into Landscapes", top_edit_, bottom_edit_);
  line("Label49", "Crop Landscape into Portrait ", l2p_edit_, nullptr);
  line("Label52", "Crop Portrait into Landscape", p2l_edit_, nullptr);
  line("Label53", "Resize longest side", long_edit_, nullptr);
  line("Label54", "Resize shortest side", short_edit_, nullptr);
  line("Label55", "Resize percentage of original", resize_edit_, nullptr);
  line("Label56", "Match with the selected Picture Frame", match_edit_, nullptr);
  line("Label18", "Text labeled pictures", framed_edit_, nullptr);
  line("Label72", "Update the GPS data", gps_edit_, nullptr);
  sg->setColumnStretch(0, 1);
  right->addWidget(suffixes);
  right->addStretch(1);

  for (QCheckBox* box :
       {folder_box_, warn_box_, auto_box_, delete_box_, auto_sel_box_, keep_exif_box_, lossless_}) {
    connect(box, &QCheckBox::toggled, this, [this] { SetPreferences(); });
  }
  connect(jpg_quality_bar_, &QSlider::valueChanged, this, [this] { SetPreferences(); });
  connect(explorer_box_, &QCheckBox::toggled, this, &SettingsTab::explorerStyleChanged);
  connect(file_ext_box_, &QCheckBox::toggled, this, [this] { TurnOffFileExt(); });
  connect(name_date_box_, &QCheckBox::clicked, this, &SettingsTab::nameDatesChanged);
}

void SettingsTab::SetPreferences() {
  jpg_lbl_->setText(QString::number(jpg_quality_bar_->value()) + QStringLiteral(" %"));
}

void SettingsTab::TurnOffFileExt() {
  const bool off = file_ext_box_->isChecked();
  for (QLineEdit* e : {framed_edit_, l2p_edit_, p2l_edit_, long_edit_, short_edit_, resize_edit_,
                       match_edit_, gps_edit_}) {
    e->setEnabled(!off);
  }
  overwrite_warning_->setVisible(off);
}

void SettingsTab::LoadFromSettings(const Settings& s,
                                   const std::function<void(int)>& set_clip_bar) {
  folder_box_->setChecked(s.open_folder);
  warn_box_->setChecked(s.show_warnings);
  auto_box_->setChecked(s.auto_enlarge);
  if (set_clip_bar) set_clip_bar(s.clipped_areas);
  delete_box_->setChecked(s.confirm_delete);
  explorer_box_->setChecked(s.explorer_type);
  auto_sel_box_->setChecked(s.autoselect);
  jpg_quality_bar_->setValue(s.jpeg_quality);
  keep_exif_box_->setChecked(s.keep_exif);
  lossless_->setChecked(s.lossless);
  name_date_box_->setChecked(s.name_dates);
  attention_box_->setChecked(s.crop_anchor == CropAnchor::kAttention);
  rb_[static_cast<int>(s.resample)]->setChecked(true);
}

void SettingsTab::ReadInto(Settings* s) const {
  s->open_folder = open_folder();
  s->show_warnings = show_warnings();
  s->auto_enlarge = auto_enlarge();
  s->confirm_delete = confirm_delete();
  s->explorer_type = explorer_box_->isChecked();
  s->autoselect = autoselect();
  s->jpeg_quality = jpeg_quality();
  s->keep_exif = keep_exif();
  s->lossless = lossless();
  s->name_dates = name_dates();
  s->crop_anchor = crop_anchor();
  s->resample = resample();
}

void SettingsTab::ShowFrameSummary(const FrameSummary& f) {
  const QString texts[7] = {f.my_frame_lbl, f.make_lbl, f.my_model_lbl, f.model_lbl,
                            f.my_size_lbl,  f.size_lbl, f.my_folder_lbl};
  for (int i = 0; i < 7; ++i) summary_[i]->setText(texts[i]);
}

SuffixFields SettingsTab::Suffixes() const {
  SuffixFields f;
  f.left = left_edit_->text();
  f.right = right_edit_->text();
  f.top = top_edit_->text();
  f.bottom = bottom_edit_->text();
  f.l2p = l2p_edit_->text();
  f.p2l = p2l_edit_->text();
  f.longest = long_edit_->text();
  f.shortest = short_edit_->text();
  f.resize = resize_edit_->text();
  f.match = match_edit_->text();
  f.framed = framed_edit_->text();
  f.gps = gps_edit_->text();
  f.no_suffixes = file_ext_box_->isChecked();
  return f;
}

bool SettingsTab::open_folder() const { return folder_box_->isChecked(); }
bool SettingsTab::show_warnings() const { return warn_box_->isChecked(); }
bool SettingsTab::auto_enlarge() const { return auto_box_->isChecked(); }
bool SettingsTab::confirm_delete() const { return delete_box_->isChecked(); }
bool SettingsTab::keep_exif() const { return keep_exif_box_->isChecked(); }
bool SettingsTab::lossless() const { return lossless_->isChecked(); }
bool SettingsTab::autoselect() const { return auto_sel_box_->isChecked(); }
bool SettingsTab::name_dates() const { return name_date_box_->isChecked(); }
CropAnchor SettingsTab::crop_anchor() const {
  return attention_box_->isChecked() ? CropAnchor::kAttention : CropAnchor::kCentre;
}
int SettingsTab::jpeg_quality() const { return jpg_quality_bar_->value(); }

ResampleChoice SettingsTab::resample() const {
  for (int i = 0; i < 4; ++i) {
    if (rb_[i]->isChecked()) return static_cast<ResampleChoice>(i);
  }
  return ResampleChoice::kQuality;
}

void SettingsTab::AddDumpLine(const QString& line) { dump_->appendPlainText(line); }

}  // namespace velmora
